#include "scene/game_session.h"

#include <gtest/gtest.h>

#include <memory>

#include "ads/game_services_manager.h"
#include "ads/google_ads.h"
#include "ads/orvex_ads.h"
#include "engine/image.h"
#include "engine/memory_prefs_backend.h"
#include "platform/analytics.h"
#include "platform/scripted_ad_sdk.h"
#include "platform/scripted_video_network.h"
#include "play/manager_controller.h"
#include "scene/placeholder_assets.h"
#include "scene/test_app.h"
#include "screens/base_popup.h"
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

// Where every tile of the board stands, row by row.
std::vector<engine::Vector3> TilePlaces(const ManagerController& mc) {
    std::vector<engine::Vector3> places;
    for (int row = 0; row < mc.Items.Rows(); ++row)
        for (int col = 0; col < mc.Items.Cols(); ++col)
            if (const auto& tile = mc.Items(row, col))
                places.push_back(tile->GetTransform().Position());
    return places;
}

// A full-screen cover over a level in play, and the way it goes again.
struct Cover {
    const char* name;
    void (*show)(App&);
    void (*close)(App&);
    // Closing it pays a hint: the video was asked for by the hint button with no hint left.
    bool paysHint;
    // The second network shows it, so the primary has nothing of its kind loaded.
    bool secondNetwork = false;
};

void AskHintVideo(App& app) {
    app.mc->SetNumSearch(0);
    app.mc->ButtonSearchClick();
}

const Cover kCovers[] = {
    {"rewarded video of the primary network",
     [](App& app) {
         GoogleAds::Instance(*app.engine).RequestRewardBasedVideo();
         app.run->Frames(1);
         app.session.Scripted()->ads->SetNextShowStays();
         AskHintVideo(app);
     },
     [](App& app) { app.session.Scripted()->ads->CloseCreative(); }, true},
    {"rewarded video of the second network",
     [](App& app) {
         app.session.Scripted()->videoNetwork->SetNextShowStays();
         AskHintVideo(app);
     },
     [](App& app) { app.session.Scripted()->videoNetwork->Close(); }, true, true},
    {"interstitial of the primary network",
     [](App& app) {
         GoogleAds::Instance(*app.engine).RequestInterstitialAds();
         app.run->Frames(1);
         app.session.Scripted()->ads->SetNextShowStays();
         GoogleAds::Instance(*app.engine).ShowInterstitialAds(nullptr);
     },
     [](App& app) { app.session.Scripted()->ads->CloseCreative(); }, false},
    {"interstitial video of the second network",
     [](App& app) {
         app.session.Scripted()->videoNetwork->SetNextShowStays();
         OrvexAds::Instance(*app.engine).ShowVideoAds(nullptr);
     },
     [](App& app) { app.session.Scripted()->videoNetwork->Close(); }, false, true},
    {"ad debug menu", [](App&) { GameServicesManager::Instance->ToggleTestMenu(); },
     [](App&) { GameServicesManager::Instance->ToggleTestMenu(); }, false},
};

// As a phone pauses an app under a full-screen ad, the level holds still under every cover,
// however long it stays up: no time passes, no tile moves, a tap on the board selects nothing,
// and a cover that outlasts the time left does not end on the revive offer. A hint earned under
// the video is shown on the board as it stands when play resumes, and the clock then runs on.
TEST(GameSession, AFullScreenCoverHoldsTheLevelAndItsRewardLandsWhenPlayResumes) {
    for (const Cover& cover : kCovers) {
        SCOPED_TRACE(cover.name);
        App app(std::make_shared<engine::MemoryPrefsDisk>());
        platform::ScriptedPlatform& scripted = *app.session.Scripted();
        // The second network's videos show only when the primary has none.
        if (cover.secondNetwork) {
            scripted.ads->SetFill(platform::AdFormat::RewardedVideo, false);
            scripted.ads->SetFill(platform::AdFormat::Interstitial, false);
        }
        StartLevel(app);
        app.run->Seconds(1.5f);
        ManagerController& mc = *app.mc;
        ASSERT_TRUE(mc.IsPlaying());
        cover.show(app);
        // The debug menu covers from its first frame; the time bar shows the frame before.
        app.run->Frames(2);
        ASSERT_TRUE(app.engine->Covers().Any());
        const int hints = mc.NumSearch();
        const float heldAt = mc.CurTime();
        const std::vector<engine::Vector3> places = TilePlaces(mc);
        const float fill = mc.TimeProgess->FillAmount();

        app.run->Seconds(mc.MaxTime() - heldAt + 5);
        app.TapCell(1, 1);
        EXPECT_EQ(mc.CurTime(), heldAt);
        EXPECT_EQ(TilePlaces(mc), places);
        EXPECT_EQ(mc.TimeProgess->FillAmount(), fill);
        EXPECT_FALSE(mc.SelectedItem1);
        EXPECT_TRUE(mc.IsPlaying());
        EXPECT_STREQ(app.Overlay(), "none");

        cover.close(app);
        app.run->Frames(3);
        EXPECT_FALSE(app.engine->Covers().Any());
        EXPECT_FALSE(BasePopup::AnyShown());
        // A hint paid for is spent at once on the board in play.
        EXPECT_EQ(mc.IsSuggestion, cover.paysHint);
        EXPECT_EQ(mc.NumSearch(), hints);
        app.run->Seconds(1.0f);
        EXPECT_GT(mc.CurTime(), heldAt + 0.9f);
        EXPECT_STREQ(app.Overlay(), "none");
    }
}

// The window losing its focus is the app going to the background, not the pause button: the
// pause panel opens, but with the pacing ready for an interstitial none is counted, shown or
// clocked. Under a video it changes nothing of the video's end: watched, it pays its hint.
TEST(GameSession, FocusLossPausesWithoutAnInterstitialAndLeavesAVideoItsOutcome) {
    for (bool underVideo : {false, true}) {
        SCOPED_TRACE(underVideo ? "under a hint video" : "in play");
        App app(std::make_shared<engine::MemoryPrefsDisk>());
        platform::ScriptedAdSdk& ads = *app.session.Scripted()->ads;
        GoogleAds::Instance(*app.engine).RequestInterstitialAds();
        GoogleAds::Instance(*app.engine).RequestRewardBasedVideo();
        StartLevel(app);
        if (underVideo) {
            ads.SetNextShowStays();
            AskHintVideo(app);
            app.run->Frames(1);
            ASSERT_TRUE(ads.OnScreen());
        }
        // The pause button would show an interstitial now.
        Context::countShowInter = 2;
        Context::timeStartAds = app.engine->Time().RealtimeSinceStartup() - 100;
        const float capping = Context::timeStartAds;
        app.engine->NotifyFocus(false);
        EXPECT_TRUE(app.session.PauseLevelInPlay());
        app.run->Seconds(1.0f);
        EXPECT_STREQ(app.Overlay(), "Pause");
        EXPECT_EQ(Context::countShowInter, 2);
        EXPECT_EQ(Context::timeStartAds, capping);
        EXPECT_EQ(ads.ShowCount(platform::AdFormat::Interstitial), 0);
        if (underVideo) {
            ads.CloseCreative();
            app.run->Frames(3);
            EXPECT_TRUE(app.mc->IsSuggestion);
            EXPECT_EQ(app.mc->NumSearch(), 0);
            EXPECT_FALSE(BasePopup::AnyShown());
        }
        EXPECT_FALSE(ads.OnScreen());
        app.engine->NotifyFocus(true);
    }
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
