#include "screens/home_page.h"

#include <gtest/gtest.h>

#include "engine/rect_transform.h"
#include "scene/test_app.h"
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

}  // namespace
}  // namespace lumora
