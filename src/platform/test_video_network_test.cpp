/*
 * Drives the test-mode video network on a clock moved by hand: time passes only while Run steps
 * `now`, and each step drains the main-thread queue through which outcomes arrive. The network and
 * the ad screen read that same clock, so load latency, countdown and retries line up without real
 * waiting. The tests follow a placement from Initialize through its load, Show and close to the
 * reported result, then cover unready and unknown placements, failing loads and a press on the
 * creative.
 */
#include "platform/test_video_network.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace platform {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class TestVideoNetworkTest : public ::testing::Test {
  protected:
    // The config refers to the fixture's queue, clock and intents; a test keeps the network as a
    // local, so it is destroyed before them.
    std::unique_ptr<TestVideoNetwork> Make(AdProfile profile) {
        TestAdConfig config;
        config.post = queue.Poster();
        config.now = [this] { return now; };
        config.screen = screen;
        config.intents = &intents;
        config.profile = profile;
        // Equal bounds fix the latency at 0.5 s, so a run of one second is enough for a load to
        // end.
        config.minLatency = config.maxLatency = 0.5;
        config.retrySeconds = 10;
        return std::make_unique<TestVideoNetwork>(std::move(config));
    }
    void Run(double seconds) {
        const double end = now + seconds;
        // The margin keeps rounding in the summed sixtieths from adding an extra frame.
        while (now < end - 1e-9) {
            now += kFrame;
            queue.Drain();
        }
    }

    engine::MainThreadQueue queue;
    double now = 0;
    std::shared_ptr<AdScreen> screen = std::make_shared<AdScreen>([this] { return now; });
    ScriptedIntents intents;
};

TEST_F(TestVideoNetworkTest, PlacementsLoadOnceInitialisedAndAShowEndsAsItWasWatched) {
    struct Case {
        const char* placement;
        double closeAfter;  // seconds after the show
        FinishState result;
    };
    // 6.2 s is just past the six-second countdown, so closing then reports Finished; 2.0 and 0.5 s
    // cut it short.
    const Case cases[] = {
        {TestVideoNetwork::kRewardedVideo, 6.2, FinishState::Finished},
        {TestVideoNetwork::kRewardedVideo, 2.0, FinishState::Skipped},
        {TestVideoNetwork::kVideo, 6.2, FinishState::Finished},
        {TestVideoNetwork::kVideo, 0.5, FinishState::Skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + " closed after " + std::to_string(c.closeAfter));
        auto network = Make(AdProfile::Fill);
        EXPECT_TRUE(network->HasContent(c.placement));
        EXPECT_FALSE(network->HasContent("interstitial"));
        Run(1.0);
        EXPECT_FALSE(network->IsReady(c.placement)) << "nothing loads before Initialize";
        network->Initialize("game-1", true);
        Run(1.0);
        ASSERT_TRUE(network->IsReady(c.placement));

        std::optional<FinishState> result;
        EXPECT_TRUE(network->Show(c.placement, [&](FinishState s) { result = s; }));
        EXPECT_FALSE(network->IsReady(c.placement)) << "a video shows once";
        EXPECT_TRUE(screen->FullScreen());
        EXPECT_TRUE(network->CoversScreen());
        Run(c.closeAfter);
        EXPECT_FALSE(result) << "it ends when the player closes it";
        EXPECT_TRUE(screen->PressClose(network->ScreenId()));
        EXPECT_FALSE(result) << "never inside the call";
        // One frame drains the queue once, which delivers the outcome posted by the close.
        Run(kFrame);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(screen->Empty());
        EXPECT_FALSE(network->CoversScreen());
        Run(1.0);
        EXPECT_TRUE(network->IsReady(c.placement)) << "the next one loads by itself";
    }
}

TEST_F(TestVideoNetworkTest, AShowThatCannotPlayFailsAndAnUnknownPlacementShowsNothing) {
    auto network = Make(AdProfile::Fill);
    std::vector<FinishState> results;
    EXPECT_FALSE(network->Show("nothing", [&](FinishState s) { results.push_back(s); }));
    EXPECT_TRUE(network->Show(TestVideoNetwork::kVideo, [&](FinishState s) {
        results.push_back(s);
    })) << "known but not ready";
    Run(kFrame);
    // The exact list shows both that the unknown placement reported nothing and that the unready
    // one reported once.
    EXPECT_EQ(results, (std::vector<FinishState>{FinishState::Failed}));
    EXPECT_TRUE(screen->Empty());
}

TEST_F(TestVideoNetworkTest, AFailedLoadIsTriedAgainLaterAndTheProfileIsItsOwn) {
    auto network = Make(AdProfile::NoFill);
    network->Initialize("game-1", true);
    Run(1.0);
    EXPECT_FALSE(network->IsReady(TestVideoNetwork::kRewardedVideo));
    EXPECT_EQ(network->Loads(), 2);
    // With a 10 s wait, one retry per placement falls inside this run to 11 s, and a second
    // cannot.
    Run(10.0);
    EXPECT_EQ(network->Loads(), 4) << "each placement once more after its wait";
}

TEST_F(TestVideoNetworkTest, PressingTheVideoOpensItsAddress) {
    auto network = Make(AdProfile::Fill);
    network->Initialize("game-1", true);
    Run(1.0);
    ASSERT_TRUE(network->Show(TestVideoNetwork::kRewardedVideo, [](FinishState) {}));
    const auto placed = screen->Layout(540, 960, 1);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].statusText, "Reward in 6 s");
    // The press passes the same screen size as the layout, so the button's centre means the same
    // point in both.
    EXPECT_TRUE(screen->Press(placed[0].callToAction.Center(), 540, 960, 1));
    ASSERT_EQ(intents.All().size(), 1u);
    EXPECT_TRUE(intents.All()[0].address.starts_with("https://example.com/test-ads/"));
}

}  // namespace
}  // namespace platform
