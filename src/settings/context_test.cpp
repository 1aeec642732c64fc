#include "settings/context.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/statics.h"
#include "settings/engine_binding.h"

namespace lumora {
namespace {

TEST(ContextTest, LevelConfigTakesTheLastListedEntryNotAboveTheLevel) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> members;
        int level;
        std::string expected;
    };
    const Case cases[] = {
        {{{"0", "60:8:8"}, {"9", "200:10:10"}}, 0, "60:8:8"},
        {{{"0", "60:8:8"}, {"9", "200:10:10"}}, 8, "60:8:8"},
        {{{"0", "60:8:8"}, {"9", "200:10:10"}}, 9, "200:10:10"},
        {{{"0", "60:8:8"}, {"9", "200:10:10"}}, 40, "200:10:10"},
        {{{"3", "60:8:8"}}, 2, ""},
        {{{"9", "200:10:10"}, {"0", "60:8:8"}}, 12, "60:8:8"},
        {{{"x", "90:8:10"}}, 1, "90:8:10"},  // a bad name stands for level 1
        {{}, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Context::SetLevelConfig(c.members);
        EXPECT_EQ(Context::GetLevelConfig(c.level), c.expected);
    }
    engine::Statics::ResetAll();
    EXPECT_EQ(Context::GetLevelConfig(0), "");
}

// A video player whose next video ends as the test says.
class ScriptedPlayer : public RewardedVideoPlayer {
  public:
    bool watched = true;
    int shown = 0;
    void PlayRewarded(const std::string&, std::function<void(bool)> done) override {
        ++shown;
        done(watched);
    }
};

TEST(ContextTest, RewardedVideosRewardOnlyAWatchedVideoFromTheLentPlayer) {
    engine::Engine engine;
    const EngineBinding binding(engine);
    ScriptedPlayer player;
    int rewards = 0;
    Context::PlayVideoAd([&] { ++rewards; }, "hint");  // nothing lent yet: no video
    {
        const engine::Registration lent = Context::LendVideoPlayer(engine, player);
        Context::PlayVideoAd([&] { ++rewards; }, "hint");
        player.watched = false;
        Context::PlayVideoAd([&] { ++rewards; }, "hint");
    }
    Context::PlayVideoAd([&] { ++rewards; }, "hint");  // the lending ended with its owner
    EXPECT_EQ(player.shown, 2);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(Context::callBackVideo);
}

}  // namespace
}  // namespace lumora
