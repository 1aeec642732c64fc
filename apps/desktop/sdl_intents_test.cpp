/*
 * Runs SdlIntents against a recording system in place of the browser and clipboard, then checks
 * what reached it and what was logged. A FakeSystem hands out callbacks that write to its own
 * lists and return its preset results, so a test sets a result, makes the call and reads the
 * lists. The log is reached through static calls and outlives each SdlIntents, so it is cleared
 * before a step whose warnings are checked.
 */
#include "desktop/sdl_intents.h"

#include <gtest/gtest.h>

#include <fstream>

#include "desktop/desktop_test_support.h"
#include "engine/log.h"

namespace lumora::desktop {
namespace {

// The system as a test sees it: what was opened, copied and announced.
struct FakeSystem {
    std::vector<std::string> opened;
    std::vector<std::string> copied;
    std::vector<std::string> notices;
    // 0 means success, as in SdlIntents::System; -1 makes the call fail, though its argument is
    // still recorded.
    int openResult = 0;
    int copyResult = 0;

    // The callbacks capture `this`, so the FakeSystem must stay in place and outlive the
    // SdlIntents built from it. They read the results when called, so a result may be set before
    // or after this.
    SdlIntents::System System() {
        return {[this](const std::string& a) {
                    opened.push_back(a);
                    return openResult;
                },
                [this](const std::string& t) {
                    copied.push_back(t);
                    return copyResult;
                },
                [this](const std::string& n) { notices.push_back(n); }};
    }
};

TEST(SdlIntentsTest, OnlyWebAddressesReachTheBrowser) {
    const struct {
        std::string address;
        bool opened;
    } cases[] = {
        {"https://store.example/details?id=org.example.game", true},
        {"http://example.org/", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"market://details?id=x", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"", false},
        {"https://example.org/\n--new-window", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        FakeSystem system;
        SdlIntents intents(system.System());
        engine::Log::Clear();
        intents.OpenAddress(c.address);
        EXPECT_EQ(system.opened,
                  c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{});
        // Checked both ways: a refusal must be logged, and an accepted address must not log one.
        EXPECT_EQ(engine::Log::Contains(engine::LogLevel::Warning, "Refused to open"), !c.opened);
    }
    FakeSystem failing;
    failing.openResult = -1;
    SdlIntents intents(failing.System());
    engine::Log::Clear();
    intents.OpenAddress("https://example.org/");
    EXPECT_TRUE(
        engine::Log::Contains(engine::LogLevel::Warning, "Cannot open https://example.org/"));
}

TEST(SdlIntentsTest, SharingCopiesWhatWouldBeSentAndSaysSo) {
    const testing::ScratchDir dir;
    const std::string picture = dir.File("myScreenShot.png");
    // The temporary stream closes at the end of this statement, so the file is on disk before
    // ShareImage looks for it.
    std::ofstream(picture) << "png";
    const std::string missing = dir.File("none.png");
    FakeSystem system;
    SdlIntents intents(system.System());
    intents.ShareText("https://store.example/details?id=org.example.game");
    intents.ShareImage(picture, "Good game for relax");
    intents.ShareImage(missing, "Good game for relax");
    EXPECT_EQ(system.copied,
              (std::vector<std::string>{"https://store.example/details?id=org.example.game",
                                        "Good game for relax\n" + picture, "Good game for relax"}));
    // The last share has no file, so its path is left out of the copy, yet the notice is still the
    // picture's.
    EXPECT_EQ(system.notices, (std::vector<std::string>{"Link copied", SdlIntents::kPictureCopied,
                                                        SdlIntents::kPictureCopied}));
    EXPECT_TRUE(system.opened.empty());

    // A clipboard that refuses: no notice claims a copy that did not happen.
    FakeSystem refusing;
    refusing.copyResult = -1;
    SdlIntents refused(refusing.System());
    engine::Log::Clear();
    refused.ShareText("x");
    EXPECT_TRUE(refusing.notices.empty());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Cannot copy to the clipboard"));
}

}  // namespace
}  // namespace lumora::desktop
