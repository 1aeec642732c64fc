// The one way work reaches the engine's main thread from elsewhere: a worker thread of a desktop
// service (a download, the remote configuration fetch) or a service that must not call back
// inside the call that asked it. Anyone may post; the engine drains the queue at the "main-thread
// queue" step of its frame (see engine.h), so game code never locks and results are seen by that
// frame's updates. The queue only orders and runs the work; what the work does is the poster's.
//
//     engine::MainThreadPoster post = engine.MainThread().Poster();
//     worker = [post] { auto bytes = Fetch(); post.Post([bytes] { Use(bytes); }); };
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace engine {

namespace detail {
struct MainThreadChannel;
}  // namespace detail

// A copyable handle to a queue, for workers and services to keep. It may outlive the queue:
// once the queue is closed or gone, posting through it is refused and the work never runs.
class MainThreadPoster {
  public:
    // A poster bound to no queue; every post is refused.
    MainThreadPoster() = default;

    // Safe from any thread. Returns false, and drops `work` on the calling thread, when the
    // queue is closed or there is none.
    bool Post(std::function<void()> work) const;
    // Whether posts would be accepted now (a worker may stop early when not).
    bool Open() const;

  private:
    friend class MainThreadQueue;
    explicit MainThreadPoster(std::shared_ptr<detail::MainThreadChannel> channel)
        : _channel(std::move(channel)) {}
    std::shared_ptr<detail::MainThreadChannel> _channel;
};

class MainThreadQueue {
  public:
    MainThreadQueue();
    // Closes the queue: pending work is dropped unrun.
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Safe from any thread; the same as posting through Poster().
    bool Post(std::function<void()> work) { return Poster().Post(std::move(work)); }
    [[nodiscard]] MainThreadPoster Poster() const { return MainThreadPoster(_channel); }

    // Main thread only. Runs, in the order they were posted, the pieces of work posted before
    // the call; work posted while they run waits for the next drain. Returns how many ran.
    std::size_t Drain();
    // Work waiting for the next drain.
    std::size_t Pending() const;
    // Refuses every later post and drops what is pending, unrun. The engine closes its queue
    // first when it ends, so no posted work runs against a half-destroyed scene.
    void Close();

  private:
    std::shared_ptr<detail::MainThreadChannel> _channel;
};

}  // namespace engine
