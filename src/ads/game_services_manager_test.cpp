/*
 * Drives the debug menu and the store link from a button click down to the scripted platform. The
 * menu test clicks cells found by label and checks what the ad SDK or the analytics recorded. Its
 * steps build on each other: the controller needs a frame to load its ads before the first click,
 * and the start stamp decides whether Show Full gets through.
 */
#include "ads/game_services_manager.h"

#include <gtest/gtest.h>

#include "ads/ads_test_support.h"
#include "ads/test_game_services.h"
#include "engine/button.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "platform/intents.h"
#include "settings/store_links.h"

namespace lumora {
namespace {

using platform::AdFormat;

// Cells are found by object name, which equals the label they display. Each call looks the cell up
// again, so no button reference is kept between frames.
engine::Button& MenuButton(engine::Engine& e, const char* label) {
    engine::SceneObject* cell = e.FindObject(label);
    EXPECT_NE(cell, nullptr) << label;
    return *cell->GetComponent<engine::Button>();
}

TEST(GameServicesManagerTest, TheDebugMenuOffersFourButtonsThatReachTheNetworks) {
    AdsWorld w;
    auto& manager =
        w.engine.CreateObject("GameServicesManager").AddComponent<GameServicesManager>();
    EXPECT_EQ(GameServicesManager::Instance.Get(), &manager);
    manager.ShowTestMenu = true;
    w.Frames(2);
    engine::SceneObject* canvas = w.engine.FindObject("CanvasTest");
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(w.engine.FindObject("Grid"), nullptr);
    for (const char* label : {"Show Banner", "Hide Banner", "Show Full", "Show Video"}) {
        engine::SceneObject* cell = w.engine.FindObject(label);
        ASSERT_NE(cell, nullptr) << label;
        const auto* text = cell->GetComponentInChildren<engine::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), label);
        EXPECT_EQ(text->FontSize(), 40);
    }
    w.Frames(1);  // the menu's controller loads its own ads

    MenuButton(w.engine, "Show Banner").Click();
    w.Frames(1);
    EXPECT_EQ(w.p.ads->VisibleBanners(), 1);
    MenuButton(w.engine, "Hide Banner").Click();
    EXPECT_EQ(w.p.ads->VisibleBanners(), 0);
    MenuButton(w.engine, "Show Video").Click();
    w.Frames(1);
    EXPECT_EQ(w.p.ads->ShowCount(AdFormat::RewardedVideo), 1);
    // Show Full goes through the game's own gates: too soon after start-up, nothing.
    MenuButton(w.engine, "Show Full").Click();
    // AdsWorld set the start stamp to 0 and just a few quarter-second frames have run, so the
    // interstitial is refused and nothing is reported.
    EXPECT_TRUE(w.Events().empty());
    // Moves the start stamp 100 s into the past, so the same click now passes the time gate.
    Context::timeStartAds = w.Now() - 100;
    MenuButton(w.engine, "Show Full").Click();
    w.Frames(2);  // reported once the stand-in video has played
    // The name ends in an underscore because ShowFull passes an empty reason.
    EXPECT_EQ(w.Events(), std::vector<std::string>{"Show_Interstitial_"});

    // The pointer fetched at the start is checked after both toggles: the menu is hidden and shown
    // again as the same object.
    manager.ToggleTestMenu();
    EXPECT_FALSE(canvas->ActiveSelf());
    manager.ToggleTestMenu();
    EXPECT_TRUE(canvas->ActiveSelf());
}

TEST(GameServicesManagerTest, WithoutTheSettingThereIsNoMenuUntilItIsToggled) {
    AdsWorld w;
    auto& manager =
        w.engine.CreateObject("GameServicesManager").AddComponent<GameServicesManager>();
    w.Frames(2);
    EXPECT_EQ(w.engine.FindObject("CanvasTest"), nullptr);
    manager.ToggleTestMenu();
    w.Frames(2);
    ASSERT_NE(w.engine.FindObject("CanvasTest"), nullptr);
    EXPECT_TRUE(w.engine.FindObject("CanvasTest")->ActiveSelf());
}

TEST(GameServicesManagerTest, RateOpensThisAppsStorePage) {
    AdsWorld w;
    GameServicesManager::RateApp();
    const auto& intents = w.p.intents->All();
    ASSERT_EQ(intents.size(), 1u);
    EXPECT_EQ(intents[0].address, StoreLinks::Current().AppPage());
}

}  // namespace
}  // namespace lumora
