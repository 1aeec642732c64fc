/*
 * Moves configuration values through three lists: what the server holds, what has been fetched and
 * what is active. Fetch copies the server list at the call and posts a completion that stores the
 * copy as fetched; Activate then moves it to the active list, which is the one Keys and Get read.
 */
#include "platform/scripted_remote_config.h"

#include <algorithm>

namespace platform {

ScriptedRemoteConfig::ScriptedRemoteConfig(engine::MainThreadPoster post)
    : _post(std::move(post)) {}

void ScriptedRemoteConfig::Fetch(double cacheSeconds, FetchCallback done) {
    ++_fetches;
    _lastCacheSeconds = cacheSeconds;
    // What the server holds now is what arrives, even if the test changes it before the drain.
    FetchResult result{!_fails, false, _fails ? _error : std::string()};
    Values snapshot = _server;
    std::weak_ptr<int> alive = _alive;
    // The source may be gone by the drain, so its members are touched only while `alive` holds;
    // `done` runs either way. A failed fetch leaves an earlier fetched but unactivated list in
    // place.
    _post.Post([this, alive, result, snapshot = std::move(snapshot), done = std::move(done)] {
        if (!alive.expired() && result.ok) {
            _fetched = snapshot;
            _hasFetched = true;
        }
        if (done) done(result);
    });
}

bool ScriptedRemoteConfig::Activate() {
    // The flag decides, not the size of the list: fetching from an empty server and activating
    // does clear the active values.
    if (!_hasFetched) return false;
    _active = std::move(_fetched);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    _fetched.clear();
    _hasFetched = false;
    return true;
}

std::vector<std::string> ScriptedRemoteConfig::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_active.size());
    for (const auto& [key, value] : _active) keys.push_back(key);
    return keys;
}

std::optional<RemoteValue> ScriptedRemoteConfig::Get(const std::string& key) const {
    auto it = std::find_if(_active.begin(), _active.end(),
                           [&key](const auto& entry) { return entry.first == key; });
    if (it == _active.end()) return std::nullopt;
    return it->second;
}

void ScriptedRemoteConfig::SetServerValue(const std::string& key, RemoteValue value) {
    auto it = std::find_if(_server.begin(), _server.end(),
                           [&key](const auto& entry) { return entry.first == key; });
    if (it != _server.end())
        it->second = std::move(value);
    else
        _server.emplace_back(key, std::move(value));
}

void ScriptedRemoteConfig::ClearServer() {
    _server.clear();
}

void ScriptedRemoteConfig::SetFetchFails(bool fails, std::string error) {
    _fails = fails;
    _error = std::move(error);
}

void ScriptedRemoteConfig::SetActive(std::vector<std::pair<std::string, RemoteValue>> values) {
    _active = std::move(values);
}

}  // namespace platform
