// The remote configuration as a JSON document of key -> value, and the record of its last
// activation that a source keeps between runs: {"source": ..., "fetchedAt": <unix seconds>,
// "values": {...}}, and the source that reads such a document. Shared by the desktop's file and
// http(s) source and the browser's.
//
// Document values are texts, numbers or booleans. An object or a list is kept as its JSON text,
// so the table texts may be written either as a text or as the object itself.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/remote_config_source.h"

namespace platform {

using RemoteValues = std::vector<std::pair<std::string, RemoteValue>>;

// How deep outside JSON may nest. Writing a value back out as text (as the tables are kept)
// recurses once per level, so a megabyte of "[[[[..." would otherwise overflow the stack; the
// configuration itself never nests more than a few levels.
inline constexpr int kMaxJsonDepth = 100;

// Whether the arrays and objects of a JSON text nest at most `maxDepth` deep. Only brackets
// outside strings count; the text need not be valid JSON.
bool JsonNestsWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// The members of a remote document in listed order, or nothing with `error` set when the text is
// not a JSON object or nests deeper than kMaxJsonDepth. Members that are null are left out.
std::optional<RemoteValues> ParseRemoteDocument(const std::string& text, std::string& error);

struct SavedActivation {
    std::string source;    // where the values were fetched from
    double fetchedAt = 0;  // unix seconds of that fetch; 0 when unknown
    RemoteValues values;
};

std::string EncodeActivation(const SavedActivation& saved);
// Nothing when the text is not a saved activation.
std::optional<SavedActivation> DecodeActivation(const std::string& text);

// A remote configuration read as one document from one source: the fetch, the cache of the
// last successful fetch, activation and the reads. A subclass says how the document's text is
// retrieved and where the activation is kept between runs; the cache of a kept activation counts
// only for the same source. Completions run on the main thread through `post`.
class DocumentRemoteConfig : public RemoteConfigSource {
  public:
    // The retrieved text, or why there is none.
    struct Text {
        bool ok = false;
        std::string text;
        std::string error;
    };
    using TextCallback = std::function<void(Text)>;

    // `now` gives unix seconds; the system clock when null.
    DocumentRemoteConfig(engine::MainThreadPoster post, std::string source,
                         std::function<double()> now = nullptr);

    void Fetch(double cacheSeconds, FetchCallback done) override;
    bool Activate() override;
    std::vector<std::string> Keys() const override;
    std::optional<RemoteValue> Get(const std::string& key) const override;
    std::string SourceName() const override { return _source; }

  protected:
    // Retrieves the text of `source` (never empty); a text over the subclass's size cap fails.
    // `done` may run on any thread, once; the subclass must outlive a retrieval in flight or stop
    // it.
    virtual void Retrieve(const std::string& source, TextCallback done) = 0;
    // Keeps the activation for the next run.
    virtual void Keep(const SavedActivation& saved) = 0;
    // Starts from an activation kept by an earlier run (a subclass's constructor calls it).
    void Restore(SavedActivation saved);

  private:
    engine::MainThreadPoster _post;
    std::string _source;
    std::function<double()> _now;
    RemoteValues _active;
    RemoteValues _fetched;
    bool _hasFetched = false;
    // The last successful fetch of this source (unix seconds, 0 for none) and its document.
    double _lastFetchUnix = 0;
    RemoteValues _lastDocument;
    // Shared with posted completions, which must not reach a source that is gone.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace platform
