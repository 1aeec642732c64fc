// The outside services as a page has them: downloads and the remote configuration through the
// browser's fetch, analytics to the console with the last events kept in the page's storage.
// The page's half (fetch itself, with its size cap and its time limit) is passed in as a
// PageFetch, so these build and are tested natively too.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/analytics.h"
#include "platform/downloads.h"
#include "platform/remote_config_source.h"
#include "platform/remote_document.h"
#include "web_prefs.h"

namespace lumora::web {

// Fetches `url` (resolved against the page; only http and https) and gives the body, or why
// there is none: a body over `maxBytes` fails rather than arriving cut short, and a fetch not
// done in `timeoutMs` is aborted. `done` runs once, on the main thread, perhaps inside the call.
using PageFetch = std::function<void(const std::string& url, std::size_t maxBytes, int timeoutMs,
                                     platform::Downloads::Callback done)>;

inline constexpr std::size_t kDownloadLimit = std::size_t{4} << 20;
inline constexpr std::size_t kRemoteConfigLimit = std::size_t{1} << 20;
inline constexpr int kFetchTimeoutMs = 15000;

// An absolute http:// or https:// address (the scheme in any case).
bool IsWebAddress(const std::string& address);

// Downloads of web addresses only, at most kDownloadLimit whatever the caller asks.
class WebDownloads : public platform::Downloads {
  public:
    WebDownloads(engine::MainThreadPoster post, PageFetch fetch);
    void Get(const std::string& address, std::size_t maxBytes, Callback done) override;

  private:
    engine::MainThreadPoster _post;
    PageFetch _fetch;
};

// The remote configuration from one address: the page's `?remote-config=` or the file shipped
// beside the page. The last activation is kept in the page's storage, so a later visit (or one
// offline) starts from it; a fetch that fails or does not parse activates nothing.
class WebRemoteConfig : public platform::DocumentRemoteConfig {
  public:
    static constexpr const char* kStorageKey = "lumora.remote-config";
    static constexpr const char* kShippedFile = "remote-config.json";

    // `now` gives unix seconds; the system clock when null.
    WebRemoteConfig(engine::MainThreadPoster post, std::shared_ptr<TextStorage> storage,
                    std::string source, PageFetch fetch, std::function<double()> now = nullptr);

  protected:
    void Retrieve(const std::string& source, TextCallback done) override;
    void Keep(const platform::SavedActivation& saved) override;

  private:
    std::shared_ptr<TextStorage> _storage;
    PageFetch _fetch;
};

// Each event is a console line ("Analytics: name k=v ...") and joins a queue of the last
// kKept events in the page's storage, oldest first, each {"t": unix seconds, "name": ...,
// "params": {...}} ("params" only when the event has any). Nothing sends the queue yet; a page
// that cannot store keeps it in memory.
class WebAnalytics : public platform::Analytics {
  public:
    static constexpr const char* kStorageKey = "lumora.analytics";
    static constexpr std::size_t kKept = 200;

    explicit WebAnalytics(std::shared_ptr<TextStorage> storage,
                          std::function<double()> now = nullptr);
    using Analytics::Report;
    void Report(platform::AnalyticsEvent event) override;
    // The queued events as they are stored, oldest first.
    const std::vector<std::string>& Queue() const { return _queue; }

  private:
    std::shared_ptr<TextStorage> _storage;
    std::function<double()> _now;
    std::vector<std::string> _queue;
};

}  // namespace lumora::web
