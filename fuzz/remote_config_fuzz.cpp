// The remote configuration: the fetched document, the record of its activation that is kept
// between runs (read back from disk, so outside input too), and the three tables the game
// builds from it (level sizes, level times, interstitial capping). A document that parses is
// activated, kept and restored with the same values; any kept text either restores or is
// refused; the tables are built and read at a spread of levels.
#include <string>
#include <utility>

#include "board/level_table.h"
#include "engine/main_thread_queue.h"
#include "fuzz_support.h"
#include "platform/remote_document.h"
#include "settings/context.h"
#include "settings/remote_config_controller.h"

namespace {

using fuzzing::Fail;
using platform::RemoteValues;

// A source whose document is the fuzzer's input and which keeps its activation as text.
class InputSource : public platform::DocumentRemoteConfig {
  public:
    InputSource(engine::MainThreadPoster post, std::string text, const std::string* kept)
        : DocumentRemoteConfig(std::move(post), "fuzz://input", [] { return 1000.0; }),
          _text(std::move(text)) {
        if (kept != nullptr)
            if (auto saved = platform::DecodeActivation(*kept)) Restore(std::move(*saved));
    }
    std::string kept;

  protected:
    void Retrieve(const std::string&, TextCallback done) override {
        done(Text{!_text.empty(), _text, _text.empty() ? "empty" : ""});
    }
    void Keep(const platform::SavedActivation& saved) override {
        kept = platform::EncodeActivation(saved);
    }

  private:
    std::string _text;
};

bool SameValues(const platform::RemoteConfigSource& a, const platform::RemoteConfigSource& b) {
    if (a.Keys() != b.Keys()) return false;
    for (const std::string& key : a.Keys())
        if (a.Get(key)->value != b.Get(key)->value) return false;
    return true;
}

void BuildTables(const platform::RemoteConfigSource& source) {
    using lumora::Context;
    const std::pair<const char*, void (*)(const Context::TableMembers&)> tables[] = {
        {"LevelConfig", &Context::SetLevelConfig},
        {"TimeConfig", &Context::SetTimeConfig},
        {"LevelCappingVideo", &Context::SetLevelCappingAd},
    };
    for (const auto& [name, set] : tables) {
        const std::optional<std::string> text = source.GetString(name);
        Context::TableMembers members;
        if (text && lumora::ParseTableText(*text, members)) set(members);
    }
    for (int level : {-1, 0, 1, 5, 6, 17, 99, 1 << 30}) {
        const lumora::LevelDims dims =
            lumora::LevelDimsFor(Context::GetLevelConfig(level), level);
        (void)lumora::DimsUsable(dims);
        (void)Context::GetLevelTime(level);
        Context::curentLevel = level;
        (void)Context::GetLevelCapping();
    }
    Context::ResetStatics();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ForgetLogAfterInput forget;
    const std::string text(fuzzing::AsText(data, size));

    // The same bytes as the kept record of an earlier run.
    if (std::optional<platform::SavedActivation> saved = platform::DecodeActivation(text)) {
        const std::string written = platform::EncodeActivation(*saved);
        const std::optional<platform::SavedActivation> again = platform::DecodeActivation(written);
        if (!again || again->source != saved->source || again->values.size() != saved->values.size())
            Fail("a kept activation written out does not read back");
    }

    std::string error;
    const std::optional<RemoteValues> parsed = platform::ParseRemoteDocument(text, error);
    if (!parsed && error.empty()) Fail("a refused document gives no reason");

    engine::MainThreadQueue queue;
    InputSource source(queue.Poster(), text, nullptr);
    bool fetched = false;
    source.Fetch(60, [&](const platform::FetchResult& result) { fetched = result.ok; });
    queue.Drain();
    if (fetched != parsed.has_value()) Fail("the fetch and the parse disagree about a document");
    if (!fetched) return 0;
    if (!source.Activate()) Fail("a fetched document does not activate");
    if (source.Keys().size() > parsed->size()) Fail("activation added keys");

    InputSource restored(queue.Poster(), "", &source.kept);
    if (!SameValues(source, restored)) Fail("a kept activation restores other values");
    BuildTables(source);
    return 0;
}
