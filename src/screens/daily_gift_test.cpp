#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/text.h"
#include "engine/ui_system.h"
#include "platform/scripted_notifications.h"
#include "scene/test_app.h"
#include "screens/home_page.h"
#include "screens/page_manager.h"
#include "screens/panel_daily_gift.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

HomePage& Home() {
    return *PageManager::Instance->HomePage;
}

bool GiftShown() {
    return Home().panelDailyLogin->ActiveInHierarchy();
}

PanelDailyGift& Panel() {
    return *Home().panelDailyLogin->GetComponent<PanelDailyGift>();
}

bool Shown(const engine::Handle<engine::Button>& button) {
    return button->Object().ActiveInHierarchy();
}

class DailyGiftTest : public ::testing::Test {
  protected:
    std::shared_ptr<engine::MemoryPrefsDisk> disk = std::make_shared<engine::MemoryPrefsDisk>();
};

TEST_F(DailyGiftTest, OffersTheGiftOnceACalendarDateWhateverTheHour) {
    struct Case {
        const char* name;
        const char* stored;  // nullptr: nothing stored yet
        engine::LocalDateTime now;
        bool shown;
        const char* storedAfter;
    };
    const Case cases[] = {
        {"a fresh install counts yesterday", nullptr, {2024, 3, 5, 9, 0, 0}, true, "03/05/2024"},
        {"later on the same date", "03/05/2024", {2024, 3, 5, 23, 59, 0}, false, "03/05/2024"},
        {"just after midnight", "03/05/2024", {2024, 3, 6, 0, 1, 0}, true, "03/06/2024"},
        {"into a new month", "01/31/2024", {2024, 2, 1, 8, 0, 0}, true, "02/01/2024"},
        {"through a leap day", "02/28/2024", {2024, 2, 29, 8, 0, 0}, true, "02/29/2024"},
        {"into a new year", "12/31/2024", {2025, 1, 1, 0, 0, 0}, true, "01/01/2025"},
        {"weeks later", "03/05/2024", {2024, 4, 20, 12, 0, 0}, true, "04/20/2024"},
        {"a clock set back", "03/10/2024", {2024, 3, 5, 12, 0, 0}, false, "03/10/2024"},
        {"a clock set back a year", "01/01/2025", {2024, 12, 31, 12, 0, 0}, false, "01/01/2025"},
        {"an unreadable date", "2024-03-05", {2024, 3, 5, 12, 0, 0}, true, "03/05/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disk->values.clear();
        if (c.stored != nullptr) disk->values["TimeLogin"] = std::string(c.stored);
        App app(disk);
        app.session.Scripted()->clock->Set(c.now);
        ASSERT_FALSE(GiftShown());
        Home().CheckDailyGift();
        EXPECT_EQ(GiftShown(), c.shown);
        // The date is the gift's once it is taken.
        if (c.shown) {
            app.run->Seconds(2.6f);
            Panel().buttonClose->Click();
        }
        EXPECT_EQ(app.Prefs().GetString("TimeLogin"), c.storedAfter);
    }
}

TEST_F(DailyGiftTest, ASecondCheckOnTheSameDateOffersNothingAndTheNextDateDoes) {
    App app(disk);
    platform::ScriptedCalendarClock& clock = *app.session.Scripted()->clock;
    clock.Set({2024, 3, 5, 9, 0, 0});
    Home().CheckDailyGift();
    ASSERT_TRUE(GiftShown());
    app.run->Seconds(2.6f);
    Panel().buttonClose->Click();
    EXPECT_FALSE(GiftShown());
    clock.Set({2024, 3, 5, 22, 0, 0});
    Home().CheckDailyGift();
    EXPECT_FALSE(GiftShown());
    clock.Set({2024, 3, 6, 7, 0, 0});
    Home().CheckDailyGift();
    EXPECT_TRUE(GiftShown());
}

// An offer on screen is the player's until taken or dismissed: the app closed under it, or
// killed, shows it again at the next visit, whatever the chances, and it still counts for the
// date it first showed on.
TEST_F(DailyGiftTest, AnOfferLeftOpenWhenTheAppClosesComesBackAtTheNextVisit) {
    struct Case {
        const char* name;
        bool crash;
        engine::LocalDateTime restart;
        // After taking it: another check later that day opens a gift.
        bool giftLaterThatDay;
    };
    const Case cases[] = {
        {"closed, back the same day", false, {2024, 3, 5, 21, 0, 0}, false},
        {"crashed, back the same day", true, {2024, 3, 5, 21, 0, 0}, false},
        {"closed, back the next day", false, {2024, 3, 6, 8, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disk = std::make_shared<engine::MemoryPrefsDisk>();
        {
            App app(disk);
            app.run->Seconds(1.0f);  // the very first visit offers nothing
            app.session.Scripted()->clock->Set({2024, 3, 5, 9, 0, 0});
            Home().CheckDailyGift();
            ASSERT_TRUE(GiftShown());
            app.run->Seconds(0.2f);
            if (c.crash)
                disk = std::make_shared<engine::MemoryPrefsDisk>(*disk);
            else
                app.engine->NotifyPause(true);
        }
        App app(disk);
        app.session.Scripted()->clock->Set(c.restart);
        DataManager::SetPercentShowStart(0);  // no chance draw offers anything
        app.run->Seconds(1.5f);
        ASSERT_TRUE(GiftShown());
        app.run->Seconds(2.6f);
        Panel().buttonClose->Click();
        EXPECT_EQ(ManagerController::BankedShuffles(), 1);
        Home().CheckDailyGift();
        EXPECT_EQ(GiftShown(), c.giftLaterThatDay);
    }
}

// Play tapped while the visit's offer is due: the page is on its way out, and nothing opens on
// it; the gift waits for a visit that stays.
TEST_F(DailyGiftTest, PlayTappedJustBeforeTheOfferOpensNothingOnTheLeavingPage) {
    for (const float tapAt : {0.7f, 0.85f, 0.95f}) {
        SCOPED_TRACE(tapAt);
        disk = std::make_shared<engine::MemoryPrefsDisk>();
        disk->values["ShowTUT"] = 1;
        App app(disk);
        app.session.Scripted()->clock->Set({2024, 3, 5, 9, 0, 0});
        app.run->Seconds(1.0f);  // the very first visit offers nothing
        DataManager::SetPercentShowStart(1);
        DataManager::SetPercentShowCross(0);
        StartLevel(app);
        app.mc->ButtonHomeClick();
        ASSERT_TRUE(app.run->Until([] { return Home().Object().ActiveInHierarchy(); }, 600));
        app.run->Seconds(tapAt);
        ASSERT_FALSE(GiftShown());
        engine::Button* play = nullptr;
        for (const auto& info : app.engine->Ui().CollectButtons())
            if (info.name == "ButtonHomePlayClick" && info.reachable) play = info.button;
        ASSERT_NE(play, nullptr);
        play->Click();
        for (int frame = 0; frame < 60 && Home().Object().ActiveInHierarchy(); ++frame) {
            app.run->Frames(1);
            ASSERT_FALSE(GiftShown());
        }
        EXPECT_FALSE(Home().Object().ActiveInHierarchy());
        app.mc->ButtonHomeClick();
        app.run->Seconds(2.0f);
        EXPECT_TRUE(GiftShown());
    }
}

// The offer, and what one video does to it: finished doubles it and leaves only claim; any
// other end leaves the panel as it was, with close still revealed on time.
TEST_F(DailyGiftTest, AVideoWatchedToTheEndDoublesTheOfferAndAnyOtherEndLeavesIt) {
    struct Case {
        const char* name;
        ShowResult result;
        // Seconds into the opening at which the video is asked for.
        float videoAt;
        bool doubled;
    };
    const Case cases[] = {
        {"finished before close shows", ShowResult::Finished, 0.6f, true},
        {"finished after close shows", ShowResult::Finished, 2.7f, true},
        {"skipped", ShowResult::Skipped, 0.6f, false},
        {"failed", ShowResult::Failed, 0.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disk->values.clear();
        App app(disk);
        ScriptedVideos videos(app);
        videos.SetNext(c.result);
        app.session.Scripted()->clock->Set({2024, 3, 5, 9, 0, 0});
        Home().CheckDailyGift();
        PanelDailyGift& panel = Panel();
        EXPECT_EQ(panel.textNumberSwap->GetText(), "1");
        EXPECT_FALSE(Shown(panel.buttonDouble));
        EXPECT_FALSE(Shown(panel.buttonClaim));
        app.run->Seconds(c.videoAt);
        ASSERT_TRUE(Shown(panel.buttonDouble));
        panel.buttonDouble->Click();
        EXPECT_EQ(videos.Shown(), c.result == ShowResult::Failed ? 0 : 1);
        app.run->Seconds(3.0f);
        EXPECT_EQ(panel.isDouble, c.doubled);
        EXPECT_EQ(panel.textNumberSwap->GetText(), c.doubled ? "2" : "1");
        EXPECT_EQ(Shown(panel.buttonClaim), c.doubled);
        EXPECT_EQ(Shown(panel.buttonDouble), !c.doubled);
        EXPECT_EQ(Shown(panel.buttonClose), !c.doubled);
        // A watched video is paid before Claim: closing the app now keeps it.
        EXPECT_EQ(ManagerController::BankedShuffles(), c.doubled ? 2 : 0);
        (c.doubled ? panel.buttonClaim : panel.buttonClose)->Click();
        // A second tap, as on a button that was still live, grants nothing more.
        (c.doubled ? panel.buttonClaim : panel.buttonClose)->Click();
        EXPECT_FALSE(GiftShown());
        EXPECT_EQ(ManagerController::BankedShuffles(), c.doubled ? 2 : 1);
    }
}

// Play resets the counters and continue restores the saved ones: the gift must survive both,
// and a crash at any moment after the tap must neither lose it nor grant it twice. The store
// as last flushed is what a crash leaves.
TEST_F(DailyGiftTest, AGrantedGiftSurvivesACrashAndReachesTheNextLevelOnce) {
    disk->values["ShowTUT"] = 1;
    int allowance = 0;
    {
        App app(disk);
        allowance = DataManager::NumberRandomDefault();
        app.session.Scripted()->clock->Set({2024, 3, 5, 9, 0, 0});
        Home().CheckDailyGift();
        app.run->Seconds(2.6f);
        Panel().buttonClose->Click();
        // The crash: the run ends here and only what was flushed is left.
        auto crashed = std::make_shared<engine::MemoryPrefsDisk>(*disk);
        disk = crashed;
    }
    App app(disk);
    EXPECT_EQ(ManagerController::BankedShuffles(), 1);
    app.session.Scripted()->clock->Set({2024, 3, 5, 18, 0, 0});
    Home().CheckDailyGift();
    EXPECT_FALSE(GiftShown()) << "the date was kept with the gift";

    app.mc->ButtonHomePlayClick();
    app.run->Seconds(1.0f);
    EXPECT_EQ(app.mc->NumRandom(), allowance + 1);
    // A crash before anything else is flushed still holds the gift in the bank ...
    EXPECT_EQ(std::get<int>(disk->values.at(ManagerController::kBankedShufflesKey)), 1);
    // ... and once the store is flushed it is in the level's count alone.
    app.Prefs().Flush();
    EXPECT_EQ(std::get<int>(disk->values.at(ManagerController::kBankedShufflesKey)), 0);
    EXPECT_EQ(std::get<int>(disk->values.at("nRandom")), allowance + 1);
    EXPECT_EQ(ManagerController::BankedShuffles(), 0);
}

TEST_F(DailyGiftTest, ContinuingASavedLevelAddsTheGiftToItsSavedCount) {
    disk->values["ShowTUT"] = 1;
    {
        App app(disk);
        StartLevel(app);
        app.mc->SetNumRandom(3);
        app.mc->ButtonHomeClick();  // saves the level
        app.run->Seconds(1.0f);
        app.mc->BankShuffles(2);
    }
    App app(disk);
    app.mc->ButtonHomeContinueClick();
    app.run->Seconds(1.0f);
    EXPECT_GT(app.mc->NumItem, 0);
    EXPECT_EQ(app.mc->NumRandom(), 5);
    EXPECT_EQ(ManagerController::BankedShuffles(), 0);
}

}  // namespace
}  // namespace lumora
