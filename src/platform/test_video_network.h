// The second video network as it behaves in test mode, for the desktop and browser games: once
// initialised, its placements "video" and "rewardedVideo" load by themselves after a latency
// and fill or fail by their own profile (a failed one tries again later), and a shown video is
// a full-screen creative on the same AdScreen as the primary network's, with its countdown and
// a close button. Closing it reports Finished when it ran to its end and Skipped before; a
// show of a placement that is not ready reports Failed. Outcomes come through the main-thread
// queue, never inside the call.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ad_screen.h"
#include "platform/intents.h"
#include "platform/real_time_timers.h"
#include "platform/test_ad_sdk.h"
#include "platform/video_network.h"

namespace platform {

class TestVideoNetwork : public VideoNetwork {
  public:
    static constexpr const char* kVideo = "video";
    static constexpr const char* kRewardedVideo = "rewardedVideo";

    // Reads the same settings as the primary network's test SDK, its own instance of them, so
    // primary and fallback can fill differently; the interstitial's close delay is unused.
    explicit TestVideoNetwork(TestAdConfig config);
    ~TestVideoNetwork() override;

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) const override;
    bool HasContent(const std::string& placementId) const override;
    bool Show(const std::string& placementId, FinishCallback finished) override;
    bool CoversScreen() const override { return !_showing.empty(); }

    bool Initialized() const { return _initialized; }
    const std::string& GameId() const { return _gameId; }
    // Loads tried so far, over both placements.
    int Loads() const { return _loads; }
    // The screen id of the video up now, or 0.
    int ScreenId() const { return _screenId; }

  private:
    struct Placement {
        bool loaded = false;
        bool loading = false;
    };
    void Load(const std::string& placementId);
    void Finish(FinishCallback finished, FinishState state);
    void Closed();

    TestAdConfig _config;
    RealTimeTimers _timers;
    TestAdRandom _random;
    std::map<std::string, Placement> _placements;
    bool _initialized = false;
    std::string _gameId;
    int _loads = 0;
    std::size_t _campaign = 1;  // starts on another campaign than the primary network
    // The show on screen.
    int _screenId = 0;
    double _shownAt = 0;
    std::string _showing;
    FinishCallback _finished;
};

}  // namespace platform
