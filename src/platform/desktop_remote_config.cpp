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
    : DocumentRemoteConfig(std::move(post), std::move(source)),
      _dataFolder(std::move(dataFolder)),
      _limits(limits) {
    // libcurl's global set-up is not thread-safe: it runs here, on the main thread, once.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const std::filesystem::path path = std::filesystem::path(_dataFolder) / kFileName;
    std::error_code ec;
    if (_dataFolder.empty() || !std::filesystem::exists(path, ec)) return;
    const Body body = ReadFile(path.string(), _limits.maxBytes * 2);
    std::optional<SavedActivation> saved = body.ok ? DecodeActivation(body.text) : std::nullopt;
    if (!saved) {
        engine::Log::Warning(engine::Str(kFileName, " is unreadable: no earlier activation"));
        return;
    }
    Restore(std::move(*saved));
}

DesktopRemoteConfig::~DesktopRemoteConfig() {
    _cancel->store(true);
    if (_worker.joinable()) _worker.join();
}

void DesktopRemoteConfig::Retrieve(const std::string& source, TextCallback done) {
    if (_worker.joinable()) _worker.join();
    _worker = std::thread([source, limits = _limits, cancel = _cancel, done = std::move(done)] {
        Body body =
            IsHttp(source) ? Download(source, limits, *cancel) : ReadFile(source, limits.maxBytes);
        done({body.ok, std::move(body.text), std::move(body.error)});
    });
}

void DesktopRemoteConfig::Keep(const SavedActivation& saved) {
    if (_dataFolder.empty()) return;
    const std::string text = EncodeActivation(saved);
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
