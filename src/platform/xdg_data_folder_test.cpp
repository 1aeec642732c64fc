/*
 * Checks ResolveXdgDataFolder against a table of folder and variable values, passed as arguments
 * so that the process environment is neither read nor changed.
 */
#include "platform/xdg_data_folder.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(XdgDataFolderTest, FollowsTheXdgRules) {
    struct Case {
        const char* explicitFolder;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The rows go down the order of precedence, from the explicit folder to the fallback with both
    // variables unset.
    const Case cases[] = {
        {"/srv/mine", "/x", "/home/p", "/srv/mine"},
        {"", "/x/data", "/home/p", "/x/data/lumora"},
        {"", nullptr, "/home/p", "/home/p/.local/share/lumora"},
        {"", "", "/home/p", "/home/p/.local/share/lumora"},
        {"", "relative/data", "/home/p", "/home/p/.local/share/lumora"},
        {"", nullptr, nullptr, "lumora-data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveXdgDataFolder(c.explicitFolder, c.xdg, c.home), c.expected) << c.expected;
}

}  // namespace
}  // namespace platform
