/*
 * Runs the video network through its outcomes: a scripted ending, a missing or unready placement,
 * and videos held on screen until closed. Each test drains the queue itself, which lets it tell a
 * result that is still waiting from one that was delivered. Scripted results and stay requests are
 * set before Show, because Show consults them straight away.
 */
#include "platform/scripted_video_network.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace platform {
namespace {

TEST(ScriptedVideoNetworkTest, AShownVideoEndsWithItsScriptedResultAfterTheCall) {
    engine::MainThreadQueue queue;
    ScriptedVideoNetwork network(queue.Poster());
    const FinishState results[] = {FinishState::Finished, FinishState::Skipped,
                                   FinishState::Failed};
    for (FinishState expected : results) {
        // Set again on each pass, since closing a video puts the result back to Finished.
        network.SetNextResult(expected);
        // The callback refers to this local, so the queue has to be drained before the pass ends.
        std::optional<FinishState> got;
        ASSERT_TRUE(network.Show("rewardedVideo", [&got](FinishState r) { got = r; }));
        EXPECT_FALSE(got.has_value()) << "never inside the call";
        queue.Drain();
        EXPECT_EQ(got, expected) << FinishStateName(expected);
    }
}

// Two refusals are kept apart: a placement the network does not know, and one it knows but has
// marked not ready.
TEST(ScriptedVideoNetworkTest, PlacementsWithoutContentOrReadinessBehaveApart) {
    engine::MainThreadQueue queue;
    ScriptedVideoNetwork network(queue.Poster());
    int calls = 0;
    std::optional<FinishState> got;
    EXPECT_FALSE(network.Show("unknown", [&calls](FinishState) { ++calls; }));
    network.SetReady("video", false);
    EXPECT_FALSE(network.IsReady("video"));
    EXPECT_TRUE(network.HasContent("video"));
    EXPECT_TRUE(network.Show("video", [&got](FinishState r) { got = r; }));
    queue.Drain();
    EXPECT_EQ(calls, 0) << "no content: no callback ever";
    EXPECT_EQ(got, FinishState::Failed) << "not ready: the show fails";
}

TEST(ScriptedVideoNetworkTest, AVideoCanStayOnScreenUntilClosed) {
    engine::MainThreadQueue queue;
    ScriptedVideoNetwork network(queue.Poster());
    // With automatic closing off, Show leaves the video up and posts nothing, so the first drain
    // delivers no result.
    network.SetAutoClose(false);
    network.SetNextResult(FinishState::Skipped);
    std::vector<FinishState> got;
    network.Show("video", [&got](FinishState r) { got.push_back(r); });
    queue.Drain();
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(network.Showing());
    EXPECT_TRUE(network.Close());
    queue.Drain();
    EXPECT_EQ(got, (std::vector<FinishState>{FinishState::Skipped}));
    // The placement is recorded when shown, and closing the video does not remove it.
    EXPECT_EQ(network.Shows(), (std::vector<std::string>{"video"}));
}

TEST(ScriptedVideoNetworkTest, TheNextShowCanStayOnScreenUntilClosed) {
    engine::MainThreadQueue queue;
    ScriptedVideoNetwork network(queue.Poster());
    std::vector<FinishState> got;
    // Automatic closing keeps its default here, so this request alone holds the video on screen.
    network.SetNextShowStays();
    network.SetNextResult(FinishState::Skipped);
    ASSERT_TRUE(network.Show("rewardedVideo", [&got](FinishState r) { got.push_back(r); }));
    queue.Drain();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(network.ShowingPlacement(), "rewardedVideo");
    EXPECT_TRUE(network.Close());
    queue.Drain();
    EXPECT_EQ(got, std::vector{FinishState::Skipped});
    EXPECT_EQ(network.ShowingPlacement(), "");
    ASSERT_TRUE(network.Show("video", [&got](FinishState r) { got.push_back(r); }));
    queue.Drain();
    // The second show finds both one-time settings used up: it closes by itself and ends with
    // Finished.
    EXPECT_EQ(got, (std::vector{FinishState::Skipped, FinishState::Finished})) << "one show only";
}

}  // namespace
}  // namespace platform
