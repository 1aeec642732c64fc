#include "scene/game_session.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/memory_prefs_backend.h"
#include "platform/analytics.h"
#include "play/manager_controller.h"
#include "scene/placeholder_assets.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/home_page.h"
#include "screens/page_manager.h"
#include "settings/context.h"

namespace lumora {
namespace {

// A source with fewer characters than the game's own sets, so its use shows in the resources.
class SmallArt : public AssetSource {
  public:
    void Register(engine::Resources& resources) const override {
        ++calls;
        RegisterPlaceholderAssets(resources, 6, 6);
    }
    mutable int calls = 0;
};

GameSessionConfig OnDisk(std::shared_ptr<engine::MemoryPrefsDisk> disk) {
    GameSessionConfig config;
    config.seed = 5;
    config.prefs = engine::MakeMemoryPrefsBackend(std::move(disk));
    return config;
}

TEST(GameSession, BuildsTheSceneFromItsAssetSourceAndReachesTheHomePage) {
    const SmallArt art;
    GameSessionConfig config;
    config.assets = &art;
    GameSession session(std::move(config));
    EXPECT_EQ(art.calls, 1);
    EXPECT_EQ(session.GetEngine().GetResources().LoadAllSprites("character/item").size(), 6u * 4);
    EXPECT_EQ(ManagerController::Ins, &session.Controller());
    ASSERT_TRUE(session.RunUntilHomePage());
    EXPECT_EQ(PageManager::Instance->CurrentPage(), PageManager::Instance->HomePage.Get());
}

TEST(GameSession, StartsAOneBasedLevelWithoutTheTutorial) {
    GameSession session(OnDisk(std::make_shared<engine::MemoryPrefsDisk>()));
    ASSERT_TRUE(session.RunUntilHomePage());
    session.StartAtLevel(4);
    session.Runner().Seconds(1.0f);
    ManagerController& mc = session.Controller();
    EXPECT_EQ(mc.Level(), 3);
    EXPECT_TRUE(mc.IsPlaying());
    EXPECT_GT(mc.NumItem, 0);
    EXPECT_STREQ(GamePage::Instance->GameBoard->ShownContent(), "none");
}

// Losing the window's focus pauses a level in play and nothing else: the clock stops with the
// pause overlay up, and a second loss, or one on the home page, opens nothing.
TEST(GameSession, FocusLossPausesALevelInPlayOnly) {
    GameSession session(OnDisk(std::make_shared<engine::MemoryPrefsDisk>()));
    ASSERT_TRUE(session.RunUntilHomePage());
    EXPECT_FALSE(session.PauseLevelInPlay());
    session.Runner().Seconds(1.0f);
    EXPECT_EQ(PageManager::Instance->CurrentPage(), PageManager::Instance->HomePage.Get());

    session.StartAtLevel(1);
    session.Runner().Seconds(1.0f);
    ManagerController& mc = session.Controller();
    ASSERT_TRUE(mc.IsPlaying());
    EXPECT_TRUE(session.PauseLevelInPlay());
    session.Runner().Seconds(1.0f);
    EXPECT_STREQ(GamePage::Instance->GameBoard->ShownContent(), "Pause");
    EXPECT_FALSE(mc.IsPlaying());
    const float paused = mc.CurTime();
    session.Runner().Seconds(3.0f);
    EXPECT_EQ(mc.CurTime(), paused);
    EXPECT_FALSE(session.PauseLevelInPlay());
}

// Ending a session is the app quitting: what the game left unsaved is flushed by the quit
// notice before the engine goes, and no static state reaches the next session.
TEST(GameSession, EndingQuitsInOrderSoTheNextStartFindsTheStore) {
    auto disk = std::make_shared<engine::MemoryPrefsDisk>();
    {
        GameSession first(OnDisk(disk));
        ASSERT_TRUE(first.RunUntilHomePage());
        first.GetEngine().Prefs().SetInt("unflushed", 42);
        Context::curentLevel = 9;
    }
    EXPECT_EQ(ManagerController::Ins, nullptr);
    EXPECT_EQ(Context::curentLevel, 0);
    GameSession second(OnDisk(disk));
    EXPECT_EQ(second.GetEngine().Prefs().GetInt("unflushed", 0), 42);
}

// Without a bundle of its own a session runs on the scripted services, and what they deliver
// arrives through the engine's main-thread queue in a later frame, never inside the call.
TEST(GameSession, ScriptedServicesDeliverThroughTheFrameLoop) {
    GameSessionConfig config;
    config.dataFolder = "/tmp/lumora-session-test";
    GameSession session(std::move(config));
    ASSERT_NE(session.Scripted(), nullptr);
    EXPECT_EQ(session.Services().dataFolder->Path(), "/tmp/lumora-session-test");
    int fetched = 0;
    session.Services().remoteConfig->Fetch(
        0, [&](const platform::FetchResult& r) { fetched += r.ok ? 1 : 100; });
    EXPECT_EQ(fetched, 0);
    session.Runner().Frames(1);
    EXPECT_EQ(fetched, 1);
}

// A front-end that brings its own bundle gets it, and no scripted views.
TEST(GameSession, TakesTheServicesBundleItIsGiven) {
    GameSessionConfig config;
    platform::ScriptedAnalytics* recorded = nullptr;
    config.platform = [&](engine::MainThreadPoster post) {
        platform::ScriptedPlatform made = platform::MakeScriptedPlatform(std::move(post), "/d");
        recorded = made.analytics;
        return std::move(made.services);
    };
    GameSession session(std::move(config));
    EXPECT_EQ(session.Scripted(), nullptr);
    session.Services().analytics->Report("level_start");
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->TakeEvents().size(), 1u);
}

// A backend given in the config hears the scene's first sound (the music, started while the
// scene is built), not only what comes after.
TEST(GameSession, SoundsGoToTheBackendItIsGivenFromTheStart) {
    GameSessionConfig config;
    auto given = std::make_unique<engine::RecordingAudioBackend>();
    engine::RecordingAudioBackend* heard = given.get();
    config.audio = std::move(given);
    GameSession session(std::move(config));
    EXPECT_EQ(session.GetEngine().Audio().Recording(), heard);
    ASSERT_FALSE(heard->Played().empty());
    EXPECT_EQ(heard->Played().front().clip, "music");
    EXPECT_TRUE(heard->Played().front().loop);
}

}  // namespace
}  // namespace lumora
