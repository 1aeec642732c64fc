// The desktop's web downloads: a few worker threads fetch with the shared HTTP core (http and
// https only, connect 5 s, total 20 s, at most 3 redirects, the caller's size cap enforced
// while the body arrives) and post each result to the main thread, where the caller's callback
// runs. Callbacks never leave the main thread; a worker knows only the address and the cap.
//
// Ending the service cancels what is in flight (within about a second) and drops what waits:
// no callback runs after the destructor, so a callback may safely name objects that die with
// the run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/desktop_http_fetch.h"
#include "platform/downloads.h"

namespace platform {

class DesktopDownloads : public Downloads {
  public:
    // Downloads running at once; more wait their turn, oldest first.
    static constexpr int kWorkers = 4;

    // `limits.maxBytes` is not used: each request brings its own cap.
    explicit DesktopDownloads(engine::MainThreadPoster post, HttpLimits limits = {});
    ~DesktopDownloads() override;
    DesktopDownloads(const DesktopDownloads&) = delete;
    DesktopDownloads& operator=(const DesktopDownloads&) = delete;

    // Main thread only. An address that is not http or https fails (logged) without a fetch.
    void Get(const std::string& address, std::size_t maxBytes, Callback done) override;

  private:
    struct Job {
        std::uint64_t id;
        std::string address;
        std::size_t maxBytes;
    };
    using Waiting = std::map<std::uint64_t, Callback>;

    void Work();
    void Deliver(std::uint64_t id, DownloadResult result);

    engine::MainThreadPoster _post;
    HttpLimits _limits;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;   // guarded by _mutex
    bool _stopping = false;  // guarded by _mutex
    std::atomic<bool> _cancel{false};
    std::vector<std::thread> _workers;

    // Main thread only: the callbacks of the requests not yet delivered, by request id. Posted
    // results hold it weakly, so a result arriving after the service ended finds nothing.
    std::shared_ptr<Waiting> _waiting = std::make_shared<Waiting>();
    std::uint64_t _nextId = 0;
};

}  // namespace platform
