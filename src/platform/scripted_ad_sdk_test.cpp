/*
 * Checks the scripted ad network through its ad objects, writing listener events as words and
 * comparing them in order. The usual cycle is to script an outcome, call Load or Show, drain the
 * queue and read the log; before the drain the log shows nothing of the call. The fixture gives
 * each test its own queue, SDK and log, so settings don't carry over between tests.
 */
#include "platform/scripted_ad_sdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Listens to one ad object and writes each event as a word.
struct EventLog {
    std::vector<std::string> events;
    // The callbacks fill AdListener by position, so their order has to follow its members. Each
    // captures this, so the log must stay alive and in place while a listener can still be called.
    AdListener Listener() {
        return {
            [this] { events.push_back("loaded"); },
            [this](const std::string& m) { events.push_back("failed:" + m); },
            [this] { events.push_back("opening"); },
            [this] { events.push_back("started"); },
            [this](const AdReward&) { events.push_back("rewarded"); },
            [this] { events.push_back("closed"); },
            [this] { events.push_back("left"); },
            [this](const std::string& m) { events.push_back("failedToShow:" + m); },
        };
    }
};

class ScriptedAdSdkTest : public ::testing::Test {
  protected:
    engine::MainThreadQueue queue;
    // Built from queue, which therefore has to be declared first.
    ScriptedAdSdk sdk{queue.Poster()};
    EventLog log;
};

// The single drain after Show delivers both opening and closed, because automatic closing is on by
// default.
TEST_F(ScriptedAdSdkTest, EventsArriveAtTheDrainNeverInsideTheCall) {
    auto interstitial = sdk.CreateInterstitial("unit-full", log.Listener());
    interstitial->Load({});
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(interstitial->IsLoaded()) << "loaded only once the event has arrived";
    queue.Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(interstitial->IsLoaded());

    interstitial->Show();
    EXPECT_EQ(log.events.size(), 1u);
    queue.Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_FALSE(interstitial->IsLoaded()) << "an interstitial shows once";
    EXPECT_EQ(sdk.ShowCount(AdFormat::Interstitial), 1);
}

// Turning off one format leaves the others filling. The loaded banner counts as visible without a
// Show call, and Hide takes effect at once, with no drain.
TEST_F(ScriptedAdSdkTest, FillIsScriptedPerFormat) {
    sdk.SetFill(AdFormat::Interstitial, false);
    auto interstitial = sdk.CreateInterstitial("unit-full", log.Listener());
    EventLog bannerLog;
    auto banner = sdk.CreateBanner("unit-banner", BannerSize::SmartBanner, BannerPosition::Bottom,
                                   bannerLog.Listener());
    interstitial->Load({});
    banner->Load({});
    queue.Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"failed:No fill"}));
    EXPECT_EQ(bannerLog.events, (std::vector<std::string>{"loaded"}));
    interstitial->Show();
    queue.Drain();
    EXPECT_EQ(log.events.size(), 1u) << "showing what is not loaded does nothing";
    EXPECT_EQ(sdk.VisibleBanners(), 1);
    banner->Hide();
    EXPECT_EQ(sdk.VisibleBanners(), 0);
}

// No drain is needed: a request is recorded inside Load, in call order across formats, here
// banner, video and native at indexes 0, 1 and 2.
TEST_F(ScriptedAdSdkTest, RequestsKeepTheirChildDirectedTag) {
    auto banner = sdk.CreateBanner("b", BannerSize::Standard, BannerPosition::Top, {});
    banner->Load({.childDirected = true, .keywords = {}});
    sdk.RewardedVideo().Load({.childDirected = false, .keywords = {}}, "v");
    auto loader = sdk.CreateNativeLoader("n", {});
    loader->Load({.childDirected = true, .keywords = {}});
    ASSERT_EQ(sdk.Requests().size(), 3u);
    EXPECT_TRUE(sdk.Requests()[0].childDirected);
    EXPECT_EQ(sdk.Requests()[1].adUnitId, "v");
    EXPECT_FALSE(sdk.Requests()[1].childDirected);
    EXPECT_EQ(sdk.Requests()[2].format, AdFormat::Native);
    EXPECT_EQ(sdk.RequestCount(AdFormat::Banner), 1);
}

// Automatic closing is off so that the video stays up until CloseCreative, which is where the
// watched setting is read. The second CloseCreative returns false even before the drain, since the
// first call clears the screen while its closed event still waits in the queue.
TEST_F(ScriptedAdSdkTest, RewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    struct Case {
        bool watched;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {true, {"loaded", "opening", "started", "rewarded", "closed"}},
        {false, {"loaded", "opening", "started", "closed"}},
    };
    for (const Case& c : cases) {
        // A new SDK for each case starts with default settings and no listeners, but posts to the
        // fixture's queue.
        ScriptedAdSdk local(queue.Poster());
        EventLog events;
        const auto id = local.RewardedVideo().AddListener(events.Listener());
        local.SetAutoClose(false);
        local.SetNextVideoRewarded(c.watched);
        local.RewardedVideo().Load({}, "video-unit");
        queue.Drain();
        local.RewardedVideo().Show();
        queue.Drain();
        EXPECT_EQ(local.OnScreen(), AdFormat::RewardedVideo);
        EXPECT_TRUE(local.CloseCreative());
        EXPECT_FALSE(local.CloseCreative()) << "nothing left on screen";
        queue.Drain();
        EXPECT_EQ(events.events, c.events) << "watched " << c.watched;
        local.RewardedVideo().RemoveListener(id);
    }
}

// The video is one shared object, so listeners are added and removed by id. The first log ends
// with five events: loaded, opening, started, rewarded and closed. The second keeps only loaded,
// as delivery depends on who is listening at the drain, not at Show.
TEST_F(ScriptedAdSdkTest, EveryListenerOfTheSharedVideoHearsAndRemovedOnesDoNot) {
    EventLog first, second;
    const auto a = sdk.RewardedVideo().AddListener(first.Listener());
    const auto b = sdk.RewardedVideo().AddListener(second.Listener());
    sdk.RewardedVideo().Load({}, "v");
    queue.Drain();
    EXPECT_EQ(first.events, second.events);
    sdk.RewardedVideo().Show();
    sdk.RewardedVideo().RemoveListener(b);  // events of this show are under way
    queue.Drain();
    EXPECT_EQ(first.events.size(), 5u);
    EXPECT_EQ(second.events, (std::vector<std::string>{"loaded"}));
    sdk.RewardedVideo().RemoveListener(a);
}

// Covers both ways of letting go with a load already queued: an explicit Destroy while the pointer
// is still held, and resetting the only pointer.
TEST_F(ScriptedAdSdkTest, ADestroyedOrDroppedObjectHearsNothingMore) {
    auto banner =
        sdk.CreateBanner("b", BannerSize::SmartBanner, BannerPosition::Bottom, log.Listener());
    banner->Load({});
    banner->Destroy();
    queue.Drain();
    EXPECT_TRUE(log.events.empty());
    EventLog other;
    auto interstitial = sdk.CreateInterstitial("f", other.Listener());
    interstitial->Load({});
    interstitial.reset();
    queue.Drain();
    EXPECT_TRUE(other.events.empty());
}

TEST_F(ScriptedAdSdkTest, NativeAdsArriveWithTheirPartsAndLeavingTheAppIsReported) {
    std::shared_ptr<NativeAd> ad;
    auto loader = sdk.CreateNativeLoader(
        "n", {[&ad](std::shared_ptr<NativeAd> loaded) { ad = std::move(loaded); }, {}});
    loader->Load({});
    queue.Drain();
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(ad->Headline().empty());
    EXPECT_NE(ad->IconTexture(), nullptr);
    EXPECT_FALSE(ad->ImageTextures().empty());

    auto banner =
        sdk.CreateBanner("b", BannerSize::SmartBanner, BannerPosition::Bottom, log.Listener());
    EXPECT_FALSE(sdk.LeaveApplication(AdFormat::Banner)) << "no banner showing yet";
    banner->Load({});
    queue.Drain();
    // One tap on a banner yields opening, left and closed, with no CloseCreative call.
    EXPECT_TRUE(sdk.LeaveApplication(AdFormat::Banner));
    queue.Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"loaded", "opening", "left", "closed"}));
}

// Top loads while Bottom gets the format's no-fill answer. The failed bottom banner still exists
// and its request still counts; Destroy ends its existence at once, without a drain.
TEST_F(ScriptedAdSdkTest, BannerFillIsScriptedPerPositionOverTheFormatsFill) {
    sdk.SetFill(AdFormat::Banner, false);
    sdk.SetBannerFill(BannerPosition::Top, true);
    EventLog top;
    auto bottom = sdk.CreateBanner("b", BannerSize::SmartBanner, BannerPosition::Bottom,
                                   log.Listener());
    auto ingame = sdk.CreateBanner("t", BannerSize::Standard, BannerPosition::Top, top.Listener());
    bottom->Load({});
    ingame->Load({});
    queue.Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"failed:No fill"}));
    EXPECT_EQ(top.events, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(sdk.BannerVisible(BannerPosition::Top));
    EXPECT_FALSE(sdk.BannerLoaded(BannerPosition::Bottom));
    EXPECT_TRUE(sdk.BannerExists(BannerPosition::Bottom));
    EXPECT_EQ(sdk.BannerRequestCount(BannerPosition::Bottom), 1);
    EXPECT_EQ(sdk.BannerRequestCount(BannerPosition::Top), 1);
    bottom->Destroy();
    EXPECT_FALSE(sdk.BannerExists(BannerPosition::Bottom));
}

// Three rounds on one interstitial: a refused show, a show that stays, and a plain one proving
// that both settings were used up. A refused show spends the creative without adding to ShowCount,
// so each round loads again.
TEST_F(ScriptedAdSdkTest, TheNextShowCanStayOnScreenOrFailToOpenOnce) {
    auto interstitial = sdk.CreateInterstitial("f", log.Listener());
    auto load = [&] {
        interstitial->Load({});
        queue.Drain();
        // Drops the loaded event so that each round's log holds only what its show caused.
        log.events.clear();
    };
    load();
    sdk.SetNextShowFails();
    interstitial->Show();
    queue.Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"failedToShow:Ad failed to show"}));
    EXPECT_FALSE(interstitial->IsLoaded()) << "the failed creative is spent";
    EXPECT_EQ(sdk.ShowCount(AdFormat::Interstitial), 0);

    load();
    sdk.SetNextShowStays();
    interstitial->Show();
    queue.Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"opening"}));
    EXPECT_EQ(sdk.OnScreen(), AdFormat::Interstitial);
    EXPECT_TRUE(sdk.CloseCreative());
    queue.Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"opening", "closed"}));

    load();
    interstitial->Show();  // both scripts applied to one show only
    queue.Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"opening", "closed"}));
}

// The first load supplies a built-in ad to hand back in. Of the next two, queued before one drain,
// only the first delivers it; the other gets a newly made ad, hence a different pointer.
TEST_F(ScriptedAdSdkTest, TheNextNativeLoadCanDeliverAGivenAd) {
    std::vector<std::shared_ptr<NativeAd>> loaded;
    auto loader = sdk.CreateNativeLoader(
        "n", {.loaded = [&](std::shared_ptr<NativeAd> ad) { loaded.push_back(ad); }});
    loader->Load({});
    queue.Drain();
    ASSERT_EQ(loaded.size(), 1u);
    sdk.SetNextNativeAd(loaded[0]);
    loader->Load({});
    loader->Load({});
    queue.Drain();
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[1], loaded[0]);
    EXPECT_NE(loaded[2], loaded[0]);
}

}  // namespace
}  // namespace platform
