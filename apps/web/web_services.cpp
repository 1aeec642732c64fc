/*
 * Provides downloads, remote configuration and analytics for the web page, on top of a fetch
 * function and a text storage handed in by the caller. Both kinds of fetch pass a size limit and a
 * timeout, and their results return through callbacks. Remote configuration and analytics each
 * read their own storage key on construction and write it again as they go. A refused write costs
 * only what the next visit would have read.
 */
#include "web_services.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/log.h"

namespace lumora::web {
namespace {

using json = nlohmann::ordered_json;

double SystemUnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for negative values, which a plain char above 127 may have.
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool IsWebAddress(const std::string& address) {
    for (const char* scheme : {"http://", "https://"})
        if (StartsWithNoCase(address, scheme) && address.size() > std::string(scheme).size())
            return true;
    return false;
}

WebDownloads::WebDownloads(engine::MainThreadPoster post, PageFetch fetch)
    : _post(std::move(post)), _fetch(std::move(fetch)) {}

void WebDownloads::Get(const std::string& address, std::size_t maxBytes, Callback done) {
    // Whatever the page fetch does, the caller hears on a later drain of the queue.
    auto deliver = [post = _post, done = std::move(done)](platform::DownloadResult result) {
        // The task gets its own copy of the callback, and is mutable so that it can move the
        // result on instead of copying it.
        post.Post([done, result = std::move(result)]() mutable {
            if (done) done(std::move(result));
        });
    };
    if (!IsWebAddress(address)) {
        deliver({false, {}, "not a web address"});
        return;
    }
    // A caller can lower the limit but not raise it above kDownloadLimit.
    _fetch(address, std::min(maxBytes, kDownloadLimit), kFetchTimeoutMs, std::move(deliver));
}

WebRemoteConfig::WebRemoteConfig(engine::MainThreadPoster post,
                                 std::shared_ptr<TextStorage> storage, std::string source,
                                 PageFetch fetch, std::function<double()> now)
    : DocumentRemoteConfig(std::move(post), std::move(source), std::move(now)),
      _storage(std::move(storage)),
      _fetch(std::move(fetch)) {
    // Reads the member, since the parameter has been moved from. No text simply means there is
    // nothing to restore, so it is not logged.
    const std::optional<std::string> text = _storage->Get(kStorageKey);
    if (!text) return;
    std::optional<platform::SavedActivation> saved = platform::DecodeActivation(*text);
    if (!saved) {
        engine::Log::Warning(engine::Str(kStorageKey, " is unreadable: no earlier activation"));
        return;
    }
    Restore(std::move(*saved));
}

// Unlike WebDownloads::Get, this calls done straight from the fetch's callback, without posting it
// first.
void WebRemoteConfig::Retrieve(const std::string& source, TextCallback done) {
    _fetch(source, kRemoteConfigLimit, kFetchTimeoutMs,
           [done = std::move(done)](platform::DownloadResult body) {
               done({body.ok, std::string(body.bytes.begin(), body.bytes.end()),
                     std::move(body.error)});
           });
}

void WebRemoteConfig::Keep(const platform::SavedActivation& saved) {
    if (!_storage->Set(kStorageKey, platform::EncodeActivation(saved)))
        engine::Log::Warning("Remote configuration: the page cannot keep it for the next visit");
}

WebAnalytics::WebAnalytics(std::shared_ptr<TextStorage> storage, std::function<double()> now)
    : _storage(std::move(storage)), _now(now ? std::move(now) : SystemUnixSeconds) {
    const std::optional<std::string> text = _storage->Get(kStorageKey);
    // Each kept event is written out again as text, one recursion per level of nesting.
    const json stored = text && platform::JsonNestsWithin(*text)
                            ? json::parse(*text, nullptr, false)
                            : json();
    // Covers a missing text, one nested too deeply and one that does not parse: the parse is told
    // not to throw, and its discarded result is no array.
    if (!stored.is_array()) return;
    for (const json& event : stored)
        if (event.is_object()) _queue.push_back(event.dump());
    // The oldest events are at the front, so trimming there keeps the newest kKept.
    if (_queue.size() > kKept) _queue.erase(_queue.begin(), _queue.end() - kKept);
}

void WebAnalytics::Report(platform::AnalyticsEvent event) {
    std::string line = "Analytics: " + event.name;
    json stored = json::object();
    stored["t"] = static_cast<long long>(_now());
    stored["name"] = event.name;
    if (!event.params.empty()) {
        json params = json::object();
        for (const platform::AnalyticsParam& p : event.params) {
            // If a name occurs twice, the stored params keep the last value while the log line
            // shows both.
            const json value = platform::AnalyticsValueJson<json>(p.value);
            params[p.name] = value;
            line +=
                " " + p.name + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
        }
        stored["params"] = std::move(params);
    }
    engine::Log::Info(line);
    // Makes room before adding, so the queue stays within kKept.
    if (_queue.size() >= kKept) _queue.erase(_queue.begin());
    // Without the replace handler, dump would throw on a name or value that is not valid UTF-8.
    _queue.push_back(stored.dump(-1, ' ', false, json::error_handler_t::replace));
    std::string all = "[";
    // The entries are JSON texts already, so joining them makes the array. The size is 1 only
    // while "[" stands alone, which keeps a comma from preceding the first entry.
    for (const std::string& e : _queue) all += (all.size() > 1 ? "," : "") + e;
    all += "]";
    // A page that cannot store keeps the queue for this visit only; the store's notice has
    // already said that nothing lasts.
    (void)_storage->Set(kStorageKey, all);
}

}  // namespace lumora::web
