#include "platform/scripted_ad_sdk.h"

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
    return "banner";
}

namespace {

constexpr const char* kNoFill = "No fill";

// One ad object's side of the script. Posted events hold it, so they outlive the object and
// are simply dropped once it is destroyed.
struct AdUnitState {
    AdFormat format;
    std::string adUnitId;
    std::vector<AdListener> listeners;
    bool loaded = false;
    bool shown = true;  // banners display once loaded, until hidden
    bool destroyed = false;
    std::optional<BannerPosition> position;  // banners only
};

}  // namespace

struct ScriptedAdSdk::State {
    engine::MainThreadPoster post;
    std::map<AdFormat, bool> fills;
    std::map<BannerPosition, bool> bannerFills;
    bool autoClose = true;
    bool nextShowStays = false;
    bool nextShowFails = false;
    std::shared_ptr<NativeAd> nextNativeAd;
    bool nextVideoRewarded = true;
    std::vector<Request> requests;
    std::map<AdFormat, int> shows;
    std::shared_ptr<AdUnitState> onScreen;
    std::vector<std::weak_ptr<AdUnitState>> banners;

    int RequestCount(AdFormat format) const {
        return static_cast<int>(
            std::count_if(requests.begin(), requests.end(),
                          [format](const Request& r) { return r.format == format; }));
    }

    bool Fills(AdFormat format) const {
        auto it = fills.find(format);
        return it == fills.end() || it->second;
    }

    bool Fills(const AdUnitState& unit) const {
        if (unit.position) {
            auto it = bannerFills.find(*unit.position);
            if (it != bannerFills.end()) return it->second;
        }
        return Fills(unit.format);
    }

    std::shared_ptr<AdUnitState> LastBanner(BannerPosition position) const {
        for (auto it = banners.rbegin(); it != banners.rend(); ++it)
            if (auto unit = it->lock(); unit && unit->position == position) return unit;
        return nullptr;
    }

    // Delivers `event` to every listener of `unit` at the next drain, unless the unit has been
    // destroyed by then.
    template <class Event>
    void Emit(const std::shared_ptr<AdUnitState>& unit, Event event) {
        post.Post([unit, event = std::move(event)] {
            if (unit->destroyed) return;
            // A copy: a handler may add or remove listeners.
            const std::vector<AdListener> listeners = unit->listeners;
            for (const AdListener& l : listeners) event(l);
        });
    }

    void Load(const std::shared_ptr<AdUnitState>& unit, const AdRequest& request) {
        if (unit->destroyed) return;
        requests.push_back({unit->format, unit->adUnitId, request.childDirected, unit->position});
        if (!Fills(*unit)) {
            Emit(unit, [](const AdListener& l) {
                if (l.failedToLoad) l.failedToLoad(kNoFill);
            });
            return;
        }
        // Loaded when the event arrives, as with a network round trip.
        post.Post([unit] {
            if (unit->destroyed) return;
            unit->loaded = true;
        });
        Emit(unit, [](const AdListener& l) {
            if (l.loaded) l.loaded();
        });
    }

    void ShowFullScreen(const std::shared_ptr<AdUnitState>& unit) {
        if (unit->destroyed || !unit->loaded || onScreen) return;
        unit->loaded = false;
        if (std::exchange(nextShowFails, false)) {
            Emit(unit, [](const AdListener& l) {
                if (l.failedToShow) l.failedToShow("Ad failed to show");
            });
            return;
        }
        ++shows[unit->format];
        onScreen = unit;
        Emit(unit, [](const AdListener& l) {
            if (l.opening) l.opening();
        });
        if (unit->format == AdFormat::RewardedVideo)
            Emit(unit, [](const AdListener& l) {
                if (l.started) l.started();
            });
        const bool stays = std::exchange(nextShowStays, false);
        if (autoClose && !stays) Close();
    }

    bool Close() {
        if (!onScreen) return false;
        std::shared_ptr<AdUnitState> unit = std::exchange(onScreen, nullptr);
        if (unit->format == AdFormat::RewardedVideo && std::exchange(nextVideoRewarded, true))
            Emit(unit, [](const AdListener& l) {
                if (l.rewarded) l.rewarded({"coins", 1});
            });
        Emit(unit, [](const AdListener& l) {
            if (l.closed) l.closed();
        });
        return true;
    }

    std::shared_ptr<AdUnitState> NewUnit(AdFormat format, const std::string& adUnitId) {
        auto unit = std::make_shared<AdUnitState>();
        unit->format = format;
        unit->adUnitId = adUnitId;
        return unit;
    }
};

namespace {

using State = ScriptedAdSdk::State;

class ScriptedBanner : public BannerAd {
  public:
    ScriptedBanner(std::shared_ptr<State> sdk, std::shared_ptr<AdUnitState> unit)
        : _sdk(std::move(sdk)), _unit(std::move(unit)) {}
    ~ScriptedBanner() override { Destroy(); }
    void Load(const AdRequest& request) override { _sdk->Load(_unit, request); }
    void Show() override {
        if (_unit->destroyed) return;
        ++_sdk->shows[AdFormat::Banner];
        _unit->shown = true;
    }
    void Hide() override { _unit->shown = false; }
    void Destroy() override {
        _unit->destroyed = true;
        _unit->listeners.clear();
    }

  private:
    std::shared_ptr<State> _sdk;
    std::shared_ptr<AdUnitState> _unit;
};

class ScriptedInterstitial : public InterstitialAd {
  public:
    ScriptedInterstitial(std::shared_ptr<State> sdk, std::shared_ptr<AdUnitState> unit)
        : _sdk(std::move(sdk)), _unit(std::move(unit)) {}
    ~ScriptedInterstitial() override { Destroy(); }
    void Load(const AdRequest& request) override { _sdk->Load(_unit, request); }
    bool IsLoaded() const override { return !_unit->destroyed && _unit->loaded; }
    void Show() override { _sdk->ShowFullScreen(_unit); }
    void Destroy() override {
        _unit->destroyed = true;
        _unit->listeners.clear();
        if (_sdk->onScreen == _unit) _sdk->onScreen.reset();
    }

  private:
    std::shared_ptr<State> _sdk;
    std::shared_ptr<AdUnitState> _unit;
};

class ScriptedRewardedVideo : public RewardedVideoAd {
  public:
    explicit ScriptedRewardedVideo(std::shared_ptr<State> sdk)
        : _sdk(std::move(sdk)), _unit(_sdk->NewUnit(AdFormat::RewardedVideo, "")) {}
    ~ScriptedRewardedVideo() override {
        _unit->destroyed = true;
        _unit->listeners.clear();
    }
    ListenerId AddListener(AdListener listener) override {
        _unit->listeners.push_back(std::move(listener));
        _ids.push_back(++_lastId);
        return _lastId;
    }
    void RemoveListener(ListenerId id) override {
        auto it = std::find(_ids.begin(), _ids.end(), id);
        if (it == _ids.end()) return;
        _unit->listeners.erase(_unit->listeners.begin() + (it - _ids.begin()));
        _ids.erase(it);
    }
    void Load(const AdRequest& request, const std::string& adUnitId) override {
        _unit->adUnitId = adUnitId;
        _sdk->Load(_unit, request);
    }
    bool IsLoaded() const override { return _unit->loaded; }
    void Show() override { _sdk->ShowFullScreen(_unit); }

  private:
    std::shared_ptr<State> _sdk;
    std::shared_ptr<AdUnitState> _unit;
    std::vector<ListenerId> _ids;  // parallel to _unit->listeners
    ListenerId _lastId = 0;
};

class ScriptedNativeAd : public NativeAd {
  public:
    explicit ScriptedNativeAd(int serial) : _serial(serial) {}
    std::shared_ptr<const engine::Sprite> IconTexture() const override {
        return Picture("test-ad-icon");
    }
    std::shared_ptr<const engine::Sprite> AdChoicesTexture() const override {
        return Picture("test-ad-choices");
    }
    std::string Headline() const override { return "Test ad " + std::to_string(_serial); }
    std::string CallToAction() const override { return "Install"; }
    std::string Advertiser() const override { return "Test advertiser"; }
    std::vector<std::shared_ptr<const engine::Sprite>> ImageTextures() const override {
        return {Picture("test-ad-image")};
    }
    void RegisterView(NativeAdPart part, engine::Handle<engine::SceneObject> view) override {
        _views[part] = view;
    }
    void RegisterImageViews(std::vector<engine::Handle<engine::SceneObject>> views) override {
        _imageViews = std::move(views);
    }

  private:
    static std::shared_ptr<const engine::Sprite> Picture(const char* name) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        return sprite;
    }
    int _serial;
    std::map<NativeAdPart, engine::Handle<engine::SceneObject>> _views;
    std::vector<engine::Handle<engine::SceneObject>> _imageViews;
};

class ScriptedNativeLoader : public NativeAdLoader {
  public:
    ScriptedNativeLoader(std::shared_ptr<State> sdk, std::string adUnitId,
                         NativeAdListener listener)
        : _sdk(std::move(sdk)),
          _adUnitId(std::move(adUnitId)),
          _listener(std::make_shared<NativeAdListener>(std::move(listener))) {}
    ~ScriptedNativeLoader() override { *_listener = {}; }
    void Load(const AdRequest& request) override {
        _sdk->requests.push_back({AdFormat::Native, _adUnitId, request.childDirected});
        const bool fills = _sdk->Fills(AdFormat::Native);
        const int serial = _sdk->RequestCount(AdFormat::Native);
        std::shared_ptr<NativeAd> ad;
        if (fills) ad = std::exchange(_sdk->nextNativeAd, nullptr);
        if (fills && !ad) ad = std::make_shared<ScriptedNativeAd>(serial);
        _sdk->post.Post([listener = _listener, fills, ad] {
            if (fills && listener->loaded) listener->loaded(ad);
            if (!fills && listener->failedToLoad) listener->failedToLoad(kNoFill);
        });
    }

  private:
    std::shared_ptr<State> _sdk;
    std::string _adUnitId;
    std::shared_ptr<NativeAdListener> _listener;  // emptied when the loader goes
};

}  // namespace

ScriptedAdSdk::ScriptedAdSdk(engine::MainThreadPoster post) : _state(std::make_shared<State>()) {
    _state->post = std::move(post);
    _rewarded = std::make_unique<ScriptedRewardedVideo>(_state);
}

ScriptedAdSdk::~ScriptedAdSdk() = default;

std::unique_ptr<BannerAd> ScriptedAdSdk::CreateBanner(const std::string& adUnitId, BannerSize,
                                                      BannerPosition position,
                                                      AdListener listener) {
    auto unit = _state->NewUnit(AdFormat::Banner, adUnitId);
    unit->position = position;
    unit->listeners.push_back(std::move(listener));
    _state->banners.push_back(unit);
    return std::make_unique<ScriptedBanner>(_state, std::move(unit));
}

std::unique_ptr<InterstitialAd> ScriptedAdSdk::CreateInterstitial(const std::string& adUnitId,
                                                                  AdListener listener) {
    auto unit = _state->NewUnit(AdFormat::Interstitial, adUnitId);
    unit->listeners.push_back(std::move(listener));
    return std::make_unique<ScriptedInterstitial>(_state, std::move(unit));
}

RewardedVideoAd& ScriptedAdSdk::RewardedVideo() {
    return *_rewarded;
}

std::unique_ptr<NativeAdLoader> ScriptedAdSdk::CreateNativeLoader(const std::string& adUnitId,
                                                                  NativeAdListener listener) {
    return std::make_unique<ScriptedNativeLoader>(_state, adUnitId, std::move(listener));
}

void ScriptedAdSdk::SetFill(AdFormat format, bool fills) {
    _state->fills[format] = fills;
}

void ScriptedAdSdk::SetBannerFill(BannerPosition position, bool fills) {
    _state->bannerFills[position] = fills;
}

void ScriptedAdSdk::SetNextNativeAd(std::shared_ptr<NativeAd> ad) {
    _state->nextNativeAd = std::move(ad);
}

void ScriptedAdSdk::SetNextShowStays() {
    _state->nextShowStays = true;
}

void ScriptedAdSdk::SetNextShowFails() {
    _state->nextShowFails = true;
}

bool ScriptedAdSdk::BannerExists(BannerPosition position) const {
    auto unit = _state->LastBanner(position);
    return unit && !unit->destroyed;
}

bool ScriptedAdSdk::BannerLoaded(BannerPosition position) const {
    auto unit = _state->LastBanner(position);
    return unit && !unit->destroyed && unit->loaded;
}

bool ScriptedAdSdk::BannerVisible(BannerPosition position) const {
    auto unit = _state->LastBanner(position);
    return unit && !unit->destroyed && unit->loaded && unit->shown;
}

int ScriptedAdSdk::BannerRequestCount(BannerPosition position) const {
    return static_cast<int>(
        std::count_if(_state->requests.begin(), _state->requests.end(),
                      [position](const Request& r) { return r.position == position; }));
}

void ScriptedAdSdk::SetAutoClose(bool autoClose) {
    _state->autoClose = autoClose;
}

void ScriptedAdSdk::SetNextVideoRewarded(bool rewarded) {
    _state->nextVideoRewarded = rewarded;
}

bool ScriptedAdSdk::CloseCreative() {
    return _state->Close();
}

bool ScriptedAdSdk::LeaveApplication(AdFormat format) {
    auto leave = [this](const std::shared_ptr<AdUnitState>& unit) {
        _state->Emit(unit, [](const AdListener& l) {
            if (l.leftApplication) l.leftApplication();
        });
    };
    if (format == AdFormat::Banner) {
        for (const auto& weak : _state->banners)
            if (auto unit = weak.lock(); unit && !unit->destroyed && unit->loaded && unit->shown) {
                leave(unit);
                return true;
            }
        return false;
    }
    if (!_state->onScreen || _state->onScreen->format != format) return false;
    leave(_state->onScreen);
    return true;
}

const std::vector<ScriptedAdSdk::Request>& ScriptedAdSdk::Requests() const {
    return _state->requests;
}

int ScriptedAdSdk::RequestCount(AdFormat format) const {
    return _state->RequestCount(format);
}

int ScriptedAdSdk::ShowCount(AdFormat format) const {
    auto it = _state->shows.find(format);
    return it == _state->shows.end() ? 0 : it->second;
}

std::optional<AdFormat> ScriptedAdSdk::OnScreen() const {
    if (!_state->onScreen) return std::nullopt;
    return _state->onScreen->format;
}

int ScriptedAdSdk::VisibleBanners() const {
    int visible = 0;
    for (const auto& weak : _state->banners)
        if (auto unit = weak.lock(); unit && !unit->destroyed && unit->loaded && unit->shown)
            ++visible;
    return visible;
}

}  // namespace platform
