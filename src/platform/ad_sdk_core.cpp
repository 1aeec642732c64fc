/*
 * Keeps each ad object as a shared record of flags and listeners, and drives all of them through
 * one shared State. The objects handed out are thin wrappers that forward Load, Show and Destroy
 * to that State, which asks the owning SDK's hooks how a load ends and tells them what opened,
 * ended or started showing. Load results come from a timer and are delivered directly, while show,
 * close, reward and press events are posted to the main-thread queue. Full-screen creatives share
 * a single slot, so a second one cannot open until the first is closed or destroyed.
 */
#include "platform/ad_sdk_core.h"

#include <algorithm>
#include <utility>

namespace platform {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::RewardedVideo:
            return "rewarded";
        case AdFormat::Native:
            return "native";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "banner";
}

namespace {

using Unit = AdSdkCore::Unit;
using UnitPtr = AdSdkCore::UnitPtr;

// Calls `event` on every listener of `unit` now, unless the unit is destroyed. A copy of the
// listeners is walked, as a handler may add or remove listeners.
template <class Event>
void Deliver(const UnitPtr& unit, const Event& event) {
    // Tested at delivery, not at posting, so an event queued before Destroy is dropped when its
    // turn comes.
    if (unit->destroyed) return;
    const auto listeners = unit->listeners;
    for (const auto& [id, listener] : listeners) event(listener);
}

// False for any format but a banner, which lets ChangeBanner run on full-screen units without
// calling the banner hook. A banner hidden before its load ends stays false here even once
// `loaded` is set.
bool Showing(const Unit& unit) {
    return unit.format == AdFormat::Banner && !unit.destroyed && unit.loaded && unit.shown;
}

}  // namespace

// Held by shared pointer from the SDK and from each ad object, so an object that outlives the SDK
// can still be called and destroyed; a null `owner` then turns its loads and full-screen shows
// into no-ops.
struct AdSdkCore::State {
    AdSdkCore* owner = nullptr;  // null once the SDK is gone
    // Weak, because a shared pointer to itself would keep the State alive for ever.
    std::weak_ptr<State> self;
    engine::MainThreadPoster post;
    std::vector<Request> requests;
    std::map<AdFormat, int> shows;
    // Null while nothing covers the screen. Holding the unit here blocks further full-screen shows
    // until Close or Destroy clears it.
    UnitPtr onScreen;
    bool onScreenRewarded = false;
    // Weak and in order of creation: listing a banner here does not keep it alive, and readers
    // must lock each entry.
    std::vector<std::weak_ptr<Unit>> banners;
    std::unique_ptr<RealTimeTimers> timers;

    // Delivers `event` to `unit`'s listeners at the next drain.
    template <class Event>
    void Emit(const UnitPtr& unit, Event event) {
        post.Post([unit, event = std::move(event)] { Deliver(unit, event); });
    }

    // Work may capture the State as a bare `this`: the lock keeps the State alive while it runs,
    // and the owner test drops it once the SDK is gone, even if an ad object still holds the
    // State.
    void After(double seconds, std::function<void()> work) {
        timers->After(seconds, [weak = self, work = std::move(work)] {
            if (auto s = weak.lock(); s && s->owner) work();
        });
    }

    // Runs `change` on a banner and tells the owner when that starts or stops it showing.
    template <class Change>
    void ChangeBanner(const UnitPtr& unit, Change change) {
        // Compares the state on both sides of the change, so repeats are silent: Show on a loaded,
        // hidden banner goes false to true and calls the hook once, and a second Show goes true to
        // true and calls nothing.
        const bool before = Showing(*unit);
        change();
        const bool after = Showing(*unit);
        if (before != after && owner != nullptr) owner->BannerShowing(unit, after);
    }

    void Load(const UnitPtr& unit, const AdRequest& request) {
        if (unit->destroyed || owner == nullptr) return;
        const bool banner = unit->format == AdFormat::Banner;
        // Recorded before the outcome is decided, so a hook that reads RequestCount already finds
        // this load included.
        requests.push_back({unit->format, unit->adUnitId, request.childDirected,
                            banner ? std::optional(unit->position) : std::nullopt});
        const AdLoadOutcome outcome =
            banner ? owner->DecideBannerLoad(unit->position) : owner->DecideLoad(unit->format);
        // Loaded when the event arrives, as after a network round trip.
        After(outcome.latency, [this, unit, outcome] {
            // Checked again because the object may have been destroyed during the latency.
            if (unit->destroyed) return;
            if (!outcome.fills) {
                Deliver(unit, [&](const AdListener& l) {
                    if (l.failedToLoad) l.failedToLoad(outcome.message);
                });
                return;
            }
            // The flag is set, and the banner hook told, before the listeners hear, so a `loaded`
            // handler that calls IsLoaded or Show finds the ad ready.
            ChangeBanner(unit, [&] { unit->loaded = true; });
            Deliver(unit, [](const AdListener& l) {
                if (l.loaded) l.loaded();
            });
        });
    }

    void LoadNative(const std::string& adUnitId, const std::shared_ptr<NativeAdListener>& listener,
                    const AdRequest& request) {
        if (owner == nullptr) return;
        requests.push_back({AdFormat::Native, adUnitId, request.childDirected});
        const AdLoadOutcome outcome = owner->DecideLoad(AdFormat::Native);
        // Read after the request was recorded, so the first native load gets 1. Failed loads count
        // too: if the second does not fill, the third still gets 3.
        const int serial = owner->RequestCount(AdFormat::Native);
        After(outcome.latency, [this, listener, outcome, serial, adUnitId] {
            if (outcome.fills && listener->loaded)
                listener->loaded(owner->MakeNativeAd(adUnitId, serial));
            if (!outcome.fills && listener->failedToLoad) listener->failedToLoad(outcome.message);
        });
    }

    void ShowFullScreen(const UnitPtr& unit) {
        if (unit->destroyed || !unit->loaded || onScreen || owner == nullptr) return;
        // Spent before the refusal is asked for, so a refused ad needs a new load just as a shown
        // one does.
        unit->loaded = false;
        if (std::optional<std::string> refused = owner->RefuseShow(unit)) {
            Emit(unit, [message = *refused](const AdListener& l) {
                if (l.failedToShow) l.failedToShow(message);
            });
            return;
        }
        // Only a show that was not refused gets here, so refusals never enter the count.
        ++shows[unit->format];
        onScreen = unit;
        onScreenRewarded = false;
        Emit(unit, [](const AdListener& l) {
            if (l.opening) l.opening();
        });
        if (unit->format == AdFormat::RewardedVideo)
            Emit(unit, [](const AdListener& l) {
                if (l.started) l.started();
            });
        // Called last, with the slot taken and the opening events already queued: a hook that
        // rewards or closes at once has its events queued behind opening and started.
        owner->Opened(unit);
    }

    bool Close() {
        if (!onScreen) return false;
        // The slot is emptied before the Ended hook runs, so the hook finds nothing on screen; the
        // local copy keeps the unit for the event and the hook.
        UnitPtr unit = std::exchange(onScreen, nullptr);
        Emit(unit, [](const AdListener& l) {
            if (l.closed) l.closed();
        });
        if (owner != nullptr) owner->Ended(unit);
        return true;
    }

    void Destroy(const UnitPtr& unit) {
        // Marking the unit destroyed goes through ChangeBanner so that a showing banner reports
        // that it stopped. A second Destroy changes nothing: the unit already counts as not
        // showing, has no listeners and is out of the slot.
        ChangeBanner(unit, [&] { unit->destroyed = true; });
        unit->listeners.clear();
        // An ad destroyed while on screen frees the slot and reaches the Ended hook, but its
        // listeners get no closed event.
        if (onScreen == unit) {
            onScreen.reset();
            if (owner != nullptr) owner->Ended(unit);
        }
    }

    UnitPtr NewUnit(AdFormat format, const std::string& adUnitId) {
        auto unit = std::make_shared<Unit>();
        unit->format = format;
        unit->adUnitId = adUnitId;
        return unit;
    }
};

namespace {

using State = AdSdkCore::State;

class CoreBanner : public BannerAd {
  public:
    CoreBanner(std::shared_ptr<State> sdk, UnitPtr unit)
        : _sdk(std::move(sdk)), _unit(std::move(unit)) {}
    ~CoreBanner() override { Destroy(); }
    void Load(const AdRequest& request) override { _sdk->Load(_unit, request); }
    void Show() override {
        if (_unit->destroyed) return;
        // Counts calls to Show, loaded or not. A banner that appears by itself when its load ends
        // is not counted.
        ++_sdk->shows[AdFormat::Banner];
        _sdk->ChangeBanner(_unit, [this] { _unit->shown = true; });
    }
    void Hide() override {
        _sdk->ChangeBanner(_unit, [this] { _unit->shown = false; });
    }
    void Destroy() override { _sdk->Destroy(_unit); }

  private:
    std::shared_ptr<State> _sdk;
    UnitPtr _unit;
};

class CoreInterstitial : public InterstitialAd {
  public:
    CoreInterstitial(std::shared_ptr<State> sdk, UnitPtr unit)
        : _sdk(std::move(sdk)), _unit(std::move(unit)) {}
    ~CoreInterstitial() override { Destroy(); }
    void Load(const AdRequest& request) override { _sdk->Load(_unit, request); }
    bool IsLoaded() const override { return !_unit->destroyed && _unit->loaded; }
    void Show() override { _sdk->ShowFullScreen(_unit); }
    void Destroy() override { _sdk->Destroy(_unit); }

  private:
    std::shared_ptr<State> _sdk;
    UnitPtr _unit;
};

// One unit serves every load and show of the video, so listeners stay registered between them and
// a new load only replaces the ad unit id.
class CoreRewardedVideo : public RewardedVideoAd {
  public:
    explicit CoreRewardedVideo(std::shared_ptr<State> sdk)
        : _sdk(std::move(sdk)), _unit(_sdk->NewUnit(AdFormat::RewardedVideo, "")) {}
    ~CoreRewardedVideo() override { _sdk->Destroy(_unit); }
    ListenerId AddListener(AdListener listener) override {
        // Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer
        // listener.
        _unit->listeners.emplace_back(++_lastId, std::move(listener));
        return _lastId;
    }
    void RemoveListener(ListenerId id) override {
        std::erase_if(_unit->listeners, [id](const auto& entry) { return entry.first == id; });
    }
    void Load(const AdRequest& request, const std::string& adUnitId) override {
        _unit->adUnitId = adUnitId;
        _sdk->Load(_unit, request);
    }
    bool IsLoaded() const override { return _unit->loaded; }
    void Show() override { _sdk->ShowFullScreen(_unit); }

  private:
    // Must stay declared before `_unit`, whose initialiser calls NewUnit through it.
    std::shared_ptr<State> _sdk;
    UnitPtr _unit;
    ListenerId _lastId = 0;
};

class CoreNativeLoader : public NativeAdLoader {
  public:
    CoreNativeLoader(std::shared_ptr<State> sdk, std::string adUnitId, NativeAdListener listener)
        : _sdk(std::move(sdk)),
          _adUnitId(std::move(adUnitId)),
          _listener(std::make_shared<NativeAdListener>(std::move(listener))) {}
    // Pending loads share this listener, so emptying it in place silences them: they find no
    // handler and build no native ad.
    ~CoreNativeLoader() override { *_listener = {}; }
    void Load(const AdRequest& request) override {
        _sdk->LoadNative(_adUnitId, _listener, request);
    }

  private:
    std::shared_ptr<State> _sdk;
    std::string _adUnitId;
    std::shared_ptr<NativeAdListener> _listener;  // emptied when the loader goes
};

}  // namespace

AdSdkCore::AdSdkCore(engine::MainThreadPoster post, RealClock now)
    : _state(std::make_shared<State>()) {
    _state->owner = this;
    _state->self = _state;
    _state->post = std::move(post);
    _state->timers = std::make_unique<RealTimeTimers>(_state->post, std::move(now));
    // Comes last because the video's constructor already uses the State.
    _rewarded = std::make_unique<CoreRewardedVideo>(_state);
}

AdSdkCore::~AdSdkCore() {
    // The hooks belong to the derived SDK, already gone: nothing may call them from here on.
    _state->owner = nullptr;
    _state->timers->Clear();
    // Destroys the video's unit, which may still be on screen; with `owner` cleared above, that no
    // longer reaches the Ended hook.
    _rewarded.reset();
}

std::unique_ptr<BannerAd> AdSdkCore::CreateBanner(const std::string& adUnitId, BannerSize size,
                                                  BannerPosition position, AdListener listener) {
    auto unit = _state->NewUnit(AdFormat::Banner, adUnitId);
    unit->size = size;
    unit->position = position;
    // A banner has this one listener for life and offers no way to remove it, so the id 0 is never
    // looked up.
    unit->listeners.emplace_back(0, std::move(listener));
    _state->banners.push_back(unit);
    // Drops entries of banners that are gone, which keeps the list from growing with each new
    // banner. The local `unit` keeps the one just added.
    std::erase_if(_state->banners, [](const std::weak_ptr<Unit>& b) { return b.expired(); });
    return std::make_unique<CoreBanner>(_state, std::move(unit));
}

std::unique_ptr<InterstitialAd> AdSdkCore::CreateInterstitial(const std::string& adUnitId,
                                                              AdListener listener) {
    auto unit = _state->NewUnit(AdFormat::Interstitial, adUnitId);
    unit->listeners.emplace_back(0, std::move(listener));
    return std::make_unique<CoreInterstitial>(_state, std::move(unit));
}

RewardedVideoAd& AdSdkCore::RewardedVideo() {
    return *_rewarded;
}

std::unique_ptr<NativeAdLoader> AdSdkCore::CreateNativeLoader(const std::string& adUnitId,
                                                              NativeAdListener listener) {
    return std::make_unique<CoreNativeLoader>(_state, adUnitId, std::move(listener));
}

const std::vector<AdSdkCore::Request>& AdSdkCore::Requests() const {
    return _state->requests;
}

int AdSdkCore::RequestCount(AdFormat format) const {
    return static_cast<int>(
        std::count_if(_state->requests.begin(), _state->requests.end(),
                      [format](const Request& r) { return r.format == format; }));
}

// A format that was never shown has no entry, and looking it up with find returns 0 without
// creating one.
int AdSdkCore::ShowCount(AdFormat format) const {
    auto it = _state->shows.find(format);
    return it == _state->shows.end() ? 0 : it->second;
}

std::optional<AdFormat> AdSdkCore::OnScreen() const {
    if (!_state->onScreen) return std::nullopt;
    return _state->onScreen->format;
}

std::vector<AdSdkCore::UnitPtr> AdSdkCore::ShowingBanners() const {
    std::vector<UnitPtr> showing;
    for (const auto& weak : _state->banners)
        if (auto unit = weak.lock(); unit && Showing(*unit)) showing.push_back(std::move(unit));
    return showing;
}

AdSdkCore::UnitPtr AdSdkCore::LastBanner(BannerPosition position) const {
    // Walks from the newest entry back, so the first match is the latest banner at that position.
    for (auto it = _state->banners.rbegin(); it != _state->banners.rend(); ++it)
        if (auto unit = it->lock(); unit && unit->position == position) return unit;
    return nullptr;
}

const AdSdkCore::UnitPtr& AdSdkCore::OnScreenUnit() const {
    return _state->onScreen;
}

bool AdSdkCore::Reward(const AdReward& reward) {
    const UnitPtr& unit = _state->onScreen;
    // The flag is reset by each show, so a second call during the same video returns false and
    // sends nothing, while the next video can be rewarded again.
    if (!unit || unit->format != AdFormat::RewardedVideo || _state->onScreenRewarded) return false;
    _state->onScreenRewarded = true;
    _state->Emit(unit, [reward](const AdListener& l) {
        if (l.rewarded) l.rewarded(reward);
    });
    return true;
}

bool AdSdkCore::Close() {
    return _state->Close();
}

void AdSdkCore::LeaveApplication(const UnitPtr& unit) {
    _state->Emit(unit, [](const AdListener& l) {
        if (l.leftApplication) l.leftApplication();
    });
}

void AdSdkCore::PressBanner(const UnitPtr& unit) {
    // Posted as one event, so each listener gets its three calls in a row with no other queued
    // work between them. The full-screen slot is not touched, so CoversScreen does not change.
    _state->Emit(unit, [](const AdListener& l) {
        if (l.opening) l.opening();
        if (l.leftApplication) l.leftApplication();
        if (l.closed) l.closed();
    });
}

void AdSdkCore::After(double seconds, std::function<void()> work) {
    _state->After(seconds, std::move(work));
}

double AdSdkCore::Now() const {
    return _state->timers->Now();
}

}  // namespace platform
