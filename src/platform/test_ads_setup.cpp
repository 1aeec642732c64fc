#include "platform/test_ads_setup.h"

#include "engine/log.h"
#include "platform/scripted_ad_sdk.h"
#include "platform/scripted_video_network.h"
#include "platform/test_video_network.h"

namespace platform {
namespace {

// The profile a word names; "off" is not one (the network is left out).
AdProfile ProfileOf(const std::string& word) {
    if (auto profile = ParseAdProfile(word)) return *profile;
    engine::Log::Warning("Test ads: no profile \"" + word + "\"; they fill");
    return AdProfile::Fill;
}

}  // namespace

std::shared_ptr<AdScreen> InstallTestAds(PlatformServices& services, ScriptedPlatform& scripted,
                                         const TestAdsSetup& setup) {
    const std::string& primary = setup.primary;
    const std::string& second = setup.second.empty() ? setup.primary : setup.second;
    // "off": the scripted networks, told never to fill: every load fails with "No fill" and no
    // video placement has content, so the game runs as on a device without ads.
    if (primary == "off" && scripted.ads != nullptr)
        for (auto format :
             {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo, AdFormat::Native})
            scripted.ads->SetFill(format, false);
    if (second == "off" && scripted.videoNetwork != nullptr) {
        scripted.videoNetwork->RemovePlacement("video");
        scripted.videoNetwork->RemovePlacement("rewardedVideo");
    }
    if (primary == "off" && second == "off") {
        engine::Log::Info("Ads off: no ad network fills and no video placement has content");
        return nullptr;
    }

    auto screen = std::make_shared<AdScreen>(setup.now);
    TestAdConfig config;
    config.post = setup.post;
    config.now = setup.now;
    config.screen = screen;
    config.intents = services.intents.get();
    config.pictures = setup.pictures;
    config.videoSeconds = setup.videoSeconds;
    if (primary != "off") {
        config.profile = ProfileOf(primary);
        config.seed = setup.seed;
        services.ads = std::make_unique<TestAdSdk>(config);
    }
    if (second != "off") {
        config.profile = ProfileOf(second);
        config.seed = setup.seed ^ 0x5EC0D5EEDull;
        services.videoNetwork = std::make_unique<TestVideoNetwork>(config);
    }
    engine::Log::Info(engine::Str("Test ads: ", primary, ", second network: ", second, ", videos ",
                                  setup.videoSeconds, " s"));
    return screen;
}

}  // namespace platform
