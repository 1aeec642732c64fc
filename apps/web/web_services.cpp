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
        post.Post([done, result = std::move(result)]() mutable {
            if (done) done(std::move(result));
        });
    };
    if (!IsWebAddress(address)) {
        deliver({false, {}, "not a web address"});
        return;
    }
    _fetch(address, std::min(maxBytes, kDownloadLimit), kFetchTimeoutMs, std::move(deliver));
}

WebRemoteConfig::WebRemoteConfig(engine::MainThreadPoster post,
                                 std::shared_ptr<TextStorage> storage, std::string source,
                                 PageFetch fetch, std::function<double()> now)
    : _post(std::move(post)),
      _storage(std::move(storage)),
      _source(std::move(source)),
      _fetch(std::move(fetch)),
      _now(now ? std::move(now) : SystemUnixSeconds) {
    const std::optional<std::string> text = _storage->Get(kStorageKey);
    if (!text) return;
    std::optional<platform::SavedActivation> saved = platform::DecodeActivation(*text);
    if (!saved) {
        engine::Log::Warning(engine::Str(kStorageKey, " is unreadable: no earlier activation"));
        return;
    }
    _active = std::move(saved->values);
    // The cache of the last fetch counts only for the same source.
    if (saved->source == _source && saved->fetchedAt > 0) {
        _lastFetchUnix = saved->fetchedAt;
        _lastDocument = _active;
    }
}

void WebRemoteConfig::Fetch(double cacheSeconds, FetchCallback done) {
    std::weak_ptr<int> alive = _alive;
    if (_lastFetchUnix > 0 && _now() - _lastFetchUnix < cacheSeconds) {
        _post.Post([this, alive, done = std::move(done)] {
            if (!alive.expired()) {
                _fetched = _lastDocument;
                _hasFetched = true;
            }
            if (done) done(platform::FetchResult{true, true, {}});
        });
        return;
    }
    _fetch(_source, kRemoteConfigLimit, kFetchTimeoutMs,
           [this, alive, post = _post, done = std::move(done)](platform::DownloadResult body) {
               std::optional<platform::RemoteValues> values;
               if (body.ok) {
                   values = platform::ParseRemoteDocument(
                       std::string(body.bytes.begin(), body.bytes.end()), body.error);
                   body.ok = values.has_value();
               }
               platform::FetchResult result{body.ok, false, body.ok ? std::string() : body.error};
               post.Post([this, alive, result, values = std::move(values), done] {
                   if (!alive.expired() && result.ok) {
                       _fetched = *values;
                       _hasFetched = true;
                       _lastDocument = *values;
                       _lastFetchUnix = _now();
                   }
                   if (done) done(result);
               });
           });
}

bool WebRemoteConfig::Activate() {
    if (!_hasFetched) return false;
    _active = std::move(_fetched);
    _fetched.clear();
    _hasFetched = false;
    if (!_storage->Set(kStorageKey, platform::EncodeActivation({_source, _lastFetchUnix, _active})))
        engine::Log::Warning("Remote configuration: the page cannot keep it for the next visit");
    return true;
}

std::vector<std::string> WebRemoteConfig::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : _active) keys.push_back(key);
    return keys;
}

std::optional<platform::RemoteValue> WebRemoteConfig::Get(const std::string& key) const {
    for (const auto& [k, v] : _active)
        if (k == key) return v;
    return std::nullopt;
}

WebAnalytics::WebAnalytics(std::shared_ptr<TextStorage> storage, std::function<double()> now)
    : _storage(std::move(storage)), _now(now ? std::move(now) : SystemUnixSeconds) {
    const std::optional<std::string> text = _storage->Get(kStorageKey);
    const json stored = text ? json::parse(*text, nullptr, false) : json();
    if (!stored.is_array()) return;
    for (const json& event : stored)
        if (event.is_object()) _queue.push_back(event.dump());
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
            const json value = platform::AnalyticsValueJson<json>(p.value);
            params[p.name] = value;
            line +=
                " " + p.name + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
        }
        stored["params"] = std::move(params);
    }
    engine::Log::Info(line);
    if (_queue.size() >= kKept) _queue.erase(_queue.begin());
    _queue.push_back(stored.dump(-1, ' ', false, json::error_handler_t::replace));
    std::string all = "[";
    for (const std::string& e : _queue) all += (all.size() > 1 ? "," : "") + e;
    all += "]";
    // A page that cannot store keeps the queue for this visit only; the store's notice has
    // already said that nothing lasts.
    (void)_storage->Set(kStorageKey, all);
}

}  // namespace lumora::web
