/*
 * Runs each ad format as a loop of request, event and reload. A request method checks the
 * settings, looks up the SDK, hands it listener lambdas and starts a load; lambdas that need the
 * adapter reach it through a handle and check that it still exists. A failed load can start a
 * routine that waits in real seconds and then requests again, while a closed interstitial or video
 * asks for its successor directly. Banners are created by their first show, but an interstitial or
 * video must be requested beforehand. Both video slots run through the same code by way of member
 * pointers.
 */
#include "ads/google_ads.h"

#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/platform_services.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

// Gates banners and native ads. Interstitials and rewarded videos test ShowAd alone, so with
// ShowAd 1 and RemoveAd 1 they are still requested.
bool AdsOff() {
    return DataManager::ShowAd() == 0 || DataManager::RemoveAd() == 1;
}

}  // namespace

// Each slot is a table of member pointers, so RequestVideo, ShowVideo and the video routines are
// written once and reach the right fields with this->*slot.field. The tables are static, which
// lets listeners and waiting routines keep a pointer or reference to one.
const GoogleAds::VideoSlot GoogleAds::kSlot1{
    &GoogleAds::rewardBasedVideo, &GoogleAds::isRequestVideo, &GoogleAds::callBackRewardVideo,
    &GoogleAds::isReceiveReward, &GoogleAds::_showing};
const GoogleAds::VideoSlot GoogleAds::kSlot2{
    &GoogleAds::rewardBasedVideo2, &GoogleAds::isRequestVideo2, &GoogleAds::callBackRewardVideo2,
    &GoogleAds::isReceiveReward2, &GoogleAds::_showing2};

// Looked up again at each use and not cached. Null means the run has no ad SDK, and each caller
// then returns without doing anything.
platform::AdSdk* GoogleAds::Sdk() const {
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    return services != nullptr ? services->ads.get() : nullptr;
}

void GoogleAds::Analytics(const std::string& name) const {
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (services != nullptr && services->analytics) services->analytics->Report(name);
}

void GoogleAds::OnDestroy() {
    // The shared instance outlives this adapter: its listeners must not call into it.
    if (rewardBasedVideo != nullptr) rewardBasedVideo->RemoveListener(_videoListener);
    // A slot that was never requested still has a null pointer and has no listener to remove.
    if (rewardBasedVideo2 != nullptr) rewardBasedVideo2->RemoveListener(_videoListener2);
}

platform::AdRequest GoogleAds::CreateAdRequest() const {
    platform::AdRequest request;
    request.childDirected = DataManager::AdChildren() != 0;
    return request;
}

// --- Banners ---

platform::AdListener GoogleAds::BannerListener(bool ingame) {
    // The SDK may report an event after this adapter is destroyed, so the lambdas hold a handle
    // and test it before touching any member.
    engine::Handle<GoogleAds> self = this;
    platform::AdListener l;
    l.loaded = [self, ingame] {
        engine::Log::Info("HandleAdLoaded event received");
        // A loaded bottom banner leaves both the flag and the reload counter alone; only the
        // in-game banner's load changes them here.
        if (!self || !ingame) return;
        self->IsShowBanner = true;
        self->numberRequestAd = 0;
    };
    l.failedToLoad = [self, ingame](const std::string& message) {
        engine::Log::Info("HandleFailedToReceiveAd event received with message: " + message);
        if (!self || ingame) return;
        // The counter goes up once per reload, so failures that find it at 0 to 4 start five
        // reloads and the sixth failure finds 5 and stops. Creating the in-game banner sets the
        // position to Top, which also ends the bottom banner's reloads.
        if (self->numberRequestAd <= 4 && self->currentAdPos == platform::BannerPosition::Bottom)
            self->StartCoroutine(self->IERequestBanner());
    };
    l.opening = [self] {
        engine::Log::Info("HandleAdOpened event received");
        if (self) self->IsShowBanner = true;
    };
    l.closed = [] { engine::Log::Info("HandleAdClosed event received"); };
    l.leftApplication = [self, ingame] {
        engine::Log::Info("HandleAdLeftApplication event received");
        if (self)
            self->Analytics(std::string(ingame ? "ClickBannerAdIngame_" : "ClickBannerAd_") +
                            kSceneName);
    };
    return l;
}

// The in-game banner is hidden first, even during a hold, so the two are not on screen together. A
// banner that already exists is shown again without a new request. On the creating path
// IsShowBanner stays as it was, because nothing is loaded yet.
void GoogleAds::ShowBanner() {
    if (AdsOff()) return;
    if (bannerViewIngame) bannerViewIngame->Hide();
    const bool held = BannerHeld();
    if (bannerView) {
        if (held) return;
        bannerView->Show();
        IsShowBanner = true;
        return;
    }
    platform::AdSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    // Written just when a banner is created, not when an existing one is shown again. The failure
    // handler reads it to decide whether to reload.
    currentAdPos = platform::BannerPosition::Bottom;
    bannerView = sdk->CreateBanner(DataManager::AdmobBanner(), platform::BannerSize::SmartBanner,
                                   platform::BannerPosition::Bottom, BannerListener(false));
    if (!bannerView) return;
    // A banner shows by itself once loaded; a held one loads out of sight, ready for later.
    if (held) bannerView->Hide();
    bannerView->Load(CreateAdRequest());
}

// Works like ShowBanner with the roles swapped. The settings are checked before the bottom banner
// is hidden, so with ShowBannerIngame 0 the bottom banner stays as it is.
void GoogleAds::ShowBannerIngame() {
    if (AdsOff() || DataManager::ShowBannerIngame() == 0) return;
    if (bannerView) bannerView->Hide();
    const bool held = BannerHeld();
    if (bannerViewIngame) {
        if (held) return;
        bannerViewIngame->Show();
        IsShowBanner = true;
        return;
    }
    platform::AdSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    currentAdPos = platform::BannerPosition::Top;
    bannerViewIngame =
        sdk->CreateBanner(DataManager::AdmobBannerIngame(), platform::BannerSize::Standard,
                          platform::BannerPosition::Top, BannerListener(true));
    if (!bannerViewIngame) return;
    if (held) bannerViewIngame->Hide();
    bannerViewIngame->Load(CreateAdRequest());
}

// The predicate sits in a shared box that marks this particular hold. A new hold replaces the box,
// and the routine of the earlier one notices that and ends.
engine::Registration GoogleAds::HoldBannerWhile(std::function<bool()> held) {
    _bannerHold = std::make_shared<std::function<bool()>>(std::move(held));
    _bannerWasHeld = false;
    StartCoroutine(IEHoldBanner());
    std::weak_ptr<std::function<bool()>> lent = _bannerHold;
    // Releasing empties the predicate inside the box and leaves _bannerHold in place. The weak
    // pointer makes a late release do nothing once the adapter is gone or a newer hold has
    // replaced the box, so an old Registration cannot end a newer hold.
    return engine::Registration([lent] {
        if (auto hold = lent.lock()) *hold = nullptr;
    });
}

// Tests in turn for no hold at all, a hold already released, and the predicate's own answer.
// Calling an empty std::function would throw, so the order matters.
bool GoogleAds::BannerHeld() const {
    return _bannerHold && *_bannerHold && (*_bannerHold)();
}

engine::Routine GoogleAds::IEHoldBanner() {
    // At the end of the frame, after the tweens whose completions start play (a revive, a
    // closed panel) and the popups that show the banner as they close: a hold that began
    // anywhere in the frame hides the banner before the frame is shown.
    const std::weak_ptr<std::function<bool()>> mine = _bannerHold;
    // The weak pointer keeps this routine from prolonging the life of its own box. Once
    // HoldBannerWhile stores another box the comparison fails, which leaves one routine watching
    // the current hold.
    while (!mine.expired() && mine.lock() == _bannerHold) {
        co_await engine::WaitForEndOfFrame();
        const bool held = BannerHeld();
        // Acts on the change from free to held. For frames that read free, held, held, free it
        // hides once, in the second; during the hold the show methods themselves refuse.
        if (held && !_bannerWasHeld) HideBanner();
        _bannerWasHeld = held;
    }
}

// Both banner objects are kept, so a later show needs no new load.
void GoogleAds::HideBanner() {
    IsShowBanner = false;
    if (bannerView) bannerView->Hide();
    if (bannerViewIngame) bannerViewIngame->Hide();
}

void GoogleAds::DestroyBanner() {
    IsShowBanner = false;
    if (bannerView) bannerView->Destroy();
    if (bannerViewIngame) bannerViewIngame->Destroy();
}

// The reload routines of all formats use the same work name, so this is a total over banners,
// interstitials, videos and the native ad.
int GoogleAds::PendingReloads() const {
    return static_cast<int>(GetEngine().Background().Count(kReloadWork));
}

engine::Routine GoogleAds::IERequestBanner() {
    const engine::BackgroundWork::Ticket reload = GetEngine().Background().Begin(kReloadWork);
    ++numberRequestAd;
    // ShowBanner creates and loads a banner only when this pointer is empty, so the failed one has
    // to be dropped for the retry to send a request. If someone calls ShowBanner during the wait,
    // that call creates the banner and the one after the wait merely shows it.
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
    co_await engine::WaitForSecondsRealtime(15);
    reload.Done();
    // A new banner even when the game hid the banner meanwhile.
    ShowBanner();
}

// --- Interstitial ---

void GoogleAds::RequestInterstitialAds() {
    if (DataManager::ShowAd() == 0) return;
    platform::AdSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    engine::Handle<GoogleAds> self = this;
    platform::AdListener l;
    l.loaded = [] { engine::Log::Info("HandleInterstitialLoaded event received"); };
    l.failedToLoad = [self](const std::string& message) {
        engine::Log::Info("HandleInterstitialFailedToLoad event received with message: " + message);
        if (self) self->StartCoroutine(self->IERequestFullBanner());
    };
    l.opening = [self] {
        engine::Log::Info("HandleInterstitialOpened event received");
        if (!self) return;
        // The exchange empties the member before the callback runs, so it runs once at most and
        // may itself store a new one.
        if (std::function<void()> opened = std::exchange(self->_interstitialOpened, nullptr))
            opened();
        self->HideBanner();
        self->Analytics(std::string("ShowFullBanner_") + kSceneName);
    };
    l.closed = [self] {
        engine::Log::Info("HandleInterstitialClosed event received");
        if (!self) return;
        if (self->interstitial) self->interstitial->Destroy();
        self->interstitial.reset();
        // The successor is requested before the close callback runs, so its load is already under
        // way when the game continues.
        self->RequestInterstitialAds();
        // A copy: the callback may ask for the next interstitial, which replaces the slot.
        if (std::function<void()> closed = self->callbackInterstitialClosed) closed();
    };
    l.leftApplication = [self] {
        engine::Log::Info("HandleInterstitialLeftApplication event received");
        if (self) self->Analytics(std::string("ClickFullBannerAd_") + kSceneName);
    };
    l.failedToShow = [self](const std::string& message) {
        engine::Log::Info("HandleInterstitialFailedToShow event received with message: " + message);
        // The close callback does not run for an interstitial that never showed; a fresh one
        // is loaded for the next pacing point.
        if (!self) return;
        // Without this, the callback of the failed show would run when a later interstitial opens.
        self->_interstitialOpened = nullptr;
        if (self->interstitial) self->interstitial->Destroy();
        self->interstitial.reset();
        self->RequestInterstitialAds();
    };
    // The earlier interstitial is dropped with its events, so a late event of it can never
    // run the close callback of this one.
    interstitial = sdk->CreateInterstitial(DataManager::AdmobFullBanner(), std::move(l));
    if (interstitial) interstitial->Load(CreateAdRequest());
}

void GoogleAds::ShowInterstitialAds(std::function<void()> callback, std::function<void()> opened) {
    callbackInterstitialClosed = std::move(callback);
    if (!IsLoadInterstitialLoad()) return;
    // Stored only after the load check, so a refused show leaves nothing behind for a later
    // interstitial, and before Show, so it is in place however early the opening event comes.
    _interstitialOpened = std::move(opened);
    interstitial->Show();
}

bool GoogleAds::IsLoadInterstitialLoad() const {
    return interstitial && interstitial->IsLoaded();
}

// Unlike the bottom banner's reloads these have no limit: while loads keep failing, another
// request follows each 15 s wait. The slot is empty during the wait, so IsLoadInterstitialLoad
// answers false.
engine::Routine GoogleAds::IERequestFullBanner() {
    const engine::BackgroundWork::Ticket reload = GetEngine().Background().Begin(kReloadWork);
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    co_await engine::WaitForSecondsRealtime(15);
    reload.Done();
    RequestInterstitialAds();
}

// --- Rewarded video ---

void GoogleAds::RequestRewardBasedVideo() {
    RequestVideo(kSlot1);
}

void GoogleAds::RequestRewardBasedVideo2() {
    RequestVideo(kSlot2);
}

bool GoogleAds::isVideoRewardReady() const {
    return VideoReady(kSlot1);
}

bool GoogleAds::isVideoRewardReady2() const {
    return VideoReady(kSlot2);
}

void GoogleAds::ShowRewardBasedVideo(std::function<void(ShowResult)> callBack) {
    ShowVideo(kSlot1, std::move(callBack));
}

void GoogleAds::ShowRewardBasedVideo2(std::function<void(ShowResult)> callBack) {
    ShowVideo(kSlot2, std::move(callBack));
}

// The pointer is null until the slot's first request, so a slot that was never requested counts as
// not ready even if the shared instance has a video loaded.
bool GoogleAds::VideoReady(const VideoSlot& slot) const {
    platform::RewardedVideoAd* video = this->*slot.video;
    return video != nullptr && video->IsLoaded();
}

void GoogleAds::RequestVideo(const VideoSlot& slot) {
    if (DataManager::ShowAd() == 0) return;
    platform::AdSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    // The listener is added on the slot's first request alone. Later requests skip to the load,
    // since a second listener on the shared instance would handle each event twice.
    if (!(this->*slot.isRequest)) {
        platform::RewardedVideoAd& video = sdk->RewardedVideo();
        this->*slot.video = &video;
        engine::Handle<GoogleAds> self = this;
        // Points at one of the static slot tables, so it stays valid for as long as the listener
        // exists.
        const VideoSlot* s = &slot;
        platform::AdListener l;
        l.loaded = [] { engine::Log::Info("HandleRewardBasedVideoLoaded event received"); };
        l.failedToLoad = [self, s](const std::string& message) {
            engine::Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " +
                              message);
            if (self) self->StartCoroutine(self->IEReloadVideo(*s, true));
        };
        l.opening = [] { engine::Log::Info("HandleRewardBasedVideoOpened event received"); };
        l.started = [] { engine::Log::Info("HandleRewardBasedVideoStarted event received"); };
        l.rewarded = [self, s](const platform::AdReward& reward) {
            engine::Log::Info(engine::Str("HandleRewardBasedVideoRewarded event received for ",
                                          reward.amount, " ", reward.type));
            if (self && (*self).*(s->showing)) (*self).*(s->isReceiveReward) = true;
        };
        l.closed = [self, s] {
            engine::Log::Info("HandleRewardBasedVideoClosed event received");
            if (!self || !((*self).*(s->showing))) return;
            (*self).*(s->showing) = false;
            self->StartCoroutine(self->IEVideoClosed(*s));
        };
        l.leftApplication = [] {
            engine::Log::Info("HandleRewardBasedVideoLeftApplication event received");
        };
        // A video that could not open after all still owes its caller a result, or a revive
        // offer would wait for ever.
        l.failedToShow = [self, s](const std::string& message) {
            engine::Log::Info("HandleRewardBasedVideoFailedToShow event received with message: " +
                              message);
            if (!self || !((*self).*(s->showing))) return;
            (*self).*(s->showing) = false;
            // Runs a copy, because the callback may start another show and so overwrite the stored
            // one. The showing flag is already cleared, so such a show can set it anew.
            if (auto callBack = (*self).*(s->callBack)) callBack(ShowResult::Failed);
            self->RequestVideo(*s);
        };
        (slot.video == kSlot1.video ? _videoListener : _videoListener2) =
            video.AddListener(std::move(l));
        this->*slot.isRequest = true;
    }
    (this->*slot.video)->Load(CreateAdRequest(), DataManager::AdmobVideo());
}

void GoogleAds::ShowVideo(const VideoSlot& slot, std::function<void(ShowResult)> callBack) {
    if (!VideoReady(slot)) {
        engine::Log::Info("Reward based video ad is not ready yet");
        if (callBack) callBack(ShowResult::Failed);
        return;
    }
    // Done after the readiness check, so a show that is refused leaves the banner on screen.
    HideBanner();
    this->*slot.callBack = std::move(callBack);
    // Only a reward event of this show may count: one left over from a video whose close never
    // came would otherwise pay for a video skipped now.
    this->*slot.isReceiveReward = false;
    // Set before Show because the close, reward and failed-to-show handlers ignore events while it
    // is false. An event raised from inside Show would otherwise be lost and the caller left
    // without a result.
    this->*slot.showing = true;
    (this->*slot.video)->Show();
}

engine::Routine GoogleAds::IEVideoClosed(const VideoSlot& slot) {
    // A reward event that arrives in the same frame as the close still counts.
    co_await engine::WaitForEndOfFrame();
    // A copy held by the routine: the callback may start the next show, which replaces the stored
    // function while this one is still running.
    const std::function<void(ShowResult)> callBack = this->*slot.callBack;
    if (this->*slot.isReceiveReward) {
        // Cleared before the callback, so one reward is paid once.
        this->*slot.isReceiveReward = false;
        if (callBack) callBack(ShowResult::Finished);
    } else if (callBack) {
        callBack(ShowResult::Skipped);
    }
    // The next video is requested after the caller has its result.
    RequestVideo(slot);
}

// The wait is read before the count goes up. The tenth counted reload therefore still waits 5 s
// and then raises timeRequest to 10, which the eleventh and later ones use. The test is for
// equality, so the increase happens once. Both slots share the counter and the wait.
engine::Routine GoogleAds::IEReloadVideo(const VideoSlot& slot, bool isCount) {
    const engine::BackgroundWork::Ticket reload = GetEngine().Background().Begin(kReloadWork);
    co_await engine::WaitForSecondsRealtime(timeRequest);
    reload.Done();
    if (isCount) {
        ++numberRequestVideo;
        if (numberRequestVideo == 10) timeRequest += 5;
    }
    RequestVideo(slot);
}

// --- Native ad ---

void GoogleAds::RequestNativeAd() {
    if (AdsOff()) return;
    // A second loader would start a second reload chain of its own on every failure: with
    // loads failing, each panel closed would add four requests a minute for the rest of the run.
    if (_nativeUnderWay) return;
    platform::AdSdk* sdk = Sdk();
    if (sdk == nullptr) return;
    engine::Handle<GoogleAds> self = this;
    platform::NativeAdListener l;
    l.loaded = [self](std::shared_ptr<platform::NativeAd> ad) {
        if (!self) return;
        // Cleared before the null check, so a load that brought no ad does not block the next
        // request.
        self->_nativeUnderWay = false;
        if (!ad) return;
        engine::Log::Info("HandleNativeAdLoaded event received");
        self->nativeAd = std::move(ad);
        self->isLoadNative = true;
    };
    l.failedToLoad = [self](const std::string& message) {
        engine::Log::Info("Native ad failed to load: " + message);
        // The under-way flag stays set here, so requests made during the reload wait are turned
        // away.
        if (self) self->StartCoroutine(self->IEReloadNative());
    };
    _nativeLoader = sdk->CreateNativeLoader(DataManager::NativeAd(), std::move(l));
    if (!_nativeLoader) return;
    // Set once a loader exists, since without one no event would ever clear it, and before Load,
    // so that a result reported from inside Load is not overwritten.
    _nativeUnderWay = true;
    // Native requests are never tagged.
    _nativeLoader->Load(platform::AdRequest{});
}

engine::Routine GoogleAds::IEReloadNative() {
    const engine::BackgroundWork::Ticket reload = GetEngine().Background().Begin(kReloadWork);
    // Withdraws the ad through the flag alone: GetNative still returns the earlier object, so
    // callers have to ask IsLoadNative first.
    isLoadNative = false;
    co_await engine::WaitForSecondsRealtime(15);
    reload.Done();
    // Must come before the request, which would otherwise stop at its own under-way check and end
    // the chain.
    _nativeUnderWay = false;
    RequestNativeAd();
}

}  // namespace lumora
