/*
 * Drives the ad facade through its public calls, with test networks in place of real ones and time
 * that moves only when a test runs it. A test builds a world, sets what each network has loaded
 * and what the settings allow, makes one request, then steps some frames so that the outcome can
 * arrive before it checks events, notices, callbacks and the capping clock. Tests that go through
 * Context::PlayVideoAd must create the AdController first, because its creation is what lends it
 * to the context as the video player. The capping clock, Context::timeStartAds, is a static of the
 * context and not a member of the world.
 */
#include "ads/ad_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "ads/ads_test_support.h"
#include "ads/google_ads.h"
#include "ads/orvex_ads.h"
#include "platform/test_video_network.h"

namespace lumora {
namespace {

using platform::AdFormat;

// A world with every primary format loaded, the real clock at 100 s and the capping time 60 s.
struct Loaded : AdsWorld {
    // LoadAd only asks for the ads; the run that follows gives the loads time to end, so a test
    // starts with the primary source ready.
    Loaded() {
        AdController::Instance(engine).LoadAd();
        Run(100);  // whole quarters: the clock reads exactly 100
        DataManager::SetTimeCappingAd(60);
    }
    AdController& ads() { return AdController::Instance(engine); }
};

TEST(AdControllerTest, AnInterstitialPassesEveryGateOrLeavesNoTrace) {
    struct Case {
        const char* name;
        int showAd, removeAd, checkShowAd;
        // The gate refuses while now minus this is less than the capping time: 100 - 40 = 60 is
        // not less than 60 and passes, 100 - 40.001 = 59.999 is refused.
        float lastStart;  // timeStartAds; now is 100 and the capping time 60
        bool shown;
        bool focused = true;  // the window has the player's eyes
    };
    const Case cases[] = {
        {"exactly the capping time", 1, 0, 1, 40.0f, true},
        {"a moment earlier", 1, 0, 1, 40.001f, false},
        {"ShowAd 0", 0, 0, 1, 0.0f, false},
        {"RemoveAd 1", 1, 1, 1, 0.0f, false},
        {"CheckShowAd 0", 1, 0, 0, 0.0f, false},
        {"the window out of focus", 1, 0, 1, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so that no loaded ad, stored callback or event carries over
        // from the row before.
        Loaded w;
        ASSERT_FLOAT_EQ(w.Now(), 100);
        DataManager::SetShowAd(c.showAd);
        DataManager::SetRemoveAd(c.removeAd);
        DataManager::SetCheckShowAd(c.checkShowAd);
        (void)w.Events();
        Context::timeStartAds = c.lastStart;
        w.engine.NotifyFocus(c.focused);
        int completed = 0;
        // The reason is empty, so the event expected below is the bare prefix
        // "Show_Interstitial_".
        w.ads().ShowInterstitial("", [&] { ++completed; });
        w.Frames(2);
        const std::vector<std::string> shownEvents{"Show_Interstitial_", "ShowFullBanner_Main"};
        EXPECT_EQ(w.Events(), c.shown ? shownEvents : std::vector<std::string>{});
        EXPECT_EQ(completed, c.shown ? 1 : 0);
        // The callback is stored only after the last gate, so an empty one proves that a gate
        // refused the request, not that a source was missing.
        EXPECT_EQ(static_cast<bool>(w.ads().callbackInterstitialCompleted), c.shown);
        // A show moves the clock to the time of the request, here 100; a refused request must
        // leave the row's own value in place.
        EXPECT_FLOAT_EQ(Context::timeStartAds, c.shown ? 100.0f : c.lastStart);
    }
}

TEST(AdControllerTest, TheSecondNetworkStandsInForAnEmptyPrimaryAndRestartsTheClockAlike) {
    Loaded w;
    w.p.ads->SetFill(AdFormat::Interstitial, false);
    GoogleAds::Instance(w.engine).RequestInterstitialAds();  // the loaded one is replaced
    w.Frames(1);
    ASSERT_FALSE(GoogleAds::Instance(w.engine).IsLoadInterstitialLoad());
    EXPECT_TRUE(w.ads().CheckInterstitial());
    int completed = 0;
    w.p.videoNetwork->SetNextResult(platform::FinishState::Skipped);
    // Taken before the request, because the clock restarts from the moment of asking and the
    // frames run below move the time on.
    const float shownAt = w.Now();
    w.ads().ShowInterstitial("", [&] { ++completed; });
    w.Frames(2);
    EXPECT_FLOAT_EQ(Context::timeStartAds, shownAt);
    EXPECT_EQ(w.p.videoNetwork->Shows(), std::vector<std::string>{"video"});
    EXPECT_EQ(completed, 1) << "a skipped stand-in still completes the interstitial";
}

TEST(AdControllerTest, AnInterstitialThatFailsToShowIsNoShow) {
    struct Case {
        const char* name;
        bool primary;  // the primary network's interstitial fails, else the stand-in video
        int completed;
    };
    // The stand-in completes the interstitial whatever its outcome.
    const Case cases[] = {{"primary", true, 0}, {"second network", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded w;
        GoogleAds& primary = GoogleAds::Instance(w.engine);
        primary.ShowBanner();
        if (c.primary) {
            w.p.ads->SetNextShowFails();
        } else {
            // With fill off, the new request replaces the loaded interstitial with nothing, which
            // sends the show to the second network, whose next video is set to fail.
            w.p.ads->SetFill(AdFormat::Interstitial, false);
            primary.RequestInterstitialAds();
            w.p.videoNetwork->SetNextResult(platform::FinishState::Failed);
        }
        w.Frames(1);
        ASSERT_TRUE(w.p.ads->BannerVisible(platform::BannerPosition::Bottom));
        // Kept to compare after the failed show, which must leave both the visible banner and this
        // flag as they were.
        const bool bannerFlag = primary.IsShowBanner;
        (void)w.Events();
        int completed = 0;
        w.ads().ShowInterstitial("", [&] { ++completed; });
        w.Frames(3);
        EXPECT_EQ(w.Events(), std::vector<std::string>{});
        EXPECT_FLOAT_EQ(Context::timeStartAds, 0) << "the capping clock runs on";
        EXPECT_EQ(completed, c.completed);
        if (c.primary) {
            EXPECT_TRUE(w.p.ads->BannerVisible(platform::BannerPosition::Bottom));
            EXPECT_EQ(primary.IsShowBanner, bannerFlag);
            // The next occasion shows the interstitial loaded in the failed one's place.
            w.ads().ShowInterstitial("", [&] { ++completed; });
            // The failure left the capping clock at 0, so this second request passes the same gate
            // without any further wait.
            w.Frames(3);
            EXPECT_EQ(w.Events(),
                      (std::vector<std::string>{"Show_Interstitial_", "ShowFullBanner_Main"}));
            // Still 1 after two requests: the failed one never ran its callback.
            EXPECT_EQ(completed, 1);
        }
    }
}

TEST(AdControllerTest, WithBothSourcesEmptyTheRequestIsKeptNeverRunAndNotReported) {
    AdsWorld w;
    w.Run(100);
    // The primary was never asked to load, so taking away this placement leaves no source at all.
    w.p.videoNetwork->SetReady("video", false);
    AdController& ads = AdController::Instance(w.engine);
    EXPECT_FALSE(ads.CheckInterstitial());
    int completed = 0;
    ads.ShowInterstitial("", [&] { ++completed; });
    w.Run(5);
    EXPECT_EQ(w.Events(), std::vector<std::string>{});
    // The stored callback shows that the request passed the gates and stopped only at the choice
    // of a source.
    EXPECT_TRUE(ads.callbackInterstitialCompleted);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(Context::timeStartAds, 0);
}

TEST(AdControllerTest, TheSecondNetworkLoadsFromTheStartSoItsFirstFallbackIsReady) {
    AdsWorld w;
    // The desktop's network: nothing is ready until its loads, started by Initialize, end.
    platform::TestAdConfig config;
    config.post = w.engine.MainThread().Poster();
    config.now = [&w] { return double{w.Now()}; };
    // The network must be swapped before the facade is created on the next line, since that
    // creation starts the second network.
    w.p.services.videoNetwork = std::make_unique<platform::TestVideoNetwork>(std::move(config));
    AdController& ads = AdController::Instance(w.engine);
    w.Run(2);
    // No primary load was requested, so both answers can only come from the second network.
    EXPECT_TRUE(ads.CheckVideoRewardReady());
    EXPECT_TRUE(ads.CheckInterstitial());
}

// Rewarded videos through the game context, with the facade as its player.
struct VideoCase {
    const char* name;
    platform::Reachability reach;
    bool primary;  // the primary network has a video loaded
    bool second;   // the second network's rewarded placement is ready
    std::vector<std::string> events;
    std::vector<std::string> notices;
    // How often each network showed a video, and how often the reward callback ran.
    int primaryShows, secondShows, rewards;
};

// When the connection is refused or both sources are empty, the context answers with a notice and
// never reaches ShowVideoReward, so no "Show_Video_" event is expected.
TEST(AdControllerTest, PlayVideoAdChecksTheNetworkThenTakesTheFirstReadySource) {
    const std::string noNetwork = "Notice|No internet connection. Connect and try again!|OK";
    const VideoCase cases[] = {
        {"lan, primary loaded",
         platform::Reachability::Lan,
         true,
         true,
         {"Show_Video_Continue", "Video_End"},
         {},
         1,
         0,
         1},
        {"no network, video loaded",
         platform::Reachability::None,
         true,
         true,
         {},
         {noNetwork},
         0,
         0,
         0},
        {"mobile data only", platform::Reachability::Carrier, true, true, {}, {noNetwork}, 0, 0, 0},
        {"primary empty, second ready",
         platform::Reachability::Lan,
         false,
         true,
         {"Show_Video_Continue", "Video_End"},
         {},
         0,
         1,
         1},
        {"both empty",
         platform::Reachability::Lan,
         false,
         false,
         {},
         {"Notice|Video not available now. Wait a second and Try again!|"},
         0,
         0,
         0},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        AdController& ads = AdController::Instance(w.engine);
        if (c.primary) GoogleAds::Instance(w.engine).RequestRewardBasedVideo();
        w.p.videoNetwork->SetReady("rewardedVideo", c.second);
        w.p.network->Set(c.reach);
        w.Frames(1);
        // Readiness ignores the connection: with no network and a loaded video it is still true,
        // and the refusal comes from PlayVideoAd.
        EXPECT_EQ(ads.CheckVideoRewardReady(), c.primary || c.second);
        int rewards = 0;
        Context::PlayVideoAd([&] { ++rewards; }, "Continue");
        w.Frames(3);
        EXPECT_EQ(w.Events(), c.events);
        EXPECT_EQ(w.notices.shown, c.notices);
        EXPECT_EQ(w.p.ads->ShowCount(AdFormat::RewardedVideo), c.primaryShows);
        EXPECT_EQ(static_cast<int>(w.p.videoNetwork->Shows().size()), c.secondShows);
        EXPECT_EQ(rewards, c.rewards);
    }
}

TEST(AdControllerTest, ASkippedVideoTellsThePlayerAndAFinishedOnePaysOnce) {
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished);
        AdsWorld w;
        (void)AdController::Instance(w.engine);
        GoogleAds::Instance(w.engine).RequestRewardBasedVideo();
        w.Frames(1);
        w.p.ads->SetNextVideoRewarded(finished);
        int rewards = 0;
        Context::PlayVideoAd([&] { ++rewards; }, "level_gift");
        w.Frames(3);
        EXPECT_EQ(rewards, finished ? 1 : 0);
        // Taken from the analytics directly, because the check below needs the event's parameters
        // as well as its name.
        const std::vector<platform::AnalyticsEvent> events = w.p.analytics->TakeEvents();
        // Stops the test here if nothing was reported, as back() on an empty vector is undefined.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(),
                  (platform::AnalyticsEvent{
                      "Video_End",
                      {{"reason", std::string("level_gift")},
                       {"result", std::string(finished ? "Finished" : "Skipped")}}}));
        EXPECT_EQ(w.notices.shown,
                  finished
                      ? std::vector<std::string>{}
                      : std::vector<std::string>{"NOtice|you have to watch until ending video|OK"});
        EXPECT_EQ(w.Logged("End of video"), finished);
        // More frames give a late second result the chance to appear before the reward is counted
        // again.
        w.Frames(5);
        EXPECT_EQ(rewards, finished ? 1 : 0) << "nothing pays twice";
    }
}

TEST(AdControllerTest, RemovingAdsStopsInterstitialsButNotRewardedVideos) {
    Loaded w;
    DataManager::SetRemoveAd(1);
    // The second network could stand in, so the absence of any show below is the work of the
    // RemoveAd gate and not of an empty source.
    w.p.videoNetwork->SetReady("video", true);
    // A null callback does no harm here: the gate returns before it is stored.
    w.ads().ShowInterstitial("", nullptr);
    int rewards = 0;
    Context::PlayVideoAd([&] { ++rewards; }, "");
    w.Frames(3);
    EXPECT_EQ(w.p.ads->ShowCount(AdFormat::Interstitial), 0);
    EXPECT_TRUE(w.p.videoNetwork->Shows().empty());
    EXPECT_EQ(rewards, 1);
}

TEST(AdControllerTest, AVideoLostBetweenTheCheckAndTheShowStillGetsAResult) {
    AdsWorld w;
    AdController& ads = AdController::Instance(w.engine);
    w.p.videoNetwork->SetReady("rewardedVideo", false);
    std::vector<ShowResult> results;
    // Calls the facade directly, past the readiness check in PlayVideoAd, to reach the branch
    // where neither source can show.
    ads.ShowVideoReward("", [&](ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty()) << "reported at the end of the frame, not inside the call";
    w.Frames(1);
    // Comparing the whole list also proves that the result came exactly once.
    EXPECT_EQ(results, std::vector{ShowResult::Failed});
    // The event is reported before a source is looked for, so it appears even though no video was
    // shown.
    EXPECT_EQ(w.Events(), std::vector<std::string>{"Show_Video_"});
}

}  // namespace
}  // namespace lumora
