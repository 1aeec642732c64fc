// What the desktop services share to hand work to their worker threads and the answers back:
// a queue of jobs that workers wait on, and the callbacks of the jobs given out, kept on the
// main thread and called there when a worker's answer is posted. Ending either drops what is
// still waiting: no callback runs after its owner is gone.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/main_thread_queue.h"

namespace platform {

template <class Job>
class JobQueue {
  public:
    // Any thread. Wakes one waiting worker.
    void Push(Job job) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _jobs.push_back(std::move(job));
        }
        _wake.notify_one();
    }
    // Worker threads. The oldest job, waiting for one; nothing once the queue is stopped.
    std::optional<Job> Next() {
        std::unique_lock<std::mutex> lock(_mutex);
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        if (_stopping) return std::nullopt;
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        return job;
    }
    // Drops the jobs still waiting and ends every wait in Next.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
            _jobs.clear();
        }
        _wake.notify_all();
    }

  private:
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;   // guarded by _mutex
    bool _stopping = false;  // guarded by _mutex
};

template <class Answer>
class PostedAnswers {
  public:
    using Callback = std::function<void(Answer)>;

    explicit PostedAnswers(engine::MainThreadPoster post) : _post(std::move(post)) {}

    // Main thread only. Keeps `done` for the answer of a new job, whose id it returns.
    std::uint64_t Await(Callback done) {
        const std::uint64_t id = _nextId++;
        (*_waiting)[id] = std::move(done);
        return id;
    }
    // Any thread. Posts the answer of job `id`; its callback runs on the main thread, unless
    // this object is gone by then.
    void Deliver(std::uint64_t id, Answer answer) const {
        std::weak_ptr<Waiting> waiting = _waiting;
        _post.Post([waiting, id, answer = std::move(answer)]() mutable {
            const std::shared_ptr<Waiting> callbacks = waiting.lock();
            if (!callbacks) return;
            const auto it = callbacks->find(id);
            if (it == callbacks->end()) return;
            Callback done = std::move(it->second);
            callbacks->erase(it);
            if (done) done(std::move(answer));
        });
    }
    bool Open() const { return _post.Open(); }

  private:
    using Waiting = std::map<std::uint64_t, Callback>;
    engine::MainThreadPoster _post;
    // Main thread only, but for the pointer itself, which workers copy.
    std::shared_ptr<Waiting> _waiting = std::make_shared<Waiting>();
    std::uint64_t _nextId = 0;
};

}  // namespace platform
