// The browser's preference store: every value in one JSON text under one localStorage key,
// rewritten whole on each commit (localStorage writes are atomic per key). What the page cannot
// keep (storage disabled in a private window, the quota full) lives in memory for the session,
// and the player is told once that the progress will not be kept.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs_store.h"

namespace lumora::web {

// Where the store's text lives. The page's storage in the game; a map in the tests.
class TextStorage {
  public:
    virtual ~TextStorage() = default;
    // Whether the storage can be read and written at all.
    virtual bool Available() = 0;
    // The text under `key`, or nullopt when there is none (or it cannot be read).
    virtual std::optional<std::string> Get(const std::string& key) = 0;
    // False when the text was not stored (quota, storage refused).
    virtual bool Set(const std::string& key, const std::string& text) = 0;
    virtual void Remove(const std::string& key) = 0;
};

// The key the store lives under.
inline constexpr const char* kPrefsKey = "lumora.prefs";
// The store's generation: each page that opens the store writes one more than it finds, and
// before each write a page checks that no later page has opened it since. Two tabs of the game
// then never write over each other: the newer one keeps the store.
inline constexpr const char* kGenerationKey = "lumora.prefs.generation";

// `notice` is called once, with the text to show the player, the first time the store has to
// keep its values in memory only.
std::unique_ptr<engine::PrefsBackend> MakeWebPrefsBackend(
    std::shared_ptr<TextStorage> storage, std::function<void(const std::string&)> notice);

// A store's text read back: the entries that read, and the keys of those that do not (an int
// beyond 32 bits, an unknown type, a lone surrogate), which are skipped.
struct DecodedPrefs {
    engine::PrefsMap values;
    std::vector<std::string> skipped;
};

// The store's text for a set of values, and back; nullopt for a text that is not a store at all
// (not a JSON object).
std::string EncodePrefs(const engine::PrefsMap& values);
std::optional<DecodedPrefs> DecodePrefs(const std::string& text);

}  // namespace lumora::web
