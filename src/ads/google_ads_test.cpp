/*
 * Checks the adapter's callbacks, retry timing and settings gates against a scripted SDK and a
 * clock stepped in quarter seconds. Fill switches decide whether loads succeed, frames deliver the
 * SDK's events, and the request and show counts tell what the adapter did. Each AdsWorld is a
 * fresh engine, so the loops build a new one per case and counts start again from zero. Many waits
 * are checked from both sides, with a run that stops just short of the 15 s delay and another that
 * passes it.
 */
#include "ads/google_ads.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ads/ads_test_support.h"

namespace lumora {
namespace {

using platform::AdFormat;

TEST(GoogleAdsTest, AVideoClosedAfterItsRewardFinishesBeforeItSkipsAndTheNextIsAsked) {
    for (const bool rewarded : {true, false}) {
        SCOPED_TRACE(rewarded);
        AdsWorld w;
        GoogleAds& ads = GoogleAds::Instance(w.engine);
        ads.RequestRewardBasedVideo();
        w.Frames(1);
        ASSERT_TRUE(ads.isVideoRewardReady());
        w.p.ads->SetNextVideoRewarded(rewarded);
        std::vector<ShowResult> results;
        ads.ShowRewardBasedVideo([&](ShowResult r) { results.push_back(r); });
        w.Frames(2);
        EXPECT_EQ(results, std::vector{rewarded ? ShowResult::Finished : ShowResult::Skipped});
        // The reward flag is used up with the result, so it cannot pay for the next video.
        EXPECT_FALSE(ads.isReceiveReward);
        // One request from the test and one that the adapter made after the close.
        EXPECT_EQ(w.p.ads->RequestCount(AdFormat::RewardedVideo), 2);
        w.Frames(1);
        EXPECT_TRUE(ads.isVideoRewardReady());
    }
}

TEST(GoogleAdsTest, ShowingAVideoThatIsNotThereFailsAtOnceAndOneThatCannotOpenFailsToo) {
    AdsWorld w;
    GoogleAds& ads = GoogleAds::Instance(w.engine);
    std::vector<ShowResult> results;
    ads.ShowRewardBasedVideo([&](ShowResult r) { results.push_back(r); });
    // No frame has run yet: the slot was never requested, so the callback is called inside the
    // show call itself.
    EXPECT_EQ(results, std::vector{ShowResult::Failed});
    EXPECT_TRUE(w.Logged("Reward based video ad is not ready yet"));

    ads.RequestRewardBasedVideo();
    w.Frames(1);
    w.p.ads->SetNextShowFails();
    ads.ShowRewardBasedVideo([&](ShowResult r) { results.push_back(r); });
    w.Frames(3);
    // The first entry is left from the refused show above; the second comes from the SDK's
    // failed-to-show event.
    EXPECT_EQ(results, (std::vector{ShowResult::Failed, ShowResult::Failed}));
    EXPECT_TRUE(ads.isVideoRewardReady()) << "a new video is loaded for the next try";
}

TEST(GoogleAdsTest, AnotherShowOfTheSharedVideoInstancePaysNothingHere) {
    AdsWorld w;
    GoogleAds& ads = GoogleAds::Instance(w.engine);
    ads.RequestRewardBasedVideo();
    w.Frames(1);
    int finished = 0;
    ads.ShowRewardBasedVideo([&](ShowResult r) { finished += r == ShowResult::Finished; });
    w.Frames(3);
    ASSERT_EQ(finished, 1);
    // The debug menu (or any other owner) shows a video of the same instance to the end.
    platform::RewardedVideoAd& shared = w.p.ads->RewardedVideo();
    // Loaded because the adapter asked for another video after the first one closed.
    ASSERT_TRUE(shared.IsLoaded());
    shared.Show();
    w.Frames(3);
    EXPECT_EQ(w.p.ads->ShowCount(AdFormat::RewardedVideo), 2);
    // The adapter's listener also hears this second reward and close, but its slot is not showing,
    // so the stored callback does not run again.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(ads.isReceiveReward);
}

// The real time of every rewarded-video load while every load fails.
std::vector<float> VideoLoadTimes(AdsWorld& w, int loads) {
    // Looks at the request count after each 0.25 s frame, so a recorded time is the end of the
    // frame in which the load was made. The first entry is the direct request. The loop relies on
    // reloads that keep coming, as it ends only when enough have been seen.
    w.p.ads->SetFill(AdFormat::RewardedVideo, false);
    GoogleAds::Instance(w.engine).RequestRewardBasedVideo();
    std::vector<float> times{w.Now()};
    while (static_cast<int>(times.size()) < loads) {
        const int before = w.p.ads->RequestCount(AdFormat::RewardedVideo);
        w.Frames(1);
        if (w.p.ads->RequestCount(AdFormat::RewardedVideo) > before) times.push_back(w.Now());
    }
    return times;
}

TEST(GoogleAdsTest, TheTenthCountedVideoReloadWaitsFiveSecondsAndLaterOnesTen) {
    AdsWorld w;
    const std::vector<float> times = VideoLoadTimes(w, 14);
    for (std::size_t reload = 1; reload < times.size(); ++reload) {
        SCOPED_TRACE(reload);
        // The failure arrives one frame (0.25 s) after the load; the wait starts there.
        const float wait = times[reload] - times[reload - 1] - 0.25f;
        // Fourteen loads give thirteen gaps: 1 to 10 wait 5 s, 11 to 13 wait 10 s. The tolerance
        // is one frame plus a little for rounding.
        EXPECT_NEAR(wait, reload <= 10 ? 5.0f : 10.0f, 0.26f);
    }
    const GoogleAds& ads = GoogleAds::Instance(w.engine);
    // One count per gap, and timeRequest went up a single time, from 5 to 10.
    EXPECT_EQ(ads.numberRequestVideo, 13);
    EXPECT_FLOAT_EQ(ads.timeRequest, 10);
}

TEST(GoogleAdsTest, SixBottomBannerFailuresGiveFiveReloadsAndThenNoMore) {
    AdsWorld w;
    w.p.ads->SetFill(AdFormat::Banner, false);
    GoogleAds& ads = GoogleAds::Instance(w.engine);
    ads.ShowBanner();
    w.Run(14.5);
    EXPECT_EQ(w.p.ads->RequestCount(AdFormat::Banner), 1) << "each reload waits 15 s";
    w.Run(300);
    // The first request and five reloads. Five waits of 15 s take about 75 s, so 300 s leaves
    // ample time for a seventh request to appear if the limit did not hold.
    EXPECT_EQ(w.p.ads->RequestCount(AdFormat::Banner), 6);
    EXPECT_EQ(ads.numberRequestAd, 5);
    EXPECT_EQ(ads.PendingReloads(), 0);
    // The sixth failed banner stays as it is: showing it again asks for nothing.
    ASSERT_TRUE(ads.bannerView);
    ads.ShowBanner();
    w.Run(60);
    EXPECT_EQ(w.p.ads->RequestCount(AdFormat::Banner), 6);
    EXPECT_FALSE(w.p.ads->BannerLoaded(platform::BannerPosition::Bottom));
}

TEST(GoogleAdsTest, ABannerReloadCreatesANewBannerEvenWhenTheGameHidItMeanwhile) {
    AdsWorld w;
    w.p.ads->SetBannerFill(platform::BannerPosition::Bottom, false);
    GoogleAds& ads = GoogleAds::Instance(w.engine);
    ads.ShowBanner();
    w.Frames(2);
    ads.HideBanner();
    // The failure has arrived and the 15 s wait is running, so the retry is the first load that
    // can succeed.
    w.p.ads->SetBannerFill(platform::BannerPosition::Bottom, true);
    w.Run(16);
    EXPECT_TRUE(ads.bannerView);
    EXPECT_TRUE(w.p.ads->BannerLoaded(platform::BannerPosition::Bottom));
    // A loaded bottom banner does not reset the counter, so the one reload stays counted.
    EXPECT_EQ(ads.numberRequestAd, 1);
}

TEST(GoogleAdsTest, AnInterstitialShowStoresItsCallbackAndRunsItOnlyWhenOneCloses) {
    AdsWorld w;
    GoogleAds& ads = GoogleAds::Instance(w.engine);
    int closed = 0;
    ads.ShowInterstitialAds([&] { ++closed; });  // nothing loaded
    w.Frames(2);
    // The callback is stored although nothing was shown. The second show below replaces it, which
    // is why one close gives a count of 1.
    EXPECT_TRUE(ads.callbackInterstitialClosed);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(w.Events().empty());
    EXPECT_EQ(w.p.ads->ShowCount(AdFormat::Interstitial), 0);

    ads.RequestInterstitialAds();
    w.Frames(1);
    ads.ShowInterstitialAds([&] { ++closed; });
    w.Frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(w.Events(), std::vector<std::string>{"ShowFullBanner_Main"});
    // Destroyed on close and asked for again at once.
    EXPECT_EQ(w.p.ads->RequestCount(AdFormat::Interstitial), 2);
    w.Frames(1);
    EXPECT_TRUE(ads.IsLoadInterstitialLoad());
}

TEST(GoogleAdsTest, AFailedInterstitialIsAskedForAgainAfterFifteenSeconds) {
    AdsWorld w;
    w.p.ads->SetFill(AdFormat::Interstitial, false);
    GoogleAds& ads = GoogleAds::Instance(w.engine);
    ads.RequestInterstitialAds();
    w.Frames(1);
    // The failed interstitial is dropped before the wait begins, not after it.
    EXPECT_FALSE(ads.interstitial);
    // The failure came at about 0.25 s, so the retry is due near 15.25 s. This run stops at 14.75
    // s and the next one at 15.75 s.
    w.Run(14.5);
    EXPECT_EQ(w.p.ads->RequestCount(AdFormat::Interstitial), 1);
    w.Run(1);
    EXPECT_EQ(w.p.ads->RequestCount(AdFormat::Interstitial), 2);
    EXPECT_TRUE(w.Logged("HandleInterstitialFailedToLoad event received with message: No fill"));
}

TEST(GoogleAdsTest, OnlyNativeRequestsGoUntaggedForChildren) {
    for (const int children : {0, 1}) {
        SCOPED_TRACE(children);
        AdsWorld w;
        DataManager::SetAdChildren(children);
        GoogleAds& ads = GoogleAds::Instance(w.engine);
        ads.ShowBanner();
        ads.RequestInterstitialAds();
        ads.RequestRewardBasedVideo();
        ads.RequestNativeAd();
        // No frame has run: each of the four calls sends its request before it returns.
        ASSERT_EQ(w.p.ads->Requests().size(), 4u);
        for (const auto& r : w.p.ads->Requests()) {
            SCOPED_TRACE(platform::AdFormatName(r.format));
            EXPECT_EQ(r.childDirected, children == 1 && r.format != AdFormat::Native);
        }
    }
}

TEST(GoogleAdsTest, ShowAdOffRequestsNothingAndRemoveAdKeepsOnlyFullScreenAds) {
    struct Case {
        int showAd;
        int removeAd;
        std::vector<AdFormat> requested;
    };
    const Case cases[] = {
        {1,
         0,
         {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo, AdFormat::Native}},
        {0, 0, {}},
        {1, 1, {AdFormat::Interstitial, AdFormat::RewardedVideo}},
    };
    for (const Case& c : cases) {
        // Puts both settings into one number for the trace: 10 is ads on, 0 is ads off, 11 is ads
        // on but removed.
        SCOPED_TRACE(c.showAd * 10 + c.removeAd);
        AdsWorld w;
        DataManager::SetShowAd(c.showAd);
        DataManager::SetRemoveAd(c.removeAd);
        GoogleAds& ads = GoogleAds::Instance(w.engine);
        ads.ShowBanner();
        ads.RequestInterstitialAds();
        ads.RequestRewardBasedVideo();
        ads.RequestNativeAd();
        std::vector<AdFormat> requested;
        for (const auto& r : w.p.ads->Requests()) requested.push_back(r.format);
        // The order is compared too, so the expected lists follow the order of the four calls
        // above.
        EXPECT_EQ(requested, c.requested);
    }
}

TEST(GoogleAdsTest, TheEarlierNativeAdStaysWhileTheNextLoadsAndAFailureWithdrawsIt) {
    AdsWorld w;
    GoogleAds& ads = GoogleAds::Instance(w.engine);
    ads.RequestNativeAd();
    w.Frames(1);
    ASSERT_TRUE(ads.IsLoadNative());
    // Holding the first ad keeps it alive, so the second cannot reuse its address and the
    // comparison below does show a new object.
    const auto first = ads.GetNative();
    ads.RequestNativeAd();
    EXPECT_EQ(ads.GetNative(), first);  // still loading
    EXPECT_TRUE(ads.IsLoadNative());
    w.Frames(1);
    EXPECT_NE(ads.GetNative(), first);

    w.p.ads->SetFill(AdFormat::Native, false);
    ads.RequestNativeAd();
    w.Frames(1);
    EXPECT_FALSE(ads.IsLoadNative());
    // Fill returns during the wait, and the ad stays withdrawn until the retry brings a new one.
    w.p.ads->SetFill(AdFormat::Native, true);
    w.Run(14.5);
    EXPECT_FALSE(ads.IsLoadNative());
    w.Run(1);
    EXPECT_TRUE(ads.IsLoadNative());
}

TEST(GoogleAdsTest, FailingNativeLoadsKeepOneReloadChainHoweverManyPanelsAskAgain) {
    int alone = -1;
    for (const int panels : {0, 3, 8}) {
        SCOPED_TRACE(panels);
        AdsWorld w;
        w.p.ads->SetFill(AdFormat::Native, false);
        GoogleAds& ads = GoogleAds::Instance(w.engine);
        ads.RequestNativeAd();
        // Every revive or game-over panel that closes asks for a new native ad.
        for (int i = 0; i < panels; ++i) {
            w.Run(5);
            ads.RequestNativeAd();
        }
        // Tops each pass up to 60 s in total: 60, 45 or 20 s remain after 0, 3 or 8 panels, so the
        // request counts can be compared.
        w.Run(60 - 5 * panels);
        const int requests = w.p.ads->RequestCount(AdFormat::Native);
        // The pass without panels sets the count that the other two must match.
        if (alone < 0) alone = requests;
        EXPECT_EQ(requests, alone);
        // At 60 s the fourth load has failed and its wait is still running. Each round takes about
        // 15.25 s, failure frame included, so the fifth load would come near 61 s.
        EXPECT_EQ(ads.PendingReloads(), 1);
    }
    EXPECT_EQ(alone, 4);  // at 0, 15, 30 and 45 s
}

TEST(GoogleAdsTest, BannerEventsSetTheFlagAndClicksReportTheScene) {
    AdsWorld w;
    GoogleAds& ads = GoogleAds::Instance(w.engine);
    ads.ShowBanner();
    EXPECT_FALSE(ads.IsShowBanner) << "creating the banner does not count as showing it";
    w.Frames(1);
    EXPECT_TRUE(w.Logged("HandleAdLoaded event received"));
    // The banner exists by now, so this call takes the path that shows it and sets the flag; the
    // load event of a bottom banner does not.
    ads.ShowBanner();
    EXPECT_TRUE(ads.IsShowBanner);
    ASSERT_TRUE(w.p.ads->LeaveApplication(AdFormat::Banner));
    w.Frames(1);
    // The bottom banner's prefix followed by the scene name; a click on the in-game banner is
    // reported under a different prefix.
    EXPECT_EQ(w.Events(), std::vector<std::string>{"ClickBannerAd_Main"});
    ads.HideBanner();
    EXPECT_FALSE(ads.IsShowBanner);
    EXPECT_EQ(w.p.ads->VisibleBanners(), 0);
}

}  // namespace
}  // namespace lumora
