#include "platform/desktop_http_fetch.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

#include "engine/log.h"

namespace platform {
namespace {

struct Transfer {
    std::string bytes;
    std::size_t maxBytes;
    bool tooLarge = false;
    const std::atomic<bool>* cancel;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (n > t->maxBytes - t->bytes.size()) {
        t->tooLarge = true;
        return 0;  // ends the transfer
    }
    t->bytes.append(data, n);
    return n;
}

// libcurl calls this at least once a second, also while a server keeps silent.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool IsWebAddress(std::string_view address) {
    return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

std::string SizeText(std::size_t bytes) {
    return bytes % (std::size_t{1} << 20) == 0 ? engine::Str(bytes >> 20, " MiB")
                                               : engine::Str(bytes, " bytes");
}

std::string SafeForLog(std::string_view text) {
    constexpr std::size_t kShown = 200;
    std::string out(text.substr(0, kShown));
    for (char& c : out)
        if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
    if (text.size() > kShown) out += "...";
    return out;
}

void PrepareHttp() {
    static std::once_flag ready;
    std::call_once(ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpBody HttpGet(const std::string& address, const HttpLimits& limits,
                 const std::atomic<bool>& cancel) {
    if (!IsWebAddress(address)) {
        engine::Log::Warning(
            engine::Str("Refused to fetch ", SafeForLog(address), ": only http and https"));
        return {false, {}, "not an http or https address"};
    }
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return {false, {}, "cannot start a transfer"};
    Transfer t{{}, limits.maxBytes, false, &cancel};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Worker threads must not get signals (libcurl's resolver timeouts would use them).
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    const CURLcode rc = curl_easy_perform(c);
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        return {false, {}, "larger than " + SizeText(limits.maxBytes)};
    if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
        // Only a redirect can get here: the first address was checked above.
        char* target = nullptr;
        curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &target);
        engine::Log::Warning(engine::Str("Refused to follow ", SafeForLog(address), " to ",
                                         SafeForLog(target != nullptr ? target : "?"),
                                         ": only http and https"));
        return {false, {}, "redirected to an address that is not http or https"};
    }
    if (rc == CURLE_ABORTED_BY_CALLBACK) return {false, {}, "cancelled"};
    if (rc != CURLE_OK) return {false, {}, curl_easy_strerror(rc)};
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) return {false, {}, engine::Str("HTTP ", status)};
    return {true, std::move(t.bytes), {}};
}

}  // namespace platform
