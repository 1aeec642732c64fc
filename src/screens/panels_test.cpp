/*
 * Plays the tutorial and gift panels inside a whole app, tapping their buttons and stepping time,
 * then checks the counts, the overlay and whether play goes on. The waits follow the panels' own
 * timers: 0.5 s for the video button and 2.5 s for the close button. GiftRun bundles an app on a
 * started level with scripted videos and the gift panel. Tests that need a restart build a second
 * app on the same in-memory disk, so what the first one stored is what the second one loads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/button.h"
#include "engine/ui_system.h"
#include "scene/test_app.h"
#include "screens/panel_gift.h"
#include "screens/panel_tut.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

class PanelsTest : public ::testing::Test {
  protected:
    // Shared, so that it outlives an app built on it and can be handed to the next. GoogleTest
    // makes a new fixture for each test, so nothing stored carries over from one test to another.
    std::shared_ptr<engine::MemoryPrefsDisk> disk = std::make_shared<engine::MemoryPrefsDisk>();
};

TEST_F(PanelsTest, ClosingTheFirstPlayTutorialResumesPlayOnceTheOverlayIsHidden) {
    App app(disk);
    app.mc->ButtonHomePlayClick();
    app.run->Seconds(1.0f);
    ASSERT_STREQ(app.Overlay(), "Tut");
    EXPECT_FALSE(app.mc->IsPlaying());
    PanelTut* tut = GamePage::Instance->GameBoard->Tut->GetComponent<PanelTut>();
    ASSERT_NE(tut, nullptr);
    // A configuration without "FakeGame" leaves the store's art flag (1) as it is.
    EXPECT_TRUE(tut->panelReal->ActiveSelf());
    EXPECT_FALSE(tut->panelFake->ActiveSelf());
    tut->buttonClose->Click();
    EXPECT_FALSE(app.mc->IsPlaying());  // not before the overlay has gone
    app.run->Seconds(0.6f);
    EXPECT_STREQ(app.Overlay(), "none");
    EXPECT_TRUE(app.mc->IsPlaying());
}

// The order of the members matters: videos is built from app, so app must be declared first, and
// it is then also destroyed last.
struct GiftRun {
    explicit GiftRun(std::shared_ptr<engine::MemoryPrefsDisk> disk)
        : app(std::move(disk)), videos(app) {
        StartLevel(app);
        panel = GamePage::Instance->GameBoard->Gift->GetComponent<PanelGift>();
    }
    void Open() {
        // With both counts at 0, a count read after the gift is what the gift granted, whatever
        // the level started with.
        app.mc->SetNumSearch(0);
        app.mc->SetNumRandom(0);
        GamePage::Instance->GameBoard->ShowGift();
        app.run->Frames(1);
    }
    App app;
    ScriptedVideos videos;
    PanelGift* panel = nullptr;
};

TEST_F(PanelsTest, GiftRevealsItsButtonsOnTimeAndClosingWithoutAVideoGrantsAHint) {
    GiftRun run(disk);
    run.Open();
    EXPECT_FALSE(run.panel->buttonAd->Object().ActiveSelf());
    run.app.run->Seconds(0.5f);
    EXPECT_TRUE(run.panel->buttonAd->Object().ActiveSelf());
    EXPECT_FALSE(run.panel->buttonClose->Object().ActiveSelf());
    // Together with the 0.5 s above this makes 2.5 s, the wait in IEShowClose; the frame already
    // run in Open comes on top.
    run.app.run->Seconds(2.0f);
    ASSERT_TRUE(run.panel->buttonClose->Object().ActiveSelf());
    run.panel->buttonClose->Click();
    EXPECT_EQ(run.app.mc->NumSearch(), 1);
    EXPECT_EQ(run.app.mc->NumRandom(), 0);
    run.app.run->Seconds(0.6f);
    EXPECT_TRUE(run.app.mc->IsPlaying());
}

TEST_F(PanelsTest, AWatchedVideoRevealsTheGiftAndKeepsTheCloseButtonHidden) {
    GiftRun run(disk);
    run.Open();
    run.app.run->Seconds(0.6f);
    run.panel->buttonAd->Click();
    run.app.run->Frames(3);
    EXPECT_EQ(run.videos.Shown(), 1);
    EXPECT_TRUE(run.panel->buttonClaim->Object().ActiveSelf());
    const int kind = run.panel->idGift;
    EXPECT_EQ(run.panel->objectSearch->ActiveSelf(), kind == 0);
    EXPECT_EQ(run.panel->objectSwap->ActiveSelf(), kind == 1);
    // This goes to about 3.6 s after the opening, well past the 2.5 s at which the close button
    // would appear if OnAdComplete had not stopped its timer.
    run.app.run->Seconds(3.0f);
    EXPECT_FALSE(run.panel->buttonClose->Object().ActiveSelf());
    run.panel->buttonClaim->Click();
    // The video has already paid the gift, so a Claim that paid again would make this sum 2.
    EXPECT_EQ(run.app.mc->NumSearch() + run.app.mc->NumRandom(), 1);
    EXPECT_EQ(kind == 0 ? run.app.mc->NumSearch() : run.app.mc->NumRandom(), 1);
}

// A watched gift is the player's from the moment the video ends: a pause, a close or a crash
// before Claim keeps it for the continued level, and Claim then adds nothing.
TEST_F(PanelsTest, AWatchedGiftIsKeptThroughAPauseACloseOrACrashBeforeClaim) {
    enum class End { Pause, Close, Crash };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {{"paused", End::Pause}, {"closed", End::Close}, {"crashed", End::Crash}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new disk for each case, so a gift kept by one case cannot be counted in the next.
        disk = std::make_shared<engine::MemoryPrefsDisk>();
        int kind = -1;
        {
            // The inner scope destroys the first app before the second one reads the disk. For the
            // closed case, that destruction is the close being tested.
            GiftRun run(disk);
            run.Open();
            run.app.run->Seconds(0.6f);
            run.panel->buttonAd->Click();
            run.app.run->Frames(3);
            ASSERT_TRUE(run.panel->buttonClaim->Object().ActiveSelf());
            kind = run.panel->idGift;
            EXPECT_EQ(run.app.mc->NumSearch(), kind == 0 ? 1 : 0);
            EXPECT_EQ(run.app.mc->NumRandom(), kind == 1 ? 1 : 0);
            if (c.end == End::Pause) run.app.engine->NotifyPause(true);
            // A crash leaves the store as last flushed; the run goes on writing to its own copy.
            if (c.end == End::Crash) disk = std::make_shared<engine::MemoryPrefsDisk>(*disk);
        }
        App app(disk);
        app.mc->ButtonHomeContinueClick();
        app.run->Seconds(1.0f);
        ASSERT_GT(app.mc->NumItem, 0);
        EXPECT_EQ(app.mc->NumSearch(), kind == 0 ? 1 : 0);
        EXPECT_EQ(app.mc->NumRandom(), kind == 1 ? 1 : 0);
    }
}

// The button named `name` that a tap can reach now, or nullptr.
engine::Button* TappableButton(App& app, const std::string& name) {
    // An unreachable button is passed over even when its name matches, so nullptr tells the caller
    // that no tap can land on a button of that name.
    for (const auto& info : app.engine->Ui().CollectButtons())
        if (info.name == name && info.reachable) return info.button;
    return nullptr;
}

TEST_F(PanelsTest, ASecondTapOnAnOverlayButtonWhileTheOverlayHidesDoesNothing) {
    struct Case {
        const char* name;
        const char* button;
        // Opens the overlay content the button is on.
        std::function<void(GiftRun&)> open;
        // Checks that the button acted once; `levelChanges` counts level changes since the taps.
        std::function<void(GiftRun&, int levelChanges)> check;
    };
    const Case cases[] = {
        {"Next", "ButtonNextClick", [](GiftRun&) { GamePage::Instance->GameBoard->SetComplete(); },
         [](GiftRun& run, int changes) {
             EXPECT_EQ(run.app.mc->Level(), 1);
             EXPECT_EQ(changes, 1);
         }},
        {"Play again", "ButtonReplayClick",
         [](GiftRun&) { GamePage::Instance->GameBoard->SetGameover(); },
         [](GiftRun& run, int changes) {
             EXPECT_EQ(run.app.mc->Level(), 0);
             EXPECT_EQ(changes, 1);  // one new board
         }},
        {"gift Close", "buttonClose",
         [](GiftRun& run) {
             run.Open();
             run.app.run->Seconds(2.6f);
         },
         [](GiftRun& run, int) {
             EXPECT_EQ(run.app.mc->NumSearch(), 1);
             EXPECT_EQ(run.app.mc->NumRandom(), 0);
         }},
        {"gift Claim", "buttonClaim",
         [](GiftRun& run) {
             run.Open();
             run.app.run->Seconds(0.6f);
             run.panel->buttonAd->Click();
         },
         [](GiftRun& run, int) {
             EXPECT_EQ(run.app.mc->NumSearch() + run.app.mc->NumRandom(), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GiftRun run(disk);
        c.open(run);
        // Gives the overlay time to come up. In the gift Claim case it also gives the video just
        // started time to finish and show the Claim button.
        run.app.run->Seconds(0.6f);
        engine::Button* button = TappableButton(run.app, c.button);
        ASSERT_NE(button, nullptr);
        int levelChanges = 0;
        // Subscribed after the overlay is open, so level changes made while setting up are not
        // counted. The event is static and the lambda refers to a local counter, so it must be
        // unsubscribed before the counter goes out of scope; the EXPECT between the two does not
        // return early on failure.
        const auto sub = ManagerController::OnLevelChanged.Subscribe([&](int) { ++levelChanges; });
        button->Click();
        run.app.run->Seconds(0.1f);
        // The button must be out of reach soon after the first tap, not just once the overlay has
        // gone.
        EXPECT_EQ(TappableButton(run.app, c.button), nullptr);
        button->Click();  // as a tap would, were the button still live
        run.app.run->Seconds(1.5f);
        ManagerController::OnLevelChanged.Unsubscribe(sub);
        c.check(run, levelChanges);
        EXPECT_STREQ(run.app.Overlay(), "none");
    }
}

TEST_F(PanelsTest, AGiftClosedWithoutAVideoGrantsTheKindTheLastVideoRevealed) {
    GiftRun run(disk);
    // Videos until one reveals a shuffle (each reveal is a coin toss).
    for (int tries = 0; tries < 32 && run.panel->idGift != 1; ++tries) {
        run.Open();
        run.app.run->Seconds(0.6f);
        run.panel->buttonAd->Click();
        run.panel->buttonClaim->Click();
        run.app.run->Seconds(1.0f);
    }
    ASSERT_EQ(run.panel->idGift, 1);
    // Opening again sets both counts back to 0, which drops what the loop granted, so the shuffle
    // counted below comes from Close alone.
    run.Open();
    run.app.run->Seconds(2.6f);
    run.panel->buttonClose->Click();
    EXPECT_EQ(run.app.mc->NumRandom(), 1);
    EXPECT_EQ(run.app.mc->NumSearch(), 0);
}

TEST_F(PanelsTest, TheTutorialKeepsTheFirstPictureForTheRunWhateverTheArtFlagDoes) {
    App app(disk);
    StartLevel(app);
    PanelTut* tut = GamePage::Instance->GameBoard->Tut->GetComponent<PanelTut>();
    app.mc->ButtonTutClick();
    app.run->Seconds(1.0f);
    const bool real = tut->panelReal->ActiveSelf();
    EXPECT_NE(real, tut->panelFake->ActiveSelf());
    tut->buttonClose->Click();
    app.run->Seconds(1.0f);
    // Sets the flag against the picture on show: the real one goes with 1, so if it was shown the
    // flag becomes 0. A panel that read the flag again at the second opening would swap pictures
    // and fail the checks below.
    DataManager::SetFakeGame(real ? 0 : 1);
    app.mc->ButtonTutClick();
    app.run->Seconds(1.0f);
    ASSERT_STREQ(app.Overlay(), "Tut");
    EXPECT_EQ(tut->panelReal->ActiveSelf(), real);
    EXPECT_NE(tut->panelFake->ActiveSelf(), real);
}

}  // namespace
}  // namespace lumora
