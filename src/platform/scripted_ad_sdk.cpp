/*
 * Answers the core's questions about each load and show from settings made beforehand, and lets a
 * test close, reward and tap creatives by hand. Fill settings last until changed, while the
 * next-show, next-video and next-native settings are taken with std::exchange, so reading one also
 * puts it back to its default. Banner queries look at the last banner made at a position.
 */
#include "platform/scripted_ad_sdk.h"

#include <algorithm>
#include <utility>

#include "platform/test_native_ad.h"

namespace platform {

ScriptedAdSdk::ScriptedAdSdk(engine::MainThreadPoster post) : AdSdkCore(std::move(post), {}) {}

// A format without an entry fills, so the map holds only what SetFill was told.
AdLoadOutcome ScriptedAdSdk::DecideLoad(AdFormat format) {
    auto it = _fills.find(format);
    return {.fills = it == _fills.end() || it->second};
}

// A position's own entry wins in both directions: with Banner set to false and Top to true, Top
// fills and Bottom falls through to the format's answer.
AdLoadOutcome ScriptedAdSdk::DecideBannerLoad(BannerPosition position) {
    auto it = _bannerFills.find(position);
    if (it != _bannerFills.end()) return {.fills = it->second};
    return DecideLoad(AdFormat::Banner);
}

std::optional<std::string> ScriptedAdSdk::RefuseShow(const UnitPtr&) {
    if (std::exchange(_nextShowFails, false)) return "Ad failed to show";
    return std::nullopt;
}

std::shared_ptr<NativeAd> ScriptedAdSdk::MakeNativeAd(const std::string&, int serial) {
    if (_nextNativeAd) return std::exchange(_nextNativeAd, nullptr);
    // Named pictures without files: the driver draws nothing.
    auto picture = [](const char* name) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        return std::shared_ptr<const engine::Sprite>(std::move(sprite));
    };
    TestNativeAd::Content content;
    content.icon = picture("test-ad-icon");
    content.adChoices = picture("test-ad-choices");
    content.images = {picture("test-ad-image")};
    content.headline = "Test ad " + std::to_string(serial);
    content.callToAction = "Install";
    content.advertiser = "Test advertiser";
    return std::make_shared<TestNativeAd>(std::move(content));
}

// The flag is taken before _autoClose is looked at, so a show uses it up even when automatic
// closing is off.
void ScriptedAdSdk::Opened(const UnitPtr&) {
    const bool stays = std::exchange(_nextShowStays, false);
    if (_autoClose && !stays) CloseCreative();
}

void ScriptedAdSdk::SetFill(AdFormat format, bool fills) {
    _fills[format] = fills;
}

void ScriptedAdSdk::SetBannerFill(BannerPosition position, bool fills) {
    _bannerFills[position] = fills;
}

bool ScriptedAdSdk::BannerExists(BannerPosition position) const {
    auto unit = LastBanner(position);
    return unit && !unit->destroyed;
}

bool ScriptedAdSdk::BannerLoaded(BannerPosition position) const {
    auto unit = LastBanner(position);
    return unit && !unit->destroyed && unit->loaded;
}

bool ScriptedAdSdk::BannerVisible(BannerPosition position) const {
    auto unit = LastBanner(position);
    return unit && !unit->destroyed && unit->loaded && unit->shown;
}

int ScriptedAdSdk::BannerRequestCount(BannerPosition position) const {
    return static_cast<int>(
        std::count_if(Requests().begin(), Requests().end(),
                      [position](const Request& r) { return r.position == position; }));
}

void ScriptedAdSdk::SetAutoClose(bool autoClose) {
    _autoClose = autoClose;
}

void ScriptedAdSdk::SetNextVideoRewarded(bool rewarded) {
    _nextVideoRewarded = rewarded;
}

bool ScriptedAdSdk::CloseCreative() {
    if (!OnScreenUnit()) return false;
    // The format test comes first so that closing an interstitial leaves the setting for the next
    // video. After SetNextVideoRewarded(false) one video closes unrewarded and the exchange
    // restores true. Reward precedes Close, which puts the rewarded event ahead of closed.
    if (OnScreenUnit()->format == AdFormat::RewardedVideo &&
        std::exchange(_nextVideoRewarded, true))
        Reward({"coins", 1});
    return Close();
}

bool ScriptedAdSdk::LeaveApplication(AdFormat format) {
    if (format == AdFormat::Banner) {
        const auto banners = ShowingBanners();
        if (banners.empty()) return false;
        PressBanner(banners.front());
        return true;
    }
    if (!OnScreenUnit() || OnScreenUnit()->format != format) return false;
    // Qualified because this class's own overload, taking a format, hides the base method.
    AdSdkCore::LeaveApplication(OnScreenUnit());
    return true;
}

}  // namespace platform
