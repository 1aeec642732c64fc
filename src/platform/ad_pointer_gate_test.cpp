/*
 * Checks who owns a pointer event when test ads lie over the game. Each test puts a creative on a
 * real AdScreen, feeds presses, moves and releases through the gate, and compares both the gate's
 * answer and the callbacks that ran.
 */
#include "platform/ad_pointer_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Phase = AdPointerGate::Phase;

constexpr engine::Vector2 kOutput{540, 960};

class AdPointerGateTest : public ::testing::Test {
  protected:
    int Show(AdScreen::Kind kind) {
        AdScreen::Creative c;
        c.kind = kind;
        // With zero here the close button works at once, so the clock can stand still at 10.
        c.closeAfter = 0;
        c.videoSeconds = 6;
        // The callbacks only record their names and do not remove the creative, so it stays up
        // after a press.
        c.clicked = [this] { pressed.push_back("cta"); };
        c.closed = [this] { pressed.push_back("close"); };
        return screen.Show(std::move(c));
    }
    bool Game(engine::Vector2 at, Phase phase, bool held = false) {
        return gate.GameGets(screen, at, kOutput, 1, phase, held);
    }
    AdScreen::Placed Placed(int index = 0) const {
        return screen.Layout(kOutput.x, kOutput.y, 1).at(static_cast<std::size_t>(index));
    }

    double now = 10;
    AdScreen screen{[this] { return now; }};
    AdPointerGate gate;
    std::vector<std::string> pressed;
};

TEST_F(AdPointerGateTest, APressOnTheBannerIsTheAdsToItsReleaseAndTheRestIsTheGames) {
    Show(AdScreen::Kind::Banner);
    const engine::Vector2 onStrip = Placed().area.Center();
    // The strip covers y 910 to 960, so its centre is (270, 935) and this point is well above it.
    const engine::Vector2 onBoard{270, 400};
    struct Step {
        engine::Vector2 at;
        Phase phase;
        bool game;
    };
    const Step steps[] = {
        {onStrip, Phase::Down, false}, {onBoard, Phase::Move, false}, {onBoard, Phase::Up, false},
        {onBoard, Phase::Down, true},  {onStrip, Phase::Move, true},  {onStrip, Phase::Up, true},
    };
    for (const Step& s : steps) EXPECT_EQ(Game(s.at, s.phase), s.game);
    EXPECT_EQ(pressed, (std::vector<std::string>{"cta"}));
}

TEST_F(AdPointerGateTest, AFullScreenCreativeKeepsEveryEventFromTheGameButAHeldRelease) {
    Show(AdScreen::Kind::Video);
    const AdScreen::Placed video = Placed();
    // The image starts at x = 24, so x = 5 misses it and both buttons.
    EXPECT_FALSE(Game({5, 300}, Phase::Down)) << "a press on the backdrop";
    EXPECT_FALSE(Game({5, 300}, Phase::Up));
    EXPECT_FALSE(Game({5, 300}, Phase::Move));
    EXPECT_FALSE(Game({5, 300}, Phase::Up)) << "a release of no press";
    EXPECT_TRUE(Game({5, 300}, Phase::Up, true)) << "the game's own press may end";
    EXPECT_TRUE(pressed.empty());
    EXPECT_FALSE(Game(video.close.Center(), Phase::Down));
    EXPECT_EQ(pressed, (std::vector<std::string>{"close"}));
}

}  // namespace
}  // namespace platform
