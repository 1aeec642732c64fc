// The test ads put into a services bundle, the same way for every front-end (the desktop's
// --ads and --ads-fallback, the web page's ?ads=): the test SDK as the primary network and the
// test video network as the second, each with its profile, or the scripted networks told never
// to fill where a network is "off".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/main_thread_queue.h"
#include "platform/ad_screen.h"
#include "platform/platform_services.h"
#include "platform/test_ad_sdk.h"

namespace platform {

struct TestAdsSetup {
    // "fill", "nofill", "flaky" or "off"; another word counts as "fill" (with a warning).
    std::string primary = "fill";
    // The second network's; empty for the same as the primary's.
    std::string second;
    double videoSeconds = TestAdSdk::kDefaultVideoSeconds;
    std::uint64_t seed = 1;
    engine::MainThreadPoster post;
    RealClock now;
    PictureLookup pictures;
};

// Replaces the ads and the video network of `services` (made from `scripted`) with the test
// ones. The creatives' links open through `services.intents`, which must be the front-end's
// own by then. Gives the screen the front-end draws, or null when both networks are off.
std::shared_ptr<AdScreen> InstallTestAds(PlatformServices& services, ScriptedPlatform& scripted,
                                         const TestAdsSetup& setup);

}  // namespace platform
