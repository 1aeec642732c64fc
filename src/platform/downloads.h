// Web downloads: the bytes at an address, delivered later. The promotion catalogue (its icons
// and pictures) is the caller; decoding what arrives is left to it. Tests and the driver use
// ScriptedDownloads; the desktop fetches with libcurl on worker threads (desktop_downloads.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct DownloadResult {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::string error;  // why it failed; empty when ok
};

class Downloads {
  public:
    using Callback = std::function<void(DownloadResult)>;
    virtual ~Downloads() = default;

    // Fetches the bytes at `address`. A body larger than `maxBytes` fails instead of arriving
    // cut short. `done` runs once on the main thread, later, never inside the call.
    virtual void Get(const std::string& address, std::size_t maxBytes, Callback done) = 0;
};

}  // namespace platform
