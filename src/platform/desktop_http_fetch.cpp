#include "platform/desktop_http_fetch.h"

#include <curl/curl.h>
#include <dlfcn.h>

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

// libcurl's functions, typed from its header; the program does not link the library. Mapping
// libcurl and the two dozen libraries it brings (TLS, Kerberos, LDAP, SSH, ...) and running
// their start-up code took about 12 ms before main, for every run, most of which never fetch
// anything; it is loaded by the first fetch instead, on the worker thread that makes it.
struct CurlFunctions {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
};

template <class F>
void Find(void* library, const char* name, F& function, std::string& missing) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (function == nullptr && missing.empty()) missing = name;
}

// The library's functions, loaded and set up once for the process (never unloaded: the TLS
// libraries it brings do not all survive it), or nullptr with `why` saying why not; the first
// call logs it. Safe from any thread: the one set-up runs once, before any transfer.
const CurlFunctions* Curl(std::string& why) {
    static CurlFunctions functions;
    static std::string failed;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        void* handle = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* error = dlerror();
            failed = engine::Str("cannot load ", kCurlLibrary, ": ",
                                 error != nullptr ? error : "not found");
        } else {
            std::string missing;
            Find(handle, "curl_global_init", functions.globalInit, missing);
            Find(handle, "curl_easy_init", functions.init, missing);
            Find(handle, "curl_easy_cleanup", functions.cleanup, missing);
            Find(handle, "curl_easy_setopt", functions.setopt, missing);
            Find(handle, "curl_easy_perform", functions.perform, missing);
            Find(handle, "curl_easy_getinfo", functions.getinfo, missing);
            Find(handle, "curl_easy_strerror", functions.strerror, missing);
            if (!missing.empty())
                failed = engine::Str(kCurlLibrary, " has no ", missing);
            else if (functions.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                failed = "libcurl could not set itself up";
        }
        if (!failed.empty())
            engine::Log::Warning(engine::Str("Network: no web library (", failed,
                                             "); nothing is fetched from the web"));
    });
    why = failed;
    return failed.empty() ? &functions : nullptr;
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

HttpBody HttpGet(const std::string& address, const HttpLimits& limits,
                 const std::atomic<bool>& cancel) {
    if (!IsWebAddress(address)) {
        engine::Log::Warning(
            engine::Str("Refused to fetch ", SafeForLog(address), ": only http and https"));
        return {false, {}, "not an http or https address"};
    }
    std::string why;
    const CurlFunctions* lib = Curl(why);
    if (lib == nullptr) return {false, {}, why};
    std::unique_ptr<CURL, void (*)(CURL*)> curl(lib->init(), lib->cleanup);
    if (!curl) return {false, {}, "cannot start a transfer"};
    Transfer t{{}, limits.maxBytes, false, &cancel};
    CURL* c = curl.get();
    lib->setopt(c, CURLOPT_URL, address.c_str());
    lib->setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib->setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    lib->setopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
    lib->setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    lib->setopt(c, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Worker threads must not get signals (libcurl's resolver timeouts would use them).
    lib->setopt(c, CURLOPT_NOSIGNAL, 1L);
    lib->setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    lib->setopt(c, CURLOPT_WRITEFUNCTION, &OnData);
    lib->setopt(c, CURLOPT_WRITEDATA, &t);
    lib->setopt(c, CURLOPT_NOPROGRESS, 0L);
    lib->setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    lib->setopt(c, CURLOPT_XFERINFODATA, &t);
    const CURLcode rc = lib->perform(c);
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        return {false, {}, "larger than " + SizeText(limits.maxBytes)};
    if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
        // Only a redirect can get here: the first address was checked above.
        char* target = nullptr;
        lib->getinfo(c, CURLINFO_EFFECTIVE_URL, &target);
        engine::Log::Warning(engine::Str("Refused to follow ", SafeForLog(address), " to ",
                                         SafeForLog(target != nullptr ? target : "?"),
                                         ": only http and https"));
        return {false, {}, "redirected to an address that is not http or https"};
    }
    if (rc == CURLE_ABORTED_BY_CALLBACK) return {false, {}, "cancelled"};
    if (rc != CURLE_OK) return {false, {}, lib->strerror(rc)};
    long status = 0;
    lib->getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) return {false, {}, engine::Str("HTTP ", status)};
    return {true, std::move(t.bytes), {}};
}

}  // namespace platform
