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

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registration.h"
#include "engine/routine.h"
#include "settings/notice_board.h"
#include "settings/show_result.h"

namespace engine {
class Engine;
}  // namespace engine

namespace lumora {

// The analytics event of a rewarded video's end, with the parameters "reason" (as the video was
// asked for: "Continue", "level_gift", ...) and "result" ("Finished", "Skipped" or "Failed").
inline constexpr const char* kVideoEndEvent = "Video_End";

// What plays rewarded videos for the context. The ad facade sits in a layer above and lends
// itself to the context of its engine (Context::LendVideoPlayer); until one is lent, no video
// is ever ready.
class RewardedVideoPlayer {
  public:
    virtual ~RewardedVideoPlayer() = default;
    // Whether a source has a rewarded video loaded.
    [[nodiscard]] virtual bool CheckVideoRewardReady() const = 0;
    // Shows a video for `reason`; `callBack` gets how it ended, on the main thread, later.
    virtual void ShowVideoReward(const std::string& reason,
                                 std::function<void(ShowResult)> callBack) = 0;
};

// A popup that carries a native-ad area (the ads layer's PopupNative): the video flow and the
// overlays switch its area around videos and interstitials.
class NativeAdPopup {
  public:
    virtual ~NativeAdPopup() = default;
    virtual void ShowNative() = 0;
    virtual void HideNative() = 0;
};

// Schedules the reminder notifications. The reminder controller lends itself to the context of
// its engine (Context::LendReminders); until one is lent, Init schedules none and says so.
class ReminderSender {
  public:
    virtual ~ReminderSender() = default;
    // How many reminder texts there are to choose from.
    [[nodiscard]] virtual int MessageCount() const = 0;
    // Schedules reminder text `index` `hours` from now.
    virtual void SendMessage(int index, int hours) = 0;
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
    // The native-ad popup enabled now, if any (a component that is a NativeAdPopup); the
    // popups set and clear it.
    static inline engine::Handle<engine::Component> currentPopupNative;
    // What to run after a rewarded video watched to the end: the last request that started a
    // video replaces it, and it is kept after it runs.
    static inline std::function<void()> callBackVideo;
    // The reason of the video callBackVideo waits for, reported with its outcome.
    static inline std::string videoReason;

    // The time table: parsed and kept, not consulted by the game (empty until a fetch brings one).
    static inline std::vector<int> listLevel;
    static inline std::vector<float> listTime;
    // The level-config table: levels and their board texts, in the order they were listed.
    static inline std::vector<int> listLevelConfig;
    static inline std::vector<std::string> listConfig;
    // The capping table: levels and the interstitial occasions required from them on.
    static inline std::vector<int> listLevelAd;
    static inline std::vector<int> levelCapping;

    // A table's members as listed: the member name and the text of its value (a text value as
    // it stands, any other value as its JSON).
    using TableMembers = std::vector<std::pair<std::string, std::string>>;

    // Each rebuilds one table in listed order; a name that is not an integer stands for level
    // 1. Capping counts that are not integers become 3, times that are not numbers -1.
    static void SetLevelCappingAd(const TableMembers& members);
    static void SetLevelConfig(const TableMembers& members);
    static void SetTimeConfig(const TableMembers& members);
    // The board text ("time:columns:rows") of the last listed entry whose level is not above
    // `level`, or "" when none is.
    static std::string GetLevelConfig(int level);
    // The interstitial count required at curentLevel: the last listed entry whose level is not
    // above it, or 3.
    static int GetLevelCapping();
    // The time of the last listed entry whose level is below `level`, or -1. Nothing consults
    // the time table; the lookup is kept for when something does.
    static float GetLevelTime(int level);

    // Whether an interstitial may be asked for now: enough occasions since the last one and
    // enough real time since pacing restarted (TypeCheckAd 0: both; otherwise either).
    static bool CheckCanShowInter();

    // The start-up step, once per process: starts the remote fetch, measures the screen, wakes
    // the social SDK, schedules the reminders afresh and starts the interstitial clock.
    static void Init();
    // screenH = twice the main camera's half-height; screenW follows the screen's aspect.
    static void getScreenSize();
    // Whether the device reaches the internet through a local network; carrier data does not
    // count.
    static bool HasNetwork();
    // The reminder hours of a "24:72:120" text: parts that are not whole hours from 1 to 8760
    // are left out, each with a log line.
    static std::vector<int> ReminderHours(std::string_view text);
    // Lends `sender` to the contexts of `engine` for as long as the registration lives.
    [[nodiscard]] static engine::Registration LendReminders(engine::Engine& engine,
                                                            ReminderSender& sender);

    // The game's rewarded-video entry point. Without a local-network connection, or with no
    // video ready, the player gets a notice and nothing is shown; otherwise the video plays,
    // the native area of the current popup hides, and `callBack` runs only when the video was
    // watched to the end (HandleVideoReward).
    static void PlayVideoAd(std::function<void()> callBack, const std::string& reason);
    // The result of a video started by PlayVideoAd: the reward, or a notice; then the current
    // native popup shows its area again.
    static void HandleVideoReward(ShowResult obj);
    // Waits `time` real seconds (the game's time scale does not slow it), then runs `callback`
    // when set. Start it on the component it belongs to: it is dropped with that component.
    static engine::Routine IECallback(float time, std::function<void()> callback);
    // The current native popup's ShowNative / HideNative, when one is set and its object is
    // active in the hierarchy.
    static void ShowCurrentNative();
    static void HideCurrentNative();
    // Lends `player` to the contexts of `engine` for as long as the registration lives.
    [[nodiscard]] static engine::Registration LendVideoPlayer(engine::Engine& engine,
                                                              RewardedVideoPlayer& player);
    // Lends `notices` the same way; without one, a notice is only written to the log.
    [[nodiscard]] static engine::Registration LendNotices(engine::Engine& engine,
                                                          NoticeBoard& notices);
    // Shows a notice through the lent board.
    static void ShowNotice(const std::string& title, const std::string& message,
                           const std::string& label);

    static void ResetStatics();
};

}  // namespace lumora
