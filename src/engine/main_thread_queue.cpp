#include "engine/main_thread_queue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace detail {

// Shared by the queue and every poster; the lock guards both fields.
struct MainThreadChannel {
    std::mutex lock;
    std::vector<std::function<void()>> pending;
    bool closed = false;
};

}  // namespace detail

bool MainThreadPoster::Post(std::function<void()> work) const {
    if (!_channel || !work) return false;
    {
        std::lock_guard<std::mutex> guard(_channel->lock);
        if (!_channel->closed) {
            _channel->pending.push_back(std::move(work));
            return true;
        }
    }
    // Refused work is destroyed here, outside the lock: its captures may post in turn.
    return false;
}

bool MainThreadPoster::Open() const {
    if (!_channel) return false;
    std::lock_guard<std::mutex> guard(_channel->lock);
    return !_channel->closed;
}

MainThreadQueue::MainThreadQueue() : _channel(std::make_shared<detail::MainThreadChannel>()) {}

MainThreadQueue::~MainThreadQueue() {
    Close();
}

std::size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> guard(_channel->lock);
        if (_channel->closed) return 0;
        batch.swap(_channel->pending);
    }
    // Run without the lock, so the work may post (that lands in the next drain) and a worker
    // never waits for a long piece of game work.
    std::size_t ran = 0;
    for (auto& work : batch) {
        // Work that closes the queue (the engine is ending) stops the rest of the batch too.
        if (ran > 0 && !Poster().Open()) break;
        work();
        ++ran;
    }
    return ran;
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard<std::mutex> guard(_channel->lock);
    return _channel->pending.size();
}

void MainThreadQueue::Close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> guard(_channel->lock);
        _channel->closed = true;
        dropped.swap(_channel->pending);
    }
}

}  // namespace engine
