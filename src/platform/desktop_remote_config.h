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
#include "platform/remote_config_source.h"
#include "platform/remote_document.h"

namespace platform {

struct RemoteFetchLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::size_t maxBytes = std::size_t{1} << 20;
    long maxRedirects = 3;
};

class DesktopRemoteConfig : public RemoteConfigSource {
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

    void Fetch(double cacheSeconds, FetchCallback done) override;
    bool Activate() override;
    std::vector<std::string> Keys() const override;
    std::optional<RemoteValue> Get(const std::string& key) const override;
    std::string SourceName() const override { return _source; }

  private:
    void LoadActivation();
    void SaveActivation() const;

    engine::MainThreadPoster _post;
    std::string _dataFolder;
    std::string _source;
    RemoteFetchLimits _limits;
    RemoteValues _active;
    RemoteValues _fetched;
    bool _hasFetched = false;
    // The last successful fetch of this source (unix seconds, 0 for none) and its document.
    double _lastFetchUnix = 0;
    RemoteValues _lastDocument;
    std::thread _worker;
    std::shared_ptr<std::atomic<bool>> _cancel = std::make_shared<std::atomic<bool>>(false);
    // Shared with posted completions, which must not outlive the source's state.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace platform
