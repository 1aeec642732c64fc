#include "platform/desktop_downloads.h"

#include <utility>

#include "engine/log.h"

namespace platform {

DesktopDownloads::DesktopDownloads(engine::MainThreadPoster post, HttpLimits limits)
    : _limits(limits), _answers(std::move(post)) {}

DesktopDownloads::~DesktopDownloads() {
    _jobs.Stop();
    _cancel.store(true);
    for (std::thread& worker : _workers) worker.join();
}

void DesktopDownloads::Get(const std::string& address, std::size_t maxBytes, Callback done) {
    const std::uint64_t id = _answers.Await(std::move(done));
    if (!IsWebAddress(address)) {
        // Refused here rather than on a worker, so a bad catalogue costs no thread time; the
        // fetch core would refuse it the same way.
        engine::Log::Warning(
            engine::Str("Refused to fetch ", SafeForLog(address), ": only http and https"));
        _answers.Deliver(id, {false, {}, "not an http or https address"});
        return;
    }
    _jobs.Push({id, address, maxBytes});
    // Threads start with the first requests, so a run that downloads nothing has none.
    if (_workers.size() < static_cast<std::size_t>(kWorkers))
        _workers.emplace_back([this] { Work(); });
}

void DesktopDownloads::Work() {
    while (std::optional<Job> job = _jobs.Next()) {
        HttpLimits limits = _limits;
        limits.maxBytes = job->maxBytes;
        HttpBody body = HttpGet(job->address, limits, _cancel);
        if (_cancel.load()) return;
        DownloadResult result;
        result.ok = body.ok;
        result.bytes.assign(body.bytes.begin(), body.bytes.end());
        result.error = std::move(body.error);
        _answers.Deliver(job->id, std::move(result));
    }
}

}  // namespace platform
