/*
 * Creates and loads three ad formats through the platform's SDK, and does nothing when no SDK is
 * available. The banner and the interstitial are owned here and replaced on each request, while
 * the rewarded video is the SDK's shared instance, to which this controller adds one listener.
 * Closing an interstitial, or a video shown from here, runs its callback and then requests the
 * next one.
 */
#include "ads/admob_controller.h"

#include "ads/game_services_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/platform_services.h"

namespace lumora {
namespace {

const AdsInfor& Ids() {
    // The static empty set lets both cases return a reference that stays valid after the call.
    static const AdsInfor kNone;
    return GameServicesManager::Instance ? GameServicesManager::Instance->AndroidAds : kNone;
}

}  // namespace

platform::AdSdk* AdmobController::Sdk() const {
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    return services != nullptr ? services->ads.get() : nullptr;
}

platform::AdRequest AdmobController::Request() {
    platform::AdRequest request;
    request.keywords.push_back("game");
    return request;
}

void AdmobController::OnStart() {
    // Without a settings object all three formats are loaded; with one, its flags decide.
    const GameServicesManager* settings = GameServicesManager::Instance.Get();
    if (settings == nullptr || settings->LoadBannerOnInit) RequestBanner();
    if (settings == nullptr || settings->LoadFullOnInit) RequestFull();
    if (settings == nullptr || settings->LoadVideoOnInit) RequestVideo();
}

void AdmobController::OnDestroy() {
    // The shared video instance is not owned here, so the listener has to be taken off it by hand.
    if (_video != nullptr) _video->RemoveListener(_videoListener);
}

void AdmobController::RequestBanner() {
    platform::AdSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    _banner = sdk->CreateBanner(Ids().AdmobBannerId, platform::BannerSize::SmartBanner,
                                platform::BannerPosition::Bottom, {});
    if (_banner) _banner->Load(Request());
}

void AdmobController::ShowBanner() {
    if (!_banner) RequestBanner();
    // Tested again because the request may have produced no banner.
    if (_banner) _banner->Show();
}

void AdmobController::HideBanner() {
    if (_banner) _banner->Hide();
}

void AdmobController::RequestFull() {
    platform::AdSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    engine::Handle<AdmobController> self = this;
    platform::AdListener l;
    l.closed = [self] {
        if (!self) return;
        if (self->OnFullClosed) self->OnFullClosed();
        self->RequestFull();
    };
    _full = sdk->CreateInterstitial(Ids().AdmobFullId, std::move(l));
    if (_full) _full->Load(Request());
}

void AdmobController::ShowFull() {
    if (_full && _full->IsLoaded()) _full->Show();
}

void AdmobController::RequestVideo() {
    platform::AdSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    // The listener is added on the first request only. Later requests, including the one made on
    // close, just load; adding another each time would answer one close several times.
    if (_video == nullptr) {
        _video = &sdk->RewardedVideo();
        engine::Handle<AdmobController> self = this;
        platform::AdListener l;
        l.rewarded = [self](const platform::AdReward&) {
            if (self && self->_videoShowing) self->_rewarded = true;
        };
        l.closed = [self] {
            if (!self || !self->_videoShowing) return;
            self->_videoShowing = false;
            // The exchange clears the reward as it reads it, so one reward runs the callback once,
            // and a video closed early runs none.
            if (std::exchange(self->_rewarded, false) && self->OnVideoClosed) self->OnVideoClosed();
            self->RequestVideo();
        };
        _videoListener = _video->AddListener(std::move(l));
    }
    _video->Load(Request(), Ids().AdmobVideoId);
}

void AdmobController::ShowVideo() {
    if (_video == nullptr || !_video->IsLoaded()) {
        engine::Log::Info("Debug menu: no video loaded");
        return;
    }
    // Both flags are set before Show because the listener ignores events while _videoShowing is
    // false, and a reward left from earlier must not count.
    _videoShowing = true;
    _rewarded = false;
    _video->Show();
}

}  // namespace lumora
