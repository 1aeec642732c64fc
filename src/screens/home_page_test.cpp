#include "screens/home_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/button.h"
#include "engine/rect_transform.h"
#include "engine/ui_system.h"
#include "scene/test_app.h"
#include "screens/idle_bob.h"
#include "screens/page_manager.h"

namespace lumora {
namespace {

class HomePageTest : public ::testing::Test {
  protected:
    std::shared_ptr<engine::MemoryPrefsDisk> disk = std::make_shared<engine::MemoryPrefsDisk>();
    static HomePage& Home() { return *PageManager::Instance->HomePage; }
};

TEST_F(HomePageTest, ContinueShowsOnTheFirstVisitOnlyForSomethingToContinue) {
    struct Case {
        const char* name;
        std::string matrix;
        int curLevel;
        bool shown;
    };
    const Case cases[] = {
        {"nothing saved", "", 0, false},
        {"a saved board", "-1,-1,-1", 0, true},
        {"a level above the first", "", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disk->values.clear();
        disk->values["matrix"] = c.matrix;
        disk->values["curLevel"] = c.curLevel;
        App app(disk);
        EXPECT_EQ(Home().buttonContinue->ActiveSelf(), c.shown);
    }

    // After a game, the way back home always shows it.
    disk->values.clear();
    App app(disk);
    StartLevel(app);
    app.mc->ButtonHomeClick();
    app.run->Seconds(1.0f);
    EXPECT_TRUE(Home().Object().ActiveInHierarchy());
    EXPECT_TRUE(Home().buttonContinue->ActiveSelf());
}

TEST_F(HomePageTest, TitleAndButtonsGrowInOneAfterAnother) {
    App app(disk);
    HomePageAnimation& ani = *Home().Ani;
    ani.RunAnimationOut(nullptr);
    auto scale = [](engine::Handle<engine::RectTransform>& r) {
        return r->GetTransform().LocalScale().x;
    };
    EXPECT_FLOAT_EQ(scale(ani._title), 0);
    app.run->Seconds(0.32f);
    EXPECT_FLOAT_EQ(scale(ani._title), 1);
    EXPECT_LT(scale(ani._play), 1);
    EXPECT_LT(scale(ani._continue), 1);
    app.run->Seconds(0.2f);
    EXPECT_FLOAT_EQ(scale(ani._play), 1);
    EXPECT_FLOAT_EQ(scale(ani._continue), 1);
}

// A second tap on Play or Continue while the home page fades out, or the game page shown
// again while it is current or still leaving, must leave the game page on: the revive offer
// of the level's time-up then opens where it can be seen and answered.
TEST_F(HomePageTest, TheGamePageStaysOnWhateverTheTapsAndSwitchesBeforeIt) {
    struct Case {
        const char* name;
        std::function<void(App&)> steps;
    };
    auto button = [](App& app, const std::string& name) -> engine::Button* {
        for (const auto& info : app.engine->Ui().CollectButtons())
            if (info.name == name && info.reachable) return info.button;
        return nullptr;
    };
    auto doubleTap = [button](const char* name) {
        return [button, name](App& app) {
            engine::Button* b = button(app, name);
            ASSERT_NE(b, nullptr);
            b->Click();
            app.run->Seconds(0.1f);
            EXPECT_EQ(button(app, name), nullptr);
            b->Click();  // as a tap would, were the button still live
        };
    };
    auto game = [] { PageManager::ShowPage(*PageManager::Instance->GamePage); };
    auto home = [] { PageManager::ShowPage(*PageManager::Instance->HomePage); };
    const Case cases[] = {
        {"Play tapped twice", doubleTap("ButtonHomePlayClick")},
        {"Continue tapped twice", doubleTap("ButtonHomeContinueClick")},
        {"the game page shown twice",
         [game](App& app) {
             app.mc->ButtonHomePlayClick();
             app.run->Seconds(0.1f);
             game();
         }},
        {"home and back within the game page's exit",
         [game, home](App& app) {
             app.mc->ButtonHomePlayClick();
             app.run->Seconds(0.5f);
             home();
             app.run->Seconds(0.1f);
             game();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disk->values.clear();
        disk->values["ShowTUT"] = 1;
        disk->values["curLevel"] = 1;  // something to continue
        App app(disk);
        app.run->Seconds(1.0f);  // the home page's entrance
        c.steps(app);
        app.run->Seconds(1.5f);
        GamePage& page = *PageManager::Instance->GamePage;
        EXPECT_EQ(PageManager::Instance->CurrentPage(), &page);
        EXPECT_TRUE(page.Object().ActiveInHierarchy());
        EXPECT_FALSE(Home().Object().ActiveInHierarchy());
        app.run->Seconds(61.0f);
        EXPECT_STREQ(app.Overlay(), "Continue");
        EXPECT_NE(button(app, "ButtonNoRevive"), nullptr);
    }
}

TEST_F(HomePageTest, TheCharactersHopWhileThePageShowsAndRestWhenItIsGone) {
    disk->values["ShowTUT"] = 1;
    App app(disk);
    engine::SceneObject* tile = app.engine->FindObject("HomeTile0");
    ASSERT_NE(tile, nullptr);
    IdleBob* bob = tile->GetComponent<IdleBob>();
    ASSERT_NE(bob, nullptr);
    engine::RectTransform& rect = *tile->GetComponent<engine::RectTransform>();
    app.run->Seconds(0.5f);
    float lowest = 1e9f;
    float highest = -1e9f;
    for (int i = 0; i < 140; ++i) {
        app.run->Seconds(bob->period / 140);
        lowest = std::min(lowest, rect.AnchoredPosition().y);
        highest = std::max(highest, rect.AnchoredPosition().y);
    }
    app.mc->ButtonHomePlayClick();
    app.run->Seconds(1.0f);
    ASSERT_FALSE(tile->ActiveInHierarchy());
    // Back at rest; in a whole period it rose from there by the hop's height and never sank.
    const float restY = rect.AnchoredPosition().y;
    EXPECT_NEAR(highest - restY, bob->height, 0.5f);
    EXPECT_FLOAT_EQ(lowest, restY);
}

TEST_F(HomePageTest, ACharacterAndItsPictureHopTogetherPixelForPixel) {
    disk->values["ShowTUT"] = 1;
    App app(disk);
    // A window with a banner: the scale puts the tile and its picture at different fractions
    // of a pixel, and a rise in fractions would step one of them a frame before the other.
    app.engine->SetScreenSize(512, 910);
    app.run->Seconds(1.0f);  // the page's entrance
    engine::SceneObject* tile = app.engine->FindObject("HomeTile0");
    engine::SceneObject* picture = app.engine->FindObject("HomeTilePicture0");
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(picture, nullptr);
    auto top = [](const engine::SceneObject& o) {
        return std::floor(engine::RectTransform::ScreenRectOf(o).y);
    };
    float tileTop = top(*tile);
    float pictureTop = top(*picture);
    int steps = 0;
    int apart = 0;
    for (int i = 0; i < 7 * 60; ++i) {
        app.run->Frames(1);
        const float t = top(*tile);
        const float p = top(*picture);
        if (t != tileTop) ++steps;
        if (t - tileTop != p - pictureTop) ++apart;
        tileTop = t;
        pictureTop = p;
    }
    EXPECT_GE(steps, 6) << "the tile hops a few pixels up and down";
    EXPECT_EQ(apart, 0);
}

}  // namespace
}  // namespace lumora
