#include "ads/ad_controller.h"

#include <utility>

#include "ads/deferred_result.h"
#include "ads/google_ads.h"
#include "ads/orvex_ads.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/platform_services.h"
#include "settings/data_manager.h"

namespace lumora {

void AdController::OnCreate() {
    if (!RegisterInstance()) {
        GetEngine().Destroy(*this);
        return;
    }
    _lentToContext = Context::LendVideoPlayer(GetEngine(), *this);
    // The second network fills its placements only once initialised, which takes a load's
    // time: started on first use, the first video it stands in for would never be ready.
    (void)OrvexAds::Instance(GetEngine());
}

void AdController::Analytics(const std::string& name) const {
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (services != nullptr && services->analytics) services->analytics->Report(name);
}

void AdController::ShowBanner() {
    GoogleAds::Instance(GetEngine()).ShowBanner();
}

void AdController::HideBanner() {
    GoogleAds::Instance(GetEngine()).HideBanner();
}

engine::Registration AdController::HoldBannerWhile(std::function<bool()> held) {
    return GoogleAds::Instance(GetEngine()).HoldBannerWhile(std::move(held));
}

void AdController::LoadAd() {
    GoogleAds& ads = GoogleAds::Instance(GetEngine());
    ads.RequestInterstitialAds();
    ads.RequestRewardBasedVideo();
    ads.RequestNativeAd();
}

void AdController::StartFirstLoads() {
    StartCoroutine(IEFirstLoads());
}

engine::Routine AdController::IEFirstLoads() {
    const engine::BackgroundWork::Ticket wait = GetEngine().Background().Begin("ad-load");
    co_await engine::WaitForSecondsRealtime(1);
    LoadAd();
    GoogleAds::Instance(GetEngine()).ShowBanner();
}

bool AdController::CheckInterstitial() const {
    if (GoogleAds::Instance(GetEngine()).IsLoadInterstitialLoad()) return true;
    return OrvexAds::Instance(GetEngine()).CheckVideoReady();
}

bool AdController::CheckVideoRewardReady() const {
    if (GoogleAds::Instance(GetEngine()).isVideoRewardReady()) return true;
    return OrvexAds::Instance(GetEngine()).CheckVideoRewardReady();
}

void AdController::ShowInterstitial(const std::string& reason, std::function<void()> callback) {
    if (DataManager::ShowAd() == 0 || DataManager::RemoveAd() == 1) return;
    const float now = GetEngine().Time().RealtimeSinceStartup();
    if (now - Context::timeStartAds < DataManager::TimeCappingAd()) return;
    if (DataManager::CheckShowAd() == 0) return;
    // An interstitial asked for after a delay (the game over's, the level complete's) may come
    // due once the window has lost focus: nobody would see it, so it is not shown.
    if (!GetEngine().Focused()) return;
    callbackInterstitialCompleted = std::move(callback);
    engine::Handle<AdController> self = this;
    auto closed = [self] {
        if (self) self->CallBackInterstitialClose();
    };
    // Reported, and the capping clock restarted from this request, only once a creative is
    // really up: one that fails to show leaves the next pacing point free to try again.
    auto shown = [self, reason, now] {
        if (!self) return;
        self->Analytics("Show_Interstitial_" + reason);
        Context::timeStartAds = now;
    };
    GoogleAds& ads = GoogleAds::Instance(GetEngine());
    if (ads.IsLoadInterstitialLoad()) {
        ads.ShowInterstitialAds(closed, shown);
        return;
    }
    OrvexAds& second = OrvexAds::Instance(GetEngine());
    if (second.CheckVideoReady()) second.ShowVideoAds(closed, shown);
}

void AdController::CallBackInterstitialClose() {
    // Runs a copy, because the completion may request another interstitial and so replace the
    // member while it is still executing.
    if (std::function<void()> completed = callbackInterstitialCompleted) completed();
}

void AdController::ShowVideoReward(const std::string& reason,
                                   std::function<void(ShowResult)> callBack) {
    GoogleAds& ads = GoogleAds::Instance(GetEngine());
    ads.HideBanner();
    Analytics("Show_Video_" + reason);
    if (ads.isVideoRewardReady()) {
        ads.ShowRewardBasedVideo(std::move(callBack));
        return;
    }
    OrvexAds& second = OrvexAds::Instance(GetEngine());
    if (second.CheckVideoRewardReady()) {
        second.ShowVideoRewardAd(std::move(callBack));
        return;
    }
    // Readiness went between the caller's check and this show.
    engine::Log::Info("No rewarded video to show");
    // Both branches that move callBack away have returned by now, so it is still intact here.
    StartCoroutine(ReportAtEndOfFrame(std::move(callBack), ShowResult::Failed));
}

}  // namespace lumora
