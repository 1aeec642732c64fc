#include "settings/context.h"

#include <gtest/gtest.h>

#include "engine/statics.h"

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

}  // namespace
}  // namespace lumora
