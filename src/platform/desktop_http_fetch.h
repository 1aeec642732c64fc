// One HTTP(S) GET with libcurl, the core under every desktop service that reads the web (the
// remote configuration, picture downloads). It blocks, so it runs on a worker thread; the
// caller hands the result to the main thread. Only http and https are spoken, before and after
// a redirect: an address from remote data never reaches a local file or another protocol.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 20000;
    std::size_t maxBytes = std::size_t{4} << 20;
    long maxRedirects = 3;
};

struct HttpBody {
    bool ok = false;
    std::string bytes;
    std::string error;  // why it failed; empty when ok
};

// Whether `address` starts with http:// or https:// (either case).
[[nodiscard]] bool IsWebAddress(std::string_view address);

// "4 MiB" for whole mebibytes, else "N bytes".
std::string SizeText(std::size_t bytes);

// Outside text (an address, a package name) as a log line may show it: at most 200 characters,
// control characters as '?', so remote data cannot forge or flood log lines.
std::string SafeForLog(std::string_view text);

// The web library, as its Debian package installs it; loaded by the first fetch.
inline constexpr const char* kCurlLibrary = "libcurl.so.4";

// Fetches `address` within `limits`. A body over limits.maxBytes fails as soon as it is known
// (announced by the server, or once that many bytes arrived), never after the whole arrived.
// A status outside 200..299 fails with "HTTP <status>". Setting `cancel` ends the transfer
// within about a second. A refused address or redirect is logged here. Without a usable libcurl
// every fetch fails with the reason, logged once.
[[nodiscard]] HttpBody HttpGet(const std::string& address, const HttpLimits& limits,
                               const std::atomic<bool>& cancel);

}  // namespace platform
