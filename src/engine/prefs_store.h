// The player's preferences: a typed key-value store (settings, unlocked levels, best times) that
// the game reads and writes freely and saves at the moments it chooses by calling Flush().
// Where the values live between runs is a PrefsBackend's business (SQLite on the desktop, memory
// in tests); the store only keeps the in-memory copy and the changes not yet saved.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "prefs values are 32-bit on every target");

using PrefsValue = std::variant<int, float, std::string>;
using PrefsMap = std::map<std::string, PrefsValue, std::less<>>;

// One key's new state; a value of nullopt means the key was deleted.
struct PrefsChange {
    std::string key;
    std::optional<PrefsValue> value;
};

class PrefsBackend {
  public:
    virtual ~PrefsBackend() = default;
    // Every saved value; called when the store opens, and again after a successful Reopen().
    virtual PrefsMap Load() = 0;
    // Saves all of the changes or none of them; false when nothing was saved.
    virtual bool Commit(const std::vector<PrefsChange>& changes) = 0;

    // Whether a commit can succeed now as far as the backend knows: false while its file could
    // be opened only for reading, or not at all.
    virtual bool CanSave() const { return true; }
    // Whether Load() gave every saved value; false when they could not be read at all.
    virtual bool LoadedAll() const { return true; }
    // Tries the file again when CanSave() is false; true when it can be written now. The store
    // then calls Load() again: the file may hold values it has not seen.
    virtual bool Reopen() { return CanSave(); }
};

// Single-threaded, like the game loop that owns it. Never throws: backend failures are logged.
// The destructor does not flush; whatever the game has not flushed is lost, as on a crash.
class PrefsStore {
  public:
    // Loads every value from `backend`; a null backend gives a store that cannot save.
    explicit PrefsStore(std::unique_ptr<PrefsBackend> backend);

    // A key that is missing or holds another type gives `def`.
    [[nodiscard]] int GetInt(std::string_view key, int def = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float def = 0.f) const;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def = {}) const;

    // Setting a key replaces its value whatever type it held.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    [[nodiscard]] bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Saves every change since the last successful flush in one commit. When the backend refuses,
    // the changes stay pending and the next Flush() tries them again. True when nothing is left
    // unsaved.
    bool Flush();
    bool HasUnflushedChanges() const { return !_pending.empty(); }

    // Whether the store is saving: false from the moment its backend could not open the file for
    // writing, or a flush failed, until a flush succeeds.
    [[nodiscard]] bool Saving() const { return _saving; }
    // True once each time the store stops saving, so that the player is told once per episode
    // rather than at every failed flush.
    [[nodiscard]] bool TakeStoppedSaving() { return std::exchange(_stoppedSaving, false); }

    // How `key` is settled when the store reaches again a file it could not write (or even
    // read) and this run wrote the key meanwhile: `rule(saved, played)` is the value kept.
    // Without a rule this run's value is kept. (A high score keeps the higher of the two, say.)
    using MergeRule = std::function<PrefsValue(const PrefsValue& saved, const PrefsValue& played)>;
    void SetMergeRule(std::string key, MergeRule rule);
    // The same for keys that only make sense together (the level in play: its number, board,
    // clock): when this run wrote any of them, either every one comes from the file, when
    // `keepSaved(saved, played)` says so, or every one stays this run's. Each map holds the
    // group's keys as the file and this run have them.
    using GroupRule = std::function<bool(const PrefsMap& saved, const PrefsMap& played)>;
    void SetMergeGroup(std::vector<std::string> keys, GroupRule keepSaved);
    // Whether the saved values could be read when the store opened (or once it reached the file
    // again since).
    [[nodiscard]] bool LoadedAll() const { return _loadedAll; }

    // Every key and value, sorted by key, for a debug dump.
    std::vector<std::pair<std::string, PrefsValue>> Entries() const;

  private:
    template <class T>
    const T* Find(std::string_view key) const;
    void Put(std::string_view key, PrefsValue value);
    // Takes in the values of a file the backend has just reached: what this run did not touch
    // comes from the file, what it did stays this run's unless a merge rule settles it.
    void MergeSaved(PrefsMap saved);

    std::unique_ptr<PrefsBackend> _backend;
    PrefsMap _values;
    // False when the saved values could not be read: a deletion is then kept even for a key
    // this run never saw, so that merging into the file later does not bring the key back.
    bool _loadedAll = true;
    bool _saving = true;
    bool _stoppedSaving = false;
    std::map<std::string, MergeRule, std::less<>> _mergeRules;
    struct MergeGroup {
        std::vector<std::string> keys;
        GroupRule keepSaved;
    };
    std::vector<MergeGroup> _mergeGroups;
    // The latest state of every key touched since the last successful flush.
    std::map<std::string, std::optional<PrefsValue>, std::less<>> _pending;
};

}  // namespace engine
