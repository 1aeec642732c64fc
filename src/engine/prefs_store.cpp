/*
 * Reads are answered from a map held in memory, while a second map collects the latest unsaved
 * state of each changed key. Setters and deletions update both, and a flush turns the second into
 * one commit, emptying it only once the backend reports success. If the backend could not write
 * but can be reopened, the flush first merges the freshly loaded values into both maps, so the
 * commit carries the settled result.
 */
#include "engine/prefs_store.h"

#include <exception>

#include "engine/log.h"

namespace engine {

PrefsStore::PrefsStore(std::unique_ptr<PrefsBackend> backend) : _backend(std::move(backend)) {
    if (!_backend) {
        Log::Error("prefs: no backend; preferences will not be saved this run");
        _saving = false;
        _stoppedSaving = true;
        return;
    }
    // Loading still goes ahead below, since a file that cannot be written may well be readable.
    if (!_backend->CanSave()) {
        _saving = false;
        _stoppedSaving = true;
    }
    try {
        _values = _backend->Load();
        _loadedAll = _backend->LoadedAll();
    } catch (const std::exception& e) {
        Log::Error(Str("prefs: loading failed (", e.what(), "); starting empty"));
        _values.clear();
        _loadedAll = false;
    } catch (...) {
        Log::Error("prefs: loading failed; starting empty");
        _values.clear();
        _loadedAll = false;
    }
}

template <class T>
const T* PrefsStore::Find(std::string_view key) const {
    // The transparent comparator looks the key up without building a string. A value of another
    // type gives nullptr from get_if, just like a missing key.
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : std::get_if<T>(&it->second);
}

int PrefsStore::GetInt(std::string_view key, int def) const {
    const int* v = Find<int>(key);
    return v ? *v : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
    const float* v = Find<float>(key);
    return v ? *v : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(def);
}

void PrefsStore::Put(std::string_view key, PrefsValue value) {
    auto it = _values.find(key);
    if (it == _values.end())
        _values.emplace(std::string(key), value);
    else
        it->second = value;
    // The value is moved only here, after the map above took its copy. Setting a key twice between
    // flushes leaves one change holding the later value.
    _pending.insert_or_assign(std::string(key), std::optional<PrefsValue>(std::move(value)));
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Put(key, PrefsValue(std::in_place_type<int>, value));
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    Put(key, PrefsValue(std::in_place_type<float>, value));
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    // The type is named because a string_view does not convert implicitly to the string
    // alternative.
    Put(key, PrefsValue(std::in_place_type<std::string>, value));
}

bool PrefsStore::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    // When everything saved was loaded at open, a key missing here has nothing saved to delete
    // (or its deletion is pending already).
    if (it == _values.end()) {
        if (!_loadedAll) _pending.insert_or_assign(std::string(key), std::nullopt);
        return;
    }
    // Recorded before the erase, which would destroy the key that `it` refers to.
    _pending.insert_or_assign(it->first, std::nullopt);
    _values.erase(it);
}

void PrefsStore::DeleteAll() {
    for (const auto& [key, value] : _values) _pending.insert_or_assign(key, std::nullopt);
    _values.clear();
}

bool PrefsStore::Flush() {
    // With nothing pending the backend is not touched, so a reopen is tried only once there is
    // something to save.
    if (_pending.empty()) return true;
    bool saved = false;
    try {
        if (_backend) {
            // The merge must come before the changes are gathered, because it can drop or rewrite
            // pending entries. If Load throws, they stay as they were.
            if (!_backend->CanSave() && _backend->Reopen()) MergeSaved(_backend->Load());
            std::vector<PrefsChange> changes;
            changes.reserve(_pending.size());
            for (const auto& [key, value] : _pending) changes.push_back({key, value});
            saved = _backend->Commit(changes);
        }
    } catch (const std::exception& e) {
        Log::Error(Str("prefs: saving threw: ", e.what()));
    } catch (...) {
        Log::Error("prefs: saving threw");
    }
    if (!saved) {
        Log::Error(Str("prefs: could not save ", _pending.size(),
                       " changed keys; keeping them for the next flush"));
        // Raised only on the step from saving to not saving: three failed flushes in a row raise
        // it once.
        if (_saving) _stoppedSaving = true;
        _saving = false;
        return false;
    }
    _pending.clear();
    if (!_saving) Log::Info("prefs: saving again");
    _saving = true;
    return true;
}

void PrefsStore::MergeSaved(PrefsMap saved) {
    // A group the file keeps leaves nothing of this run pending: below, its keys take the
    // file's values, and those the file lacks go.
    for (const MergeGroup& group : _mergeGroups) {
        PrefsMap savedPart, playedPart;
        bool played = false;
        // A key deleted this run counts as played, yet is absent from `playedPart`.
        for (const std::string& key : group.keys) {
            if (const auto it = saved.find(key); it != saved.end()) savedPart.emplace(*it);
            if (const auto it = _values.find(key); it != _values.end()) playedPart.emplace(*it);
            played = played || _pending.contains(key);
        }
        if (!played || !group.keepSaved(savedPart, playedPart)) continue;
        for (const std::string& key : group.keys) _pending.erase(key);
    }
    for (auto& [key, value] : saved) {
        const auto played = _pending.find(key);
        if (played == _pending.end()) {
            _values.insert_or_assign(key, std::move(value));
            continue;
        }
        const auto rule = _mergeRules.find(key);
        // A pending deletion, or a key without a rule, keeps this run's state.
        if (!played->second || rule == _mergeRules.end()) continue;
        PrefsValue settled = rule->second(value, *played->second);
        // Both maps take the settled value: with a rule keeping the higher, 900 saved and 700
        // played puts 900 in memory and in the coming commit.
        _values.insert_or_assign(key, settled);
        played->second = std::move(settled);
    }
    // What an earlier read showed and the file no longer holds is gone, unless this run set it.
    std::erase_if(_values, [&](const auto& entry) {
        return !saved.contains(entry.first) && !_pending.contains(entry.first);
    });
    _loadedAll = true;
}

void PrefsStore::SetMergeRule(std::string key, MergeRule rule) {
    _mergeRules.insert_or_assign(std::move(key), std::move(rule));
}

void PrefsStore::SetMergeGroup(std::vector<std::string> keys, GroupRule keepSaved) {
    // Groups are settled in the order added; a key whose change an earlier group dropped no longer
    // counts as played in a later one.
    _mergeGroups.push_back({std::move(keys), std::move(keepSaved)});
}

std::vector<std::pair<std::string, PrefsValue>> PrefsStore::Entries() const {
    return {_values.begin(), _values.end()};
}

}  // namespace engine
