/*
 * Holds the shared game state and the decisions taken on it: which entry of a level table applies,
 * when an interstitial is due, and how a rewarded video runs from request to reward. The state is
 * static, while the video player, reminder sender and notice board are found through slots in the
 * bound engine's state, so each use copes with a missing engine or an empty slot. Init restarts
 * the interstitial clock that CheckCanShowInter reads. PlayVideoAd stores the callback and reason,
 * and HandleVideoReward picks them up when the video ends.
 */
#include "settings/context.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/scene_object.h"
#include "engine/statics.h"
#include "platform/platform_services.h"
#include "settings/data_manager.h"
#include "settings/engine_binding.h"
#include "settings/remote_config_controller.h"

namespace lumora {
namespace {

const engine::Statics::Registrar kRegistrar{&Context::ResetStatics};

using VideoPlayerSlot = engine::RegistrationSlot<RewardedVideoPlayer>;
using ReminderSlot = engine::RegistrationSlot<ReminderSender>;
using NoticeSlot = engine::RegistrationSlot<NoticeBoard>;

int ParseIntOr(std::string_view text, int fallback) {
    return engine::ParseInt<int>(text).value_or(fallback);
}

// A year of hours: a reminder further out than that is a typo, not a plan.
constexpr int kMaxReminderHours = 8760;

}  // namespace

// The two lists are parallel: index i in both is one entry, so they are cleared and filled
// together. Members ("5", "4") and ("x", "2") give levels 5, 1 and counts 4, 2.
void Context::SetLevelCappingAd(const TableMembers& members) {
    listLevelAd.clear();
    levelCapping.clear();
    for (const auto& [name, text] : members) {
        listLevelAd.push_back(ParseIntOr(name, 1));
        levelCapping.push_back(ParseIntOr(text, 3));
        engine::Log::Info(
            engine::Str("Capping level: ", listLevelAd.back(), ":", levelCapping.back()));
    }
}

// The board text is kept unparsed; only the level name is converted, so a malformed text passes
// through to whoever calls GetLevelConfig.
void Context::SetLevelConfig(const TableMembers& members) {
    listLevelConfig.clear();
    listConfig.clear();
    for (const auto& [name, text] : members) {
        listLevelConfig.push_back(ParseIntOr(name, 1));
        listConfig.push_back(text);
        engine::Log::Info(engine::Str(listLevelConfig.back(), ":", text));
    }
}

void Context::SetTimeConfig(const TableMembers& members) {
    listLevel.clear();
    listTime.clear();
    for (const auto& [name, text] : members) {
        listLevel.push_back(ParseIntOr(name, 1));
        // The -1 for an unreadable time is also what GetLevelTime returns when no entry matches,
        // so a caller cannot tell the two apart.
        listTime.push_back(engine::ParseFloat(text).value_or(-1.0f));
    }
}

float Context::GetLevelTime(int level) {
    for (std::size_t i = listLevel.size(); i-- > 0;)
        if (listLevel[i] < level && i < listTime.size()) return listTime[i];
    return -1;
}

// Only answers the question: neither the counter nor the clock changes here, so the caller has to
// restart them.
bool Context::CheckCanShowInter() {
    engine::Engine* e = EngineBinding::Bound();
    const float now = e != nullptr ? e->Time().RealtimeSinceStartup() : 0.0f;
    const float elapsed = now - timeStartAds;
    const int required = GetLevelCapping();
    const bool countReached = countShowInter >= required;
    const bool timeReached = elapsed >= DataManager::TimeCappingAd();
    // With 3 occasions required, 4 counted, and 10 of 30 seconds elapsed, type 0 refuses and any
    // other type allows.
    if (DataManager::TypeCheckAd() == 0) return countReached && timeReached;
    return countReached || timeReached;
}

bool Context::HasNetwork() {
    engine::Engine* e = EngineBinding::Bound();
    platform::PlatformServices* services = e != nullptr ? platform::FindServices(*e) : nullptr;
    if (services == nullptr || !services->network) return false;
    return services->network->Reach() == platform::Reachability::Lan;
}

std::vector<int> Context::ReminderHours(std::string_view text) {
    std::vector<int> hours;
    std::size_t start = 0;
    // The bound includes the end of the text, so an empty text or a trailing colon yields one last
    // empty part, which is checked like the others. For "24:72:" the parts start at 0, 3 and 6;
    // then start becomes 7 and the loop ends before substr could throw.
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = text.substr(start, end - start);
        const std::optional<int> h = engine::ParseInt<int>(part);
        if (h && *h >= 1 && *h <= kMaxReminderHours)
            hours.push_back(*h);
        else
            engine::Log::Warning(engine::Str("Reminder skipped, not an hour count from 1 to ",
                                             kMaxReminderHours, ": \"", part, "\""));
        start = end + 1;
    }
    return hours;
}

engine::Registration Context::LendReminders(engine::Engine& engine, ReminderSender& sender) {
    return engine.State().Get<ReminderSlot>().Register(sender);
}

std::string Context::GetLevelConfig(int level) {
    engine::Log::Info(engine::Str("Get Level Config: ", level));
    // Scans from the back, so listing order decides and not the highest level: with levels 1, 10,
    // 5 listed, level 12 gets the entry for 5. The size check guards against the two public lists
    // differing in length.
    for (std::size_t i = listLevelConfig.size(); i-- > 0;)
        if (listLevelConfig[i] <= level && i < listConfig.size()) return listConfig[i];
    return "";
}

int Context::GetLevelCapping() {
    for (std::size_t i = listLevelAd.size(); i-- > 0;)
        if (listLevelAd[i] <= curentLevel && i < levelCapping.size()) return levelCapping[i];
    return 3;
}

void Context::Init() {
    if (isInit) return;
    engine::Engine* e = EngineBinding::Bound();
    if (e == nullptr) {
        engine::Log::Error("Context::Init with no engine bound");
        return;
    }
    // Set only once an engine is bound, so a call made too early can be repeated, and set before
    // the steps below so that a nested call returns at once.
    isInit = true;
    RemoteConfigController::FetchData();
    getScreenSize();
    platform::PlatformServices* services = platform::FindServices(*e);
    if (services != nullptr && services->social) {
        platform::SocialSdk& social = *services->social;
        if (social.IsInitialized())
            social.ActivateApp();
        else
            // The bundle outlives every posted completion of its run.
            social.Init([&social] { social.ActivateApp(); });
    }
    // Cancelling comes before scheduling; the other way round would wipe out the reminders just
    // made.
    if (services != nullptr && services->notifications) services->notifications->CancelAll();
    const std::vector<int> hours = ReminderHours(DataManager::TimeLocalNoti());
    const ReminderSlot* slot = e->State().Find<ReminderSlot>();
    ReminderSender* reminders = slot != nullptr ? slot->Get() : nullptr;
    for (int h : hours) {
        // Tested for each hour so that every reminder left out gets its own log line; it also
        // keeps an empty range from reaching the random pick below.
        if (reminders == nullptr || reminders->MessageCount() <= 0) {
            engine::Log::Info(engine::Str("No reminder controller: no reminder in ", h, " hours"));
            continue;
        }
        reminders->SendMessage(e->LooksRandom().Range(0, reminders->MessageCount()), h);
    }
    timeStartAds = e->Time().RealtimeSinceStartup();
}

void Context::getScreenSize() {
    engine::Engine* bound = EngineBinding::Bound();
    if (bound == nullptr) {
        engine::Log::Error("Context::getScreenSize with no engine bound");
        return;
    }
    engine::Engine& e = *bound;
    const engine::Camera* camera = e.MainCamera();
    // Without a main camera the previous sizes stay as they are.
    if (camera == nullptr) return;
    screenH = camera->OrthographicSize() * 2;
    // A half-height of 5 on a 1080 by 1920 screen gives screenH 10 and screenW 10 * 1080 / 1920 =
    // 5.625.
    screenW = screenH * static_cast<float>(e.ScreenWidth()) / static_cast<float>(e.ScreenHeight());
}

// A static member added to Context needs a line here, or its value carries over into the next run
// after a reset. The lent services are not touched, as they live in the engine's state.
void Context::ResetStatics() {
    screenW = screenH = 0;
    isInit = false;
    timeStartGame = timeStartAds = 0;
    curentLevel = countLevelGift = countShowInter = 0;
    currentPopupNative = nullptr;
    callBackVideo = nullptr;
    videoReason.clear();
    listLevelConfig.clear();
    listConfig.clear();
    listLevelAd.clear();
    levelCapping.clear();
    listLevel.clear();
    listTime.clear();
}

engine::Registration Context::LendVideoPlayer(engine::Engine& engine, RewardedVideoPlayer& player) {
    return engine.State().Get<VideoPlayerSlot>().Register(player);
}

engine::Registration Context::LendNotices(engine::Engine& engine, NoticeBoard& notices) {
    return engine.State().Get<NoticeSlot>().Register(notices);
}

void Context::ShowNotice(const std::string& title, const std::string& message,
                         const std::string& label) {
    engine::Engine* e = EngineBinding::Bound();
    const NoticeSlot* slot = e != nullptr ? e->State().Find<NoticeSlot>() : nullptr;
    if (NoticeBoard* board = slot != nullptr ? slot->Get() : nullptr) {
        board->ShowNotice(title, message, label);
        return;
    }
    engine::Log::Warning(engine::Str("No notice board: ", title, ": ", message));
}

namespace {

// The handle is typed as a plain component, so the cast finds the popup interface at run time; a
// component without it gives null, and the show and hide calls then do nothing.
NativeAdPopup* ActiveNativePopup() {
    engine::Component* popup = Context::currentPopupNative.Get();
    if (popup == nullptr || !popup->Object().ActiveInHierarchy()) return nullptr;
    return dynamic_cast<NativeAdPopup*>(popup);
}

}  // namespace

void Context::ShowCurrentNative() {
    if (NativeAdPopup* popup = ActiveNativePopup()) popup->ShowNative();
}

void Context::HideCurrentNative() {
    if (NativeAdPopup* popup = ActiveNativePopup()) popup->HideNative();
}

void Context::PlayVideoAd(std::function<void()> callBack, const std::string& reason) {
    // Carrier data counts as no connection: videos are only offered over a local network.
    if (!HasNetwork()) {
        ShowNotice("Notice", "No internet connection. Connect and try again!", "OK");
        return;
    }
    engine::Engine* e = EngineBinding::Bound();
    const VideoPlayerSlot* slot = e != nullptr ? e->State().Find<VideoPlayerSlot>() : nullptr;
    RewardedVideoPlayer* player = slot != nullptr ? slot->Get() : nullptr;
    if (player == nullptr || !player->CheckVideoRewardReady()) {
        ShowNotice("Notice", "Video not available now. Wait a second and Try again!", "");
        return;
    }
    // Stored only after both checks pass, so a refused request leaves the earlier callback and
    // reason in place, and before the player is called, so the result handler finds them set.
    callBackVideo = std::move(callBack);
    videoReason = reason;
    player->ShowVideoReward(reason, &Context::HandleVideoReward);
    HideCurrentNative();
}

void Context::HandleVideoReward(ShowResult obj) {
    // How each video ended, so the operator can tell videos watched from videos asked for.
    engine::Engine* e = EngineBinding::Bound();
    // Reported before the switch, because a reward that starts another video overwrites
    // videoReason.
    if (platform::PlatformServices* services = e != nullptr ? platform::FindServices(*e) : nullptr;
        services != nullptr && services->analytics)
        services->analytics->Report(platform::AnalyticsEvent{
            kVideoEndEvent,
            {{"reason", videoReason}, {"result", std::string(ShowResultName(obj))}}});
    switch (obj) {
        case ShowResult::Finished:
            engine::Log::Info("End of video");
            // A copy: the reward may start the next video, which replaces the slot.
            if (std::function<void()> reward = callBackVideo) reward();
            break;
        case ShowResult::Skipped:
            ShowNotice("NOtice", "you have to watch until ending video", "OK");
            break;
        case ShowResult::Failed:
            ShowNotice("Error", "Watching ad failed. Try again!", "OK");
            break;
    }
    // Reached after every outcome, undoing the hide from PlayVideoAd. The popup is looked up
    // again, so it is the one current after the reward has run.
    ShowCurrentNative();
}

// Both parameters are taken by value so the suspended routine owns them; references could dangle
// by the time the wait ends.
engine::Routine Context::IECallback(float time, std::function<void()> callback) {
    co_await engine::WaitForSecondsRealtime(time);
    if (callback) callback();
}

// These strings go out as the "result" parameter of the video-end event, so changing one changes
// the reported data.
const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    return "Failed";
}

}  // namespace lumora
