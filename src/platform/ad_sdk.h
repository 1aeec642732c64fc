// The primary ad network as the game's ad adapter sees it: banners, interstitials, the shared
// rewarded-video instance and native ads, each loaded with a request and reporting its events
// to listeners. The adapter (ads/) decides when to load and show; the SDK only fills, shows and
// reports. Desktop and browser builds get a test-ad SDK later; tests and the driver use
// ScriptedAdSdk.
//
// Every event reaches its listener on the main thread, later, never inside the call that
// caused it (a Load that fails at once still reports through the main-thread queue), so the
// adapter can start routines and read preferences from its handlers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/resources.h"
#include "engine/scene_object.h"

namespace platform {

enum class AdFormat { Banner, Interstitial, RewardedVideo, Native };
const char* AdFormatName(AdFormat format);

enum class BannerSize { SmartBanner, Standard };
enum class BannerPosition { Top, Bottom };

// What every load carries. The adapter tags banner, interstitial and rewarded requests for
// child-directed treatment when the operator asks for it; native requests stay plain.
struct AdRequest {
    bool childDirected = false;
    std::vector<std::string> keywords;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// Handlers for one ad object; a handler left empty is not called, so name only those needed:
// `AdListener{.loaded = ..., .closed = ...}`. Not every format sends every
// event: banners and interstitials never send started or rewarded.
struct AdListener {
    std::function<void()> loaded{};
    std::function<void(const std::string& message)> failedToLoad{};
    std::function<void()> opening{};
    std::function<void()> started{};
    std::function<void(const AdReward&)> rewarded{};
    std::function<void()> closed{};
    std::function<void()> leftApplication{};
    // A loaded interstitial or video that could not be shown after all (it expired, another
    // creative is on screen). No opening or closed event follows for that show.
    std::function<void(const std::string& message)> failedToShow{};
};

// A banner view. Destroy (or dropping the object) ends it: later calls do nothing and no more
// events arrive.
class BannerAd {
  public:
    virtual ~BannerAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

// One interstitial; a new one is created for each load after a close. Showing one that is not
// loaded does nothing.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    [[nodiscard]] virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

// The SDK's one rewarded-video instance. Every listener added gets every event, so two slots
// that share the instance both hear them; a removed listener hears nothing more, not even
// events already under way, so its owner removes it before it goes.
class RewardedVideoAd {
  public:
    using ListenerId = int;
    virtual ~RewardedVideoAd() = default;
    [[nodiscard]] virtual ListenerId AddListener(AdListener listener) = 0;
    virtual void RemoveListener(ListenerId id) = 0;
    virtual void Load(const AdRequest& request, const std::string& adUnitId) = 0;
    [[nodiscard]] virtual bool IsLoaded() const = 0;
    // Showing a video that is not loaded does nothing; the adapter checks IsLoaded first.
    virtual void Show() = 0;
};

// The parts of a native ad a panel fills, for RegisterView.
enum class NativeAdPart { Icon, AdChoices, Headline, CallToAction, Advertiser };

// A loaded native ad: its texts and pictures, and the views it is shown in, which the SDK
// needs to count impressions and clicks.
class NativeAd {
  public:
    virtual ~NativeAd() = default;
    virtual std::shared_ptr<const engine::Sprite> IconTexture() const = 0;
    virtual std::shared_ptr<const engine::Sprite> AdChoicesTexture() const = 0;
    virtual std::string Headline() const = 0;
    virtual std::string CallToAction() const = 0;
    virtual std::string Advertiser() const = 0;
    virtual std::vector<std::shared_ptr<const engine::Sprite>> ImageTextures() const = 0;
    virtual void RegisterView(NativeAdPart part, engine::Handle<engine::SceneObject> view) = 0;
    virtual void RegisterImageViews(std::vector<engine::Handle<engine::SceneObject>> views) = 0;
};

struct NativeAdListener {
    std::function<void(std::shared_ptr<NativeAd>)> loaded{};
    std::function<void(const std::string& message)> failedToLoad{};
};

// Loads native ads of one ad unit; each load reports once.
class NativeAdLoader {
  public:
    virtual ~NativeAdLoader() = default;
    virtual void Load(const AdRequest& request) = 0;
};

class AdSdk {
  public:
    virtual ~AdSdk() = default;
    [[nodiscard]] virtual std::unique_ptr<BannerAd> CreateBanner(const std::string& adUnitId,
                                                                 BannerSize size,
                                                                 BannerPosition position,
                                                                 AdListener listener) = 0;
    [[nodiscard]] virtual std::unique_ptr<InterstitialAd> CreateInterstitial(
        const std::string& adUnitId, AdListener listener) = 0;
    // The shared instance; it lives as long as the SDK.
    virtual RewardedVideoAd& RewardedVideo() = 0;
    [[nodiscard]] virtual std::unique_ptr<NativeAdLoader> CreateNativeLoader(
        const std::string& adUnitId, NativeAdListener listener) = 0;
    // Whether an interstitial or video of this network covers the screen now: from its show
    // until its close. A phone pauses the app meanwhile; the game's engine holds play.
    [[nodiscard]] virtual bool CoversScreen() const = 0;
};

}  // namespace platform
