// The second video network for tests and the driver: placements are ready unless told
// otherwise, and a shown video ends with the outcome scripted for it, at once or when the test
// closes it. Outcomes go through the main-thread queue, so they arrive at the next drain.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/main_thread_queue.h"
#include "platform/video_network.h"

namespace platform {

class ScriptedVideoNetwork : public VideoNetwork {
  public:
    // Knows the placements "video" and "rewardedVideo", both ready.
    explicit ScriptedVideoNetwork(engine::MainThreadPoster post);

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) const override;
    bool HasContent(const std::string& placementId) const override;
    bool Show(const std::string& placementId, FinishCallback finished) override;
    bool CoversScreen() const override { return Showing(); }

    // Adds the placement or changes its readiness.
    void SetReady(const std::string& placementId, bool ready);
    // Removes the placement: it has no content to show.
    void RemovePlacement(const std::string& placementId);
    // How the next shown video ends (Finished until told); applies to one show.
    void SetNextResult(FinishState result);
    // Whether a shown video ends by itself (the default) or waits for Close.
    void SetAutoClose(bool autoClose);
    // The next shown video stays on screen until Close, whatever SetAutoClose says. Applies to
    // one show.
    void SetNextShowStays() { _nextShowStays = true; }
    // Ends the video on screen with the scripted result; false when none is showing.
    bool Close();

    bool Initialized() const { return _initialized; }
    const std::string& GameId() const { return _gameId; }
    bool TestMode() const { return _testMode; }
    // Placements shown, oldest first.
    const std::vector<std::string>& Shows() const { return _shows; }
    bool Showing() const { return static_cast<bool>(_onScreen); }
    // The placement on screen now, or "" when none is.
    const std::string& ShowingPlacement() const { return _onScreenPlacement; }

  private:
    void Finish(FinishCallback finished, FinishState result);

    engine::MainThreadPoster _post;
    std::map<std::string, bool> _ready;
    FinishState _nextResult = FinishState::Finished;
    bool _autoClose = true;
    bool _nextShowStays = false;
    FinishCallback _onScreen;
    std::string _onScreenPlacement;
    bool _initialized = false;
    std::string _gameId;
    bool _testMode = false;
    std::vector<std::string> _shows;
};

}  // namespace platform
