/*
 * Answers downloads from a map of prepared results. Get settles the outcome at the time of the
 * call and posts it, so a later Serve or Fail for the same address does not change an answer
 * already queued.
 */
#include "platform/scripted_downloads.h"

#include <utility>

#include "engine/log.h"

namespace platform {

ScriptedDownloads::ScriptedDownloads(engine::MainThreadPoster post) : _post(std::move(post)) {}

void ScriptedDownloads::Get(const std::string& address, std::size_t maxBytes, Callback done) {
    _requests.push_back(address);
    DownloadResult result;
    auto it = _served.find(address);
    if (it == _served.end()) {
        result.error = "not found: " + address;
    } else if (it->second.ok && it->second.bytes.size() > maxBytes) {
        // Exactly maxBytes still passes; one byte more turns the served content into an error.
        result.error = engine::Str("larger than ", maxBytes, " bytes: ", address);
    } else {
        // Copied, not moved, so the address serves the same again next time.
        result = it->second;
    }
    if (!done) return;
    _post.Post([done = std::move(done), result = std::move(result)]() mutable {
        done(std::move(result));
    });
}

void ScriptedDownloads::Serve(const std::string& address, std::vector<std::uint8_t> bytes) {
    _served[address] = DownloadResult{true, std::move(bytes), {}};
}

void ScriptedDownloads::Fail(const std::string& address, std::string error) {
    _served[address] = DownloadResult{false, {}, std::move(error)};
}

}  // namespace platform
