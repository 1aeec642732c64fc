// The desktop's remote configuration: a JSON document of key -> value read from a local file
// or fetched from an http(s) address on a worker thread, its completion posted to the main
// thread. The activated values persist in "remote-config.json" in the data folder (written to a
// temporary file and renamed into place, so a crash leaves the old file or the new one), so a
// later run starts from the last activation; a failed fetch activates nothing and the earlier
// values stay. Without a source nothing is fetched and the last activation is what the run reads.
// The document's form is in remote_document.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/desktop_http_fetch.h"
#include "platform/remote_config_source.h"
#include "platform/remote_document.h"

namespace platform {

// A configuration is small and needed early: a shorter wait and a smaller cap than a picture's.
struct RemoteFetchLimits : HttpLimits {
    RemoteFetchLimits() {
        totalTimeoutMs = 15000;
        maxBytes = std::size_t{1} << 20;
    }
};

class DesktopRemoteConfig : public DocumentRemoteConfig {
  public:
    static constexpr const char* kFileName = "remote-config.json";

    // `source` is a file path, an http:// or https:// address, or "" for none. Reads the last
    // activation from `dataFolder`.
    DesktopRemoteConfig(engine::MainThreadPoster post, std::string dataFolder, std::string source,
                        RemoteFetchLimits limits = {});
    // Stops a fetch in flight and waits for its thread.
    ~DesktopRemoteConfig() override;
    DesktopRemoteConfig(const DesktopRemoteConfig&) = delete;
    DesktopRemoteConfig& operator=(const DesktopRemoteConfig&) = delete;

  protected:
    void Retrieve(const std::string& source, TextCallback done) override;
    void Keep(const SavedActivation& saved) override;

  private:
    std::string _dataFolder;
    RemoteFetchLimits _limits;
    std::thread _worker;
    std::shared_ptr<std::atomic<bool>> _cancel = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace platform
