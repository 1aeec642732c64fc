#include "platform/desktop_remote_config.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/log.h"

namespace platform {
namespace {

double NowUnix() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool IsHttp(const std::string& source) {
    return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

struct Body {
    bool ok = false;
    std::string text;
    std::string error;
};

std::string Mib(std::size_t bytes) {
    return bytes % (1u << 20) == 0 ? engine::Str(bytes >> 20, " MiB")
                                   : engine::Str(bytes, " bytes");
}

Body ReadFile(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {false, {}, "cannot open " + path};
    std::string text(maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) return {false, {}, "larger than " + Mib(maxBytes)};
    return {true, std::move(text), {}};
}

struct Transfer {
    std::string text;
    std::size_t maxBytes;
    bool tooLarge = false;
    const std::atomic<bool>* cancel;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->text.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer
    }
    t->text.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

Body Download(const std::string& url, const RemoteFetchLimits& limits,
              const std::atomic<bool>& cancel) {
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return {false, {}, "cannot start a transfer"};
    Transfer t{{}, limits.maxBytes, false, &cancel};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Only the web: a redirect must not lead to a local file or another protocol.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    const CURLcode rc = curl_easy_perform(c);
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        return {false, {}, "larger than " + Mib(limits.maxBytes)};
    if (rc != CURLE_OK) return {false, {}, curl_easy_strerror(rc)};
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) return {false, {}, engine::Str("HTTP ", status)};
    return {true, std::move(t.text), {}};
}

}  // namespace

DesktopRemoteConfig::DesktopRemoteConfig(engine::MainThreadPoster post, std::string dataFolder,
                                         std::string source, RemoteFetchLimits limits)
    : _post(std::move(post)),
      _dataFolder(std::move(dataFolder)),
      _source(std::move(source)),
      _limits(limits) {
    // libcurl's global set-up is not thread-safe: it runs here, on the main thread, once.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
        Body body =
            IsHttp(source) ? Download(source, limits, *cancel) : ReadFile(source, limits.maxBytes);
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
    std::optional<SavedActivation> saved = body.ok ? DecodeActivation(body.text) : std::nullopt;
    if (!saved) {
        engine::Log::Warning(engine::Str(kFileName, " is unreadable: no earlier activation"));
        return;
    }
    _active = std::move(saved->values);
    // The cache of the last fetch counts only for the same source.
    if (saved->source == _source && saved->fetchedAt > 0) {
        _lastFetchUnix = saved->fetchedAt;
        _lastDocument = _active;
    }
}

void DesktopRemoteConfig::SaveActivation() const {
    if (_dataFolder.empty()) return;
    const std::string text = EncodeActivation({_source, _lastFetchUnix, _active});
    const std::filesystem::path path = std::filesystem::path(_dataFolder) / kFileName;
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text << "\n";
        out.flush();
        if (!out) {
            engine::Log::Error(engine::Str("Cannot write ", temp.string()));
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) engine::Log::Error(engine::Str("Cannot replace ", path.string(), ": ", ec.message()));
}

}  // namespace platform
