#include <gtest/gtest.h>

#include "engine/button.h"
#include "scene/test_app.h"
#include "screens/panel_gift.h"
#include "screens/panel_tut.h"

namespace lumora {
namespace {

class PanelsTest : public ::testing::Test {
  protected:
    std::shared_ptr<engine::MemoryPrefsDisk> disk = std::make_shared<engine::MemoryPrefsDisk>();
};

TEST_F(PanelsTest, ClosingTheFirstPlayTutorialResumesPlayOnceTheOverlayIsHidden) {
    App app(disk);
    app.mc->ButtonHomePlayClick();
    app.run->Seconds(1.0f);
    ASSERT_STREQ(app.Overlay(), "Tut");
    EXPECT_FALSE(app.mc->IsPlaying);
    PanelTut* tut = GamePage::Instance->GameBoard->Tut->GetComponent<PanelTut>();
    ASSERT_NE(tut, nullptr);
    EXPECT_TRUE(tut->panelReal->ActiveSelf());  // the default art flag picks the real picture
    EXPECT_FALSE(tut->panelFake->ActiveSelf());
    tut->buttonClose->Click();
    EXPECT_FALSE(app.mc->IsPlaying);  // not before the overlay has gone
    app.run->Seconds(0.6f);
    EXPECT_STREQ(app.Overlay(), "none");
    EXPECT_TRUE(app.mc->IsPlaying);
}

struct GiftRun {
    explicit GiftRun(std::shared_ptr<engine::MemoryPrefsDisk> disk) : app(std::move(disk)) {
        AdController::Instance(*app.engine).AddVideoSource(videos);
        StartLevel(app);
        panel = GamePage::Instance->GameBoard->Gift->GetComponent<PanelGift>();
    }
    void Open() {
        app.mc->SetNumSearch(0);
        app.mc->SetNumRandom(0);
        GamePage::Instance->GameBoard->ShowGift();
        app.run->Frames(1);
    }
    App app;
    std::shared_ptr<ScriptedVideos> videos = std::make_shared<ScriptedVideos>();
    PanelGift* panel = nullptr;
};

TEST_F(PanelsTest, GiftRevealsItsButtonsOnTimeAndClosingWithoutAVideoGrantsAHint) {
    GiftRun run(disk);
    run.Open();
    EXPECT_FALSE(run.panel->buttonAd->Object().ActiveSelf());
    run.app.run->Seconds(0.5f);
    EXPECT_TRUE(run.panel->buttonAd->Object().ActiveSelf());
    EXPECT_FALSE(run.panel->buttonClose->Object().ActiveSelf());
    run.app.run->Seconds(2.0f);
    ASSERT_TRUE(run.panel->buttonClose->Object().ActiveSelf());
    run.panel->buttonClose->Click();
    EXPECT_EQ(run.app.mc->NumSearch(), 1);
    EXPECT_EQ(run.app.mc->NumRandom(), 0);
    run.app.run->Seconds(0.6f);
    EXPECT_TRUE(run.app.mc->IsPlaying);
}

TEST_F(PanelsTest, AWatchedVideoRevealsTheGiftAndKeepsTheCloseButtonHidden) {
    GiftRun run(disk);
    run.Open();
    run.app.run->Seconds(0.6f);
    run.panel->buttonAd->Click();
    EXPECT_EQ(run.videos->shown, 1);
    EXPECT_TRUE(run.panel->buttonClaim->Object().ActiveSelf());
    const int kind = run.panel->idGift;
    EXPECT_EQ(run.panel->objectSearch->ActiveSelf(), kind == 0);
    EXPECT_EQ(run.panel->objectSwap->ActiveSelf(), kind == 1);
    run.app.run->Seconds(3.0f);
    EXPECT_FALSE(run.panel->buttonClose->Object().ActiveSelf());
    run.panel->buttonClaim->Click();
    EXPECT_EQ(run.app.mc->NumSearch() + run.app.mc->NumRandom(), 1);
    EXPECT_EQ(kind == 0 ? run.app.mc->NumSearch() : run.app.mc->NumRandom(), 1);
}

}  // namespace
}  // namespace lumora
