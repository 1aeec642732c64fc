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
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/desktop_http_fetch.h"
#include "platform/desktop_worker_jobs.h"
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

    void Work();

    HttpLimits _limits;
    JobQueue<Job> _jobs;
    std::atomic<bool> _cancel{false};
    std::vector<std::thread> _workers;
    // The callbacks of the requests not yet delivered.
    PostedAnswers<DownloadResult> _answers;
};

}  // namespace platform
