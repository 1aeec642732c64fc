// The primary ad network as real SDKs behave in test mode, for the desktop and browser games:
// each load ends after a short latency and fills or fails by the profile, every event comes
// later through the main-thread queue, and what shows is put on an AdScreen for the front-end
// to draw: a banner strip, a full-screen interstitial whose close button waits three seconds,
// a rewarded video with a countdown. Pressing a creative's call to action leaves the app: its
// link opens through Intents. Nothing here draws or reads a wall clock; time is the clock it
// is given (the engine's real time), so tests step it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ad_screen.h"
#include "platform/ad_sdk_core.h"
#include "platform/intents.h"

namespace platform {

// How test loads end. Off (no ads at all) is the app's choice: it leaves the SDK out.
enum class AdProfile { Fill, NoFill, Flaky };
std::optional<AdProfile> ParseAdProfile(std::string_view text);
const char* AdProfileName(AdProfile profile);

// Picks the test ads' latencies, failures and creatives: the same seed gives the same run.
class TestAdRandom {
  public:
    explicit TestAdRandom(std::uint64_t seed) : _state(seed) {}
    std::uint64_t Next();
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Whether a load fails under `profile`; about one in three for Flaky.
    bool Fails(AdProfile profile);
    // The reason a failed load gives.
    std::string FailureMessage(AdProfile profile);

  private:
    std::uint64_t _state;
};

// One made-up campaign the test creatives show.
struct TestCampaign {
    std::string headline;
    std::string advertiser;
    std::string callToAction;
    std::string address;
    std::string image;  // resource path of its main image
};
const std::vector<TestCampaign>& TestCampaigns();

// Resource paths of the generated test-ad pictures (assets/ads/).
inline constexpr const char* kTestAdIcon = "ads/icon";
inline constexpr const char* kTestAdChoices = "ads/choices";

// Finds a picture by resource path ("ads/icon"); may be empty or answer null.
using PictureLookup = std::function<std::shared_ptr<const engine::Sprite>(std::string_view)>;
// The picture at `path`, or a named picture without a file when the lookup has none.
std::shared_ptr<const engine::Sprite> TestAdPicture(const PictureLookup& pictures,
                                                    const std::string& path);
// A creative of `campaign` with its texts and pictures; kind, timing and callbacks are the
// caller's.
AdScreen::Creative TestCreative(const TestCampaign& campaign, const PictureLookup& pictures);

struct TestAdConfig {
    engine::MainThreadPoster post;
    // Every latency, countdown and close delay reads it; without one they all end at the next
    // drain, which only a test wants.
    RealClock now;
    // Where shown creatives go; the front-end draws it.
    std::shared_ptr<AdScreen> screen;
    // Opens a pressed creative's link; may be null (the press is still reported).
    Intents* intents = nullptr;
    // The creatives' pictures; without them a creative carries named pictures without files.
    PictureLookup pictures;
    AdProfile profile = AdProfile::Fill;
    std::uint64_t seed = 1;
    double videoSeconds = 6;
    double interstitialCloseAfter = 3;
    // Each load takes between these many seconds.
    double minLatency = 0.3;
    double maxLatency = 1.2;
    // The second network only: how long a placement whose load failed waits before it loads
    // again (the primary network's reloads are the game's to ask for).
    double retrySeconds = 10;
};

class TestAdSdk : public AdSdkCore {
  public:
    static constexpr double kDefaultVideoSeconds = 6;

    explicit TestAdSdk(TestAdConfig config);
    ~TestAdSdk() override;

    AdProfile Profile() const { return _config.profile; }
    // The screen id of the full-screen creative up now, or 0.
    int FullScreenId() const { return _fullScreenId; }
    // The screen id of a showing banner, or 0.
    int BannerId(BannerPosition position) const;

  protected:
    AdLoadOutcome DecideLoad(AdFormat format) override;
    std::shared_ptr<NativeAd> MakeNativeAd(const std::string& adUnitId, int serial) override;
    void Opened(const UnitPtr& unit) override;
    void BannerShowing(const UnitPtr& unit, bool showing) override;
    void Ended(const UnitPtr& unit) override;

  private:
    const TestCampaign& NextCampaign();
    AdScreen::Creative CreativeOf(const TestCampaign& campaign, const UnitPtr& unit);
    void Clicked(const UnitPtr& unit, const std::string& address);

    TestAdConfig _config;
    TestAdRandom _random;
    std::size_t _campaign = 0;
    std::map<std::shared_ptr<Unit>, int> _bannerIds;
    int _fullScreenId = 0;
    int _showSerial = 0;
};

}  // namespace platform
