/*
 * Plays the part of a video network whose readiness and outcomes are set by the caller. Show
 * records the placement and either fails it or puts it on screen by storing its callback; Close
 * takes that callback back and posts it with the scripted result. Results go through Finish to the
 * queue, so a callback does not run inside Show or Close.
 */
#include "platform/scripted_video_network.h"

#include <utility>

namespace platform {

const char* FinishStateName(FinishState state) {
    switch (state) {
        case FinishState::Failed:
            return "Failed";
        case FinishState::Skipped:
            return "Skipped";
        case FinishState::Finished:
            return "Finished";
    }
    // Reached only by a value outside the enumerators.
    return "Failed";
}

ScriptedVideoNetwork::ScriptedVideoNetwork(engine::MainThreadPoster post)
    : _post(std::move(post)), _ready{{"video", true}, {"rewardedVideo", true}} {}

void ScriptedVideoNetwork::Initialize(const std::string& gameId, bool testMode) {
    _initialized = true;
    _gameId = gameId;
    _testMode = testMode;
}

bool ScriptedVideoNetwork::IsReady(const std::string& placementId) const {
    auto it = _ready.find(placementId);
    return it != _ready.end() && it->second;
}

bool ScriptedVideoNetwork::HasContent(const std::string& placementId) const {
    return _ready.count(placementId) > 0;
}

// The return value tells whether the placement exists, not whether the video played: an unknown
// one gives false and no callback, while one that is not ready gives true and a Failed result
// later.
bool ScriptedVideoNetwork::Show(const std::string& placementId, FinishCallback finished) {
    if (!HasContent(placementId)) return false;
    _shows.push_back(placementId);
    // A show refused here leaves the scripted result and the stay flag for the next one that
    // reaches the screen.
    if (!IsReady(placementId) || _onScreen) {
        Finish(std::move(finished), FinishState::Failed);
        return true;
    }
    _onScreen = std::move(finished);
    _onScreenPlacement = placementId;
    // The flag is used up even when automatic closing is off, so it cannot carry over to a later
    // show.
    const bool stays = std::exchange(_nextShowStays, false);
    if (_autoClose && !stays) Close();
    return true;
}

void ScriptedVideoNetwork::SetReady(const std::string& placementId, bool ready) {
    _ready[placementId] = ready;
}

void ScriptedVideoNetwork::RemovePlacement(const std::string& placementId) {
    _ready.erase(placementId);
}

void ScriptedVideoNetwork::SetNextResult(FinishState result) {
    _nextResult = result;
}

void ScriptedVideoNetwork::SetAutoClose(bool autoClose) {
    _autoClose = autoClose;
}

bool ScriptedVideoNetwork::Close() {
    if (!_onScreen) return false;
    _onScreenPlacement.clear();
    // Both exchanges reset state: the screen becomes free for the next Show, and a scripted result
    // serves one video before falling back to Finished.
    Finish(std::exchange(_onScreen, nullptr), std::exchange(_nextResult, FinishState::Finished));
    return true;
}

void ScriptedVideoNetwork::Finish(FinishCallback finished, FinishState result) {
    if (!finished) return;
    // The posted call owns its callback and does not capture this object, so it can still run
    // after the network is gone.
    _post.Post([finished = std::move(finished), result] { finished(result); });
}

}  // namespace platform
