/*
 * Runs the wrapper against a scripted network. A test picks the next result or removes a
 * placement, asks for a show and lets frames pass so the result can arrive, then looks at the
 * callbacks and the log. Each outcome gets a world of its own, so callbacks, log lines and the
 * instance start fresh.
 */
#include "ads/orvex_ads.h"

#include <gtest/gtest.h>

#include <vector>

#include "ads/ads_test_support.h"

namespace lumora {
namespace {

using platform::FinishState;

TEST(OrvexAdsTest, StartsTheNetworkWithTheStoredGameIdOutsideTestMode) {
    AdsWorld w;
    // Stored before the first Instance call, because creating the instance runs Init, which reads
    // the id.
    DataManager::SetOrvexID("game-42");
    const OrvexAds& orvex = OrvexAds::Instance(w.engine);
    EXPECT_EQ(orvex.gameID, "game-42");
    EXPECT_TRUE(w.p.videoNetwork->Initialized());
    EXPECT_EQ(w.p.videoNetwork->GameId(), "game-42");
    EXPECT_FALSE(w.p.videoNetwork->TestMode());
}

TEST(OrvexAdsTest, TheNetworksOutcomesMapOneToOneWithTheirLogLines) {
    struct Case {
        FinishState state;
        ShowResult result;
        const char* line;
    };
    const Case cases[] = {
        {FinishState::Failed, ShowResult::Failed, "Video failed to show"},
        {FinishState::Skipped, ShowResult::Skipped,
         "The player skipped the video - DO NOT REWARD!"},
        {FinishState::Finished, ShowResult::Finished, "Reward"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::FinishStateName(c.state));
        AdsWorld w;
        OrvexAds& orvex = OrvexAds::Instance(w.engine);
        w.p.videoNetwork->SetNextResult(c.state);
        std::vector<ShowResult> results;
        orvex.ShowVideoRewardAd([&](ShowResult r) { results.push_back(r); });
        w.Frames(1);
        // Comparing the whole list also catches a callback that runs twice or not at all.
        EXPECT_EQ(results, std::vector{c.result});
        EXPECT_TRUE(w.Logged("Show Video"));
        EXPECT_TRUE(w.Logged(platform::FinishStateName(c.state)));
        EXPECT_TRUE(w.Logged(c.line));
    }
}

TEST(OrvexAdsTest, APlainVideoCompletesWhateverItsOutcomeButNotWithoutContent) {
    for (const FinishState state :
         {FinishState::Failed, FinishState::Skipped, FinishState::Finished}) {
        SCOPED_TRACE(platform::FinishStateName(state));
        AdsWorld w;
        OrvexAds& orvex = OrvexAds::Instance(w.engine);
        w.p.videoNetwork->SetNextResult(state);
        int completed = 0;
        orvex.ShowVideoAds([&] { ++completed; });
        w.Frames(1);
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(w.Logged(std::string("Finish: ") + platform::FinishStateName(state)));
    }
    AdsWorld w;
    OrvexAds& orvex = OrvexAds::Instance(w.engine);
    // This is the default placementId; without it HasContent is false and ShowVideoAds returns
    // before it calls Show.
    w.p.videoNetwork->RemovePlacement("video");
    int completed = 0;
    orvex.ShowVideoAds([&] { ++completed; });
    // Two frames leave time for a late callback, which would break the count of zero below.
    w.Frames(2);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(orvex.callbackVideoClosed) << "stored before the placement was looked at";
    EXPECT_TRUE(w.p.videoNetwork->Shows().empty());
}

TEST(OrvexAdsTest, ARewardedShowWithNothingToShowAnswersFailed) {
    AdsWorld w;
    OrvexAds& orvex = OrvexAds::Instance(w.engine);
    w.p.videoNetwork->RemovePlacement("rewardedVideo");
    EXPECT_FALSE(orvex.CheckVideoRewardReady());
    std::vector<ShowResult> results;
    orvex.ShowVideoRewardAd([&](ShowResult r) { results.push_back(r); });
    // The failure is reported from a coroutine, so the list may stay empty until a frame has run.
    w.Frames(1);
    EXPECT_EQ(results, std::vector{ShowResult::Failed});
}

}  // namespace
}  // namespace lumora
