#include "platform/test_ads_setup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/scripted_ad_sdk.h"
#include "platform/test_video_network.h"

namespace platform {
namespace {

// The front-ends' ad switches (--ads and --ads-fallback, ?ads=): which network each puts in
// the bundle and with which profile.
TEST(InstallTestAdsTest, EachNetworkIsTheTestOneWithItsProfileOrTheScriptedOneNeverFilling) {
    struct Case {
        const char* primary;
        const char* second;
        bool screen;
        std::optional<AdProfile> primaryProfile;  // nullopt: the scripted SDK, never filling
        bool testVideo;  // the second network is the test one (else scripted, no content)
    };
    const Case cases[] = {
        {"fill", "", true, AdProfile::Fill, true},
        {"flaky", "", true, AdProfile::Flaky, true},
        {"nofill", "fill", true, AdProfile::NoFill, true},
        {"off", "fill", true, std::nullopt, true},
        {"fill", "off", true, AdProfile::Fill, false},
        {"off", "", false, std::nullopt, false},
        // A word that names no profile (a page's ?ads=typo) fills, with a warning.
        {"typo", "", true, AdProfile::Fill, true},
    };
    engine::MainThreadQueue queue;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.primary) + "/" + c.second);
        ScriptedPlatform scripted = MakeScriptedPlatform(queue.Poster(), "");
        PlatformServices services = std::move(scripted.services);
        TestAdsSetup setup;
        setup.primary = c.primary;
        setup.second = c.second;
        setup.post = queue.Poster();
        setup.now = [] { return 0.0; };
        const std::shared_ptr<AdScreen> screen = InstallTestAds(services, scripted, setup);
        EXPECT_EQ(screen != nullptr, c.screen);

        auto* sdk = dynamic_cast<TestAdSdk*>(services.ads.get());
        ASSERT_EQ(sdk != nullptr, c.primaryProfile.has_value());
        if (sdk != nullptr) {
            EXPECT_EQ(sdk->Profile(), *c.primaryProfile);
        } else {
            // The scripted SDK left in place is told never to fill.
            ASSERT_EQ(static_cast<AdSdkCore*>(scripted.ads),
                      dynamic_cast<AdSdkCore*>(services.ads.get()));
            std::string failure;
            AdListener listener;
            listener.failedToLoad = [&failure](const std::string& message) { failure = message; };
            auto interstitial = services.ads->CreateInterstitial("unit", listener);
            interstitial->Load(AdRequest{});
            queue.Drain();
            EXPECT_FALSE(interstitial->IsLoaded());
            EXPECT_FALSE(failure.empty());
        }
        const bool testVideo =
            dynamic_cast<TestVideoNetwork*>(services.videoNetwork.get()) != nullptr;
        EXPECT_EQ(testVideo, c.testVideo);
        if (!testVideo) {
            EXPECT_FALSE(services.videoNetwork->HasContent(TestVideoNetwork::kRewardedVideo));
            EXPECT_FALSE(services.videoNetwork->HasContent(TestVideoNetwork::kVideo));
        }
    }
}

}  // namespace
}  // namespace platform
