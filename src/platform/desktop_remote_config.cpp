#include "platform/desktop_remote_config.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "platform/desktop_files.h"
#include "platform/desktop_http_fetch.h"

namespace platform {
namespace {

using json = nlohmann::ordered_json;

double NowUnix() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct Body {
    bool ok = false;
    std::string text;
    std::string error;
};

Body ReadFile(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {false, {}, "cannot open " + path};
    std::string text(maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) return {false, {}, "larger than " + SizeText(maxBytes)};
    return {true, std::move(text), {}};
}

Body Download(const std::string& url, const RemoteFetchLimits& limits,
              const std::atomic<bool>& cancel) {
    HttpBody body = HttpGet(url, limits, cancel);
    return {body.ok, std::move(body.bytes), std::move(body.error)};
}

std::optional<RemoteValue> ValueOf(const json& v) {
    switch (v.type()) {
        case json::value_t::string:
            return RemoteValue{*v.get_ptr<const std::string*>()};
        case json::value_t::boolean:
            return RemoteValue{*v.get_ptr<const bool*>()};
        case json::value_t::number_integer:
            return RemoteValue{
                static_cast<std::int64_t>(*v.get_ptr<const json::number_integer_t*>())};
        case json::value_t::number_unsigned: {
            const auto u = *v.get_ptr<const json::number_unsigned_t*>();
            if (u <= static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
                return RemoteValue{static_cast<std::int64_t>(u)};
            return RemoteValue{static_cast<double>(u)};
        }
        case json::value_t::number_float:
            return RemoteValue{*v.get_ptr<const json::number_float_t*>()};
        case json::value_t::object:
        case json::value_t::array:
            return RemoteValue{v.dump()};
        default:
            return std::nullopt;
    }
}

json JsonOf(const RemoteValue& v) {
    return std::visit([](const auto& x) { return json(x); }, v.value);
}

}  // namespace

std::optional<RemoteValues> ParseRemoteDocument(const std::string& text, std::string& error) {
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    RemoteValues values;
    for (const auto& [key, value] : doc.items())
        if (std::optional<RemoteValue> v = ValueOf(value)) values.emplace_back(key, std::move(*v));
    return values;
}

DesktopRemoteConfig::DesktopRemoteConfig(engine::MainThreadPoster post, std::string dataFolder,
                                         std::string source, RemoteFetchLimits limits)
    : _post(std::move(post)),
      _dataFolder(std::move(dataFolder)),
      _source(std::move(source)),
      _limits(limits) {
    PrepareHttp();
    LoadActivation();
}

DesktopRemoteConfig::~DesktopRemoteConfig() {
    _cancel->store(true);
    if (_worker.joinable()) _worker.join();
}

void DesktopRemoteConfig::Fetch(double cacheSeconds, FetchCallback done) {
    std::weak_ptr<int> alive = _alive;
    if (_source.empty()) {
        _post.Post([done = std::move(done)] {
            if (done) done(FetchResult{false, false, "no remote configuration source"});
        });
        return;
    }
    if (_lastFetchUnix > 0 && NowUnix() - _lastFetchUnix < cacheSeconds) {
        _post.Post([this, alive, done = std::move(done)] {
            if (!alive.expired()) {
                _fetched = _lastDocument;
                _hasFetched = true;
            }
            if (done) done(FetchResult{true, true, {}});
        });
        return;
    }
    if (_worker.joinable()) _worker.join();
    _worker = std::thread([this, alive, source = _source, limits = _limits, cancel = _cancel,
                           post = _post, done = std::move(done)]() mutable {
        Body body = IsWebAddress(source) ? Download(source, limits, *cancel)
                                         : ReadFile(source, limits.maxBytes);
        std::optional<RemoteValues> values;
        if (body.ok) {
            values = ParseRemoteDocument(body.text, body.error);
            body.ok = values.has_value();
        }
        FetchResult result{body.ok, false, body.ok ? std::string() : body.error};
        post.Post([this, alive, result, values = std::move(values), done = std::move(done)] {
            if (!alive.expired() && result.ok) {
                _fetched = *values;
                _hasFetched = true;
                _lastDocument = *values;
                _lastFetchUnix = NowUnix();
            }
            if (done) done(result);
        });
    });
}

bool DesktopRemoteConfig::Activate() {
    if (!_hasFetched) return false;
    _active = std::move(_fetched);
    _fetched.clear();
    _hasFetched = false;
    SaveActivation();
    return true;
}

std::vector<std::string> DesktopRemoteConfig::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : _active) keys.push_back(key);
    return keys;
}

std::optional<RemoteValue> DesktopRemoteConfig::Get(const std::string& key) const {
    for (const auto& [k, v] : _active)
        if (k == key) return v;
    return std::nullopt;
}

void DesktopRemoteConfig::LoadActivation() {
    const std::filesystem::path path = std::filesystem::path(_dataFolder) / kFileName;
    std::error_code ec;
    if (_dataFolder.empty() || !std::filesystem::exists(path, ec)) return;
    const Body body = ReadFile(path.string(), _limits.maxBytes * 2);
    const json doc = body.ok ? json::parse(body.text, nullptr, false) : json();
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        engine::Log::Warning(engine::Str(kFileName, " is unreadable: no earlier activation"));
        return;
    }
    std::string error;
    if (std::optional<RemoteValues> values = ParseRemoteDocument(doc["values"].dump(), error))
        _active = std::move(*values);
    const json& source = doc["source"];
    const json& fetchedAt = doc["fetchedAt"];
    // The cache of the last fetch counts only for the same source.
    if (source.is_string() && source.get_ref<const std::string&>() == _source &&
        fetchedAt.is_number()) {
        _lastFetchUnix = fetchedAt.get<double>();
        _lastDocument = _active;
    }
}

void DesktopRemoteConfig::SaveActivation() const {
    if (_dataFolder.empty()) return;
    json values = json::object();
    for (const auto& [key, value] : _active) values[key] = JsonOf(value);
    json doc = json::object();
    doc["source"] = _source;
    doc["fetchedAt"] = _lastFetchUnix;
    doc["values"] = std::move(values);
    const std::string path = (std::filesystem::path(_dataFolder) / kFileName).string();
    std::string error;
    if (!WriteFileAtomically(path, doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n",
                             error))
        engine::Log::Error(error);
}

}  // namespace platform
