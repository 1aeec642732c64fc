#include "platform/desktop_downloads.h"

#include <utility>

#include "engine/log.h"

namespace platform {

DesktopDownloads::DesktopDownloads(engine::MainThreadPoster post, HttpLimits limits)
    : _post(std::move(post)), _limits(limits) {}

DesktopDownloads::~DesktopDownloads() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _cancel.store(true);
    _wake.notify_all();
    for (std::thread& worker : _workers) worker.join();
}

void DesktopDownloads::Get(const std::string& address, std::size_t maxBytes, Callback done) {
    const std::uint64_t id = _nextId++;
    (*_waiting)[id] = std::move(done);
    if (!IsWebAddress(address)) {
        // Refused here rather than on a worker, so a bad catalogue costs no thread time; the
        // fetch core would refuse it the same way.
        engine::Log::Warning(
            engine::Str("Refused to fetch ", SafeForLog(address), ": only http and https"));
        Deliver(id, {false, {}, "not an http or https address"});
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _jobs.push_back({id, address, maxBytes});
    }
    // Threads start with the first requests, so a run that downloads nothing has none.
    if (_workers.size() < static_cast<std::size_t>(kWorkers))
        _workers.emplace_back([this] { Work(); });
    _wake.notify_one();
}

void DesktopDownloads::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        HttpLimits limits = _limits;
        limits.maxBytes = job.maxBytes;
        HttpBody body = HttpGet(job.address, limits, _cancel);
        if (_cancel.load()) return;
        DownloadResult result;
        result.ok = body.ok;
        result.bytes.assign(body.bytes.begin(), body.bytes.end());
        result.error = std::move(body.error);
        Deliver(job.id, std::move(result));
    }
}

// Safe from any thread: the lookup of the callback happens in the posted work, on the main
// thread.
void DesktopDownloads::Deliver(std::uint64_t id, DownloadResult result) {
    std::weak_ptr<Waiting> waiting = _waiting;
    _post.Post([waiting, id, result = std::move(result)]() mutable {
        const std::shared_ptr<Waiting> callbacks = waiting.lock();
        if (!callbacks) return;
        const auto it = callbacks->find(id);
        if (it == callbacks->end()) return;
        Callback done = std::move(it->second);
        callbacks->erase(it);
        if (done) done(std::move(result));
    });
}

}  // namespace platform
