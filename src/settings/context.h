// The game context: process-wide state shared by the game controller, the screens and the
// advertising code (initialisation flag, current level, gift and interstitial counters, the
// per-level tables from the remote configuration). Everything here lives until the process
// ends, and Statics::ResetAll() puts it back to its start values.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/registration.h"

namespace engine {
class Engine;
}  // namespace engine

namespace lumora {

// What plays rewarded videos for the context. The ad facade sits in a layer above and lends
// itself to the context of its engine (Context::LendVideoPlayer); until one is lent, no video
// plays.
class RewardedVideoPlayer {
  public:
    virtual ~RewardedVideoPlayer() = default;
    // Shows a video for `reason`; `done` is told whether it was watched to the end.
    virtual void PlayRewarded(const std::string& reason,
                              std::function<void(bool watched)> done) = 0;
};

class Context {
  public:
    static inline float screenW = 0;
    static inline float screenH = 0;
    // Init has run in this process.
    static inline bool isInit = false;
    static inline float timeStartGame = 0;
    // Real time at which interstitial pacing last restarted.
    static inline float timeStartAds = 0;
    // Zero-based level of the board in play.
    static inline int curentLevel = 0;
    // Boards generated since the last level gift.
    static inline int countLevelGift = 0;
    // Interstitial occasions since the last interstitial.
    static inline int countShowInter = 0;
    // What to run after a rewarded video watched to the end.
    static inline std::function<void()> callBackVideo;

    // The level-config table: levels and their board texts, in the order they were listed.
    static inline std::vector<int> listLevelConfig;
    static inline std::vector<std::string> listConfig;
    // The capping table: levels and the interstitial occasions required from them on.
    static inline std::vector<int> listLevelAd;
    static inline std::vector<int> levelCapping;
    // The time table: parsed and kept, not consulted by the game.
    static inline std::vector<int> listLevel;
    static inline std::vector<float> listTime;

    // Rebuilds the level-config table from (member name, text) pairs in listed order; a name
    // that is not an integer stands for level 1.
    static void SetLevelConfig(const std::vector<std::pair<std::string, std::string>>& members);
    // The board text ("time:columns:rows") of the last listed entry whose level is not above
    // `level`, or "" when none is.
    static std::string GetLevelConfig(int level);
    // The interstitial count required at curentLevel: the last listed entry whose level is not
    // above it, or 3.
    static int GetLevelCapping();

    // The start-up step, once per process: marks the context initialised, measures the screen
    // and starts the interstitial clock. (The remote fetch, the social SDK and the reminders
    // join it as those services arrive.)
    static void Init();
    // screenH = twice the main camera's half-height; screenW follows the screen's aspect.
    static void getScreenSize();

    // Asks for a rewarded video; `callBack` runs only when it was watched to the end.
    static void PlayVideoAd(std::function<void()> callBack, const std::string& reason);
    // Lends `player` to the contexts of `engine` for as long as the registration lives.
    [[nodiscard]] static engine::Registration LendVideoPlayer(engine::Engine& engine,
                                                              RewardedVideoPlayer& player);

    static void ResetStatics();
};

}  // namespace lumora
