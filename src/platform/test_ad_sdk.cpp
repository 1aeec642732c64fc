/*
 * Plays an ad network inside the app: a seeded generator decides how long a load takes and whether
 * it fills, and a fixed list of campaigns supplies the banners, interstitials, videos and native
 * ads. The creatives' buttons call back into the SDK, which passes presses, rewards and closes on
 * to AdSdkCore. Ids returned by the screen are kept so that the creatives can be removed again.
 * Without a screen, loads and video reward timers still run but no creative is put up.
 */
#include "platform/test_ad_sdk.h"

#include <utility>

#include "engine/log.h"
#include "platform/test_native_ad.h"

namespace platform {

// Matches the exact lower-case words; anything else, the empty text included, gives nullopt rather
// than a default.
std::optional<AdProfile> ParseAdProfile(std::string_view text) {
    if (text == "fill") return AdProfile::Fill;
    if (text == "nofill") return AdProfile::NoFill;
    if (text == "flaky") return AdProfile::Flaky;
    return std::nullopt;
}

const char* AdProfileName(AdProfile profile) {
    switch (profile) {
        case AdProfile::Fill:
            return "fill";
        case AdProfile::NoFill:
            return "nofill";
        case AdProfile::Flaky:
            return "flaky";
    }
    return "fill";
}

// SplitMix64: tiny, and the same numbers on every compiler and library, which the standard
// distributions do not promise.
std::uint64_t TestAdRandom::Next() {
    // Each call moves _state on, so a result depends on how many draws came before it. The
    // unsigned arithmetic is meant to wrap.
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Only Flaky takes a draw, and fails when it divides by 3, about one load in three: 9 fails, 10
// and 11 don't.
bool TestAdRandom::Fails(AdProfile profile) {
    switch (profile) {
        case AdProfile::Fill:
            return false;
        case AdProfile::NoFill:
            return true;
        case AdProfile::Flaky:
            return Next() % 3 == 0;
    }
    return false;
}

std::string TestAdRandom::FailureMessage(AdProfile profile) {
    if (profile == AdProfile::NoFill) return "No fill";
    // What real networks answer when a request goes wrong now and then.
    static const char* const kReasons[] = {"No fill", "Network error: the request timed out",
                                           "Internal error", "Network error: no connection"};
    return kReasons[Next() % std::size(kReasons)];
}

const std::vector<TestCampaign>& TestCampaigns() {
    static const std::vector<TestCampaign> campaigns = {
        {"Gardens that glow at night", "Glowmoth Garden", "Install",
         "https://example.com/test-ads/glowmoth-garden", "ads/image_garden"},
        {"A calm puzzle voyage", "Harbour of Stars", "Open",
         "https://example.com/test-ads/harbour-of-stars", "ads/image_harbour"},
    };
    return campaigns;
}

std::shared_ptr<const engine::Sprite> TestAdPicture(const PictureLookup& pictures,
                                                    const std::string& path) {
    // An unset lookup and a picture not found both end in a sprite that carries only the path as
    // its name, so callers never get null.
    if (pictures)
        if (auto found = pictures(path)) return found;
    auto named = std::make_shared<engine::Sprite>();
    named->name = path;
    return named;
}

AdScreen::Creative TestCreative(const TestCampaign& campaign, const PictureLookup& pictures) {
    AdScreen::Creative c;
    c.headline = campaign.headline;
    c.advertiser = campaign.advertiser;
    c.callToAction = campaign.callToAction;
    c.icon = TestAdPicture(pictures, kTestAdIcon);
    c.adChoices = TestAdPicture(pictures, kTestAdChoices);
    c.image = TestAdPicture(pictures, campaign.image);
    return c;
}

// The base is initialised before _config, so post and now are read while config is still whole.
// The seed comes from _config because config has been moved from by then.
TestAdSdk::TestAdSdk(TestAdConfig config)
    : AdSdkCore(config.post, config.now), _config(std::move(config)), _random(_config.seed) {}

TestAdSdk::~TestAdSdk() {
    // The creatives' buttons call back into this SDK: they leave the screen with it.
    if (_config.screen) {
        for (const auto& [unit, id] : _bannerIds) _config.screen->Remove(id);
        if (_fullScreenId != 0) _config.screen->Remove(_fullScreenId);
    }
}

// 0 stands for no banner here, as it stands for no creative in _fullScreenId.
int TestAdSdk::BannerId(BannerPosition position) const {
    for (const auto& [unit, id] : _bannerIds)
        if (unit->position == position) return id;
    return 0;
}

AdLoadOutcome TestAdSdk::DecideLoad(AdFormat) {
    AdLoadOutcome outcome;
    // Scales the draw to the configured range: with limits 1 and 3, a draw of 0.5 gives 1 + 0.5 *
    // 2 = 2. Draws go in the order latency, failure, message; reordering them would change what a
    // given seed produces.
    outcome.latency =
        _config.minLatency + _random.Unit() * (_config.maxLatency - _config.minLatency);
    outcome.fills = !_random.Fails(_config.profile);
    if (!outcome.fills) outcome.message = _random.FailureMessage(_config.profile);
    return outcome;
}

const TestCampaign& TestAdSdk::NextCampaign() {
    const auto& all = TestCampaigns();
    // Goes round the list: with two campaigns the picks are 0, 1, 0, whichever formats ask.
    return all[_campaign++ % all.size()];
}

void TestAdSdk::Clicked(const UnitPtr& unit, const std::string& address) {
    engine::Log::Info("Test ad pressed: opening " + address);
    // Native ads pass a null unit, so for them no unit event is raised and only the address is
    // opened.
    if (unit && unit->format == AdFormat::Banner)
        PressBanner(unit);
    else if (unit)
        LeaveApplication(unit);
    if (_config.intents != nullptr) _config.intents->OpenAddress(address);
}

std::shared_ptr<NativeAd> TestAdSdk::MakeNativeAd(const std::string&, int) {
    const TestCampaign& campaign = NextCampaign();
    TestNativeAd::Content content;
    content.icon = TestAdPicture(_config.pictures, kTestAdIcon);
    content.adChoices = TestAdPicture(_config.pictures, kTestAdChoices);
    // The campaign's own picture only: a panel picks one of the images at random, and another
    // campaign's picture would not match the texts.
    content.images = {TestAdPicture(_config.pictures, campaign.image)};
    content.headline = std::string(AdScreen::kMark) + ": " + campaign.headline;
    content.callToAction = campaign.callToAction;
    content.advertiser = campaign.advertiser;
    content.clicked = [this, address = campaign.address] { Clicked(nullptr, address); };
    return std::make_shared<TestNativeAd>(std::move(content));
}

AdScreen::Creative TestAdSdk::CreativeOf(const TestCampaign& campaign, const UnitPtr& unit) {
    AdScreen::Creative c = TestCreative(campaign, _config.pictures);
    c.clicked = [this, unit, address = campaign.address] { Clicked(unit, address); };
    return c;
}

// Each showing takes the next campaign and a new screen id, so a banner hidden and shown again can
// change its picture. Hiding a unit without a kept id does nothing.
void TestAdSdk::BannerShowing(const UnitPtr& unit, bool showing) {
    if (!_config.screen) return;
    if (!showing) {
        if (auto it = _bannerIds.find(unit); it != _bannerIds.end()) {
            _config.screen->Remove(it->second);
            _bannerIds.erase(it);
        }
        return;
    }
    AdScreen::Creative c = CreativeOf(NextCampaign(), unit);
    c.kind = AdScreen::Kind::Banner;
    c.position = unit->position;
    c.fullWidth = unit->size == BannerSize::SmartBanner;
    _bannerIds[unit] = _config.screen->Show(std::move(c));
}

void TestAdSdk::Opened(const UnitPtr& unit) {
    // Numbers this show so that a timer left from an earlier one can tell it is out of date. For a
    // 5-second video closed after 3, Ended raises the number, and the timer finds a mismatch at 5
    // and gives no reward.
    const int serial = ++_showSerial;
    const bool video = unit->format == AdFormat::RewardedVideo;
    if (video)
        After(_config.videoSeconds, [this, serial] {
            if (_showSerial == serial) Reward({"coins", 10});
        });
    if (!_config.screen) return;
    AdScreen::Creative c = CreativeOf(NextCampaign(), unit);
    const double shownAt = Now();
    c.closed = [this, video, shownAt] {
        // A close in the frame the countdown ends, before the timer has run, still counts
        // as watched: the screen said so.
        if (video && Now() - shownAt >= _config.videoSeconds) Reward({"coins", 10});
        Close();
    };
    if (video) {
        c.kind = AdScreen::Kind::Video;
        c.videoSeconds = _config.videoSeconds;
        c.rewarded = true;
        // Closing is allowed all along; only a video watched to its end is rewarded.
        c.closeAfter = 0;
    } else {
        c.kind = AdScreen::Kind::Interstitial;
        c.closeAfter = _config.interstitialCloseAfter;
    }
    _fullScreenId = _config.screen->Show(std::move(c));
}

void TestAdSdk::Ended(const UnitPtr&) {
    ++_showSerial;  // a pending reward belongs to the show that ended
    if (_config.screen && _fullScreenId != 0) _config.screen->Remove(_fullScreenId);
    // Cleared so that neither the destructor nor a later Ended removes the same id again.
    _fullScreenId = 0;
}

}  // namespace platform
