// A remote configuration source for tests and the driver: the test sets the values the
// "server" holds and whether fetches succeed; a fetch copies the server's values when it
// completes, at the next drain of the main-thread queue.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/remote_config_source.h"

namespace platform {

class ScriptedRemoteConfig : public RemoteConfigSource {
  public:
    explicit ScriptedRemoteConfig(engine::MainThreadPoster post);

    void Fetch(double cacheSeconds, FetchCallback done) override;
    bool Activate() override;
    std::vector<std::string> Keys() const override;
    std::optional<RemoteValue> Get(const std::string& key) const override;
    std::string SourceName() const override { return "scripted"; }

    // Sets a value on the server side (a new key goes last); fetched and activated later.
    void SetServerValue(const std::string& key, RemoteValue value);
    void ClearServer();
    // Whether later fetches succeed (they do at first); a failing one reports `error`.
    void SetFetchFails(bool fails, std::string error = "no connection");
    // Makes `values` active at once, as values activated in an earlier run would be.
    void SetActive(std::vector<std::pair<std::string, RemoteValue>> values);

    int FetchCount() const { return _fetches; }
    double LastCacheSeconds() const { return _lastCacheSeconds; }

  private:
    using Values = std::vector<std::pair<std::string, RemoteValue>>;

    engine::MainThreadPoster _post;
    Values _server;
    Values _fetched;
    bool _hasFetched = false;
    Values _active;
    bool _fails = false;
    std::string _error;
    int _fetches = 0;
    double _lastCacheSeconds = 0;
    // Shared with posted completions, which must not outlive the source's state.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace platform
