/*
 * Checks the command line through its public functions alone: argument lists go into ParseOptions,
 * and the tests look at the resulting fields, the frame limit or the error text. Accepted input is
 * tried in both spellings, refused input is a table of arguments and expected messages. Neither
 * needs a window or a running game. The last test covers the step from the parsed data folder to
 * the resolved one.
 */
#include "desktop/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/calendar_clock.h"

namespace lumora::desktop {
namespace {

// An empty argument list must succeed and leave the initial values of Options in place. Changing a
// default in options.h means changing it here and in the help text.
TEST(OptionsTest, DefaultsStartAWindowedGameOnTheHomePage) {
    const ParsedOptions parsed = ParseOptions({});
    ASSERT_TRUE(parsed.Ok());
    const Options& o = parsed.options;
    EXPECT_EQ(o.windowWidth, 540);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_EQ(o.level, 0);
    EXPECT_FALSE(o.seed.has_value());
    // Neither frames nor screenshot is set, so the run has no end of its own.
    EXPECT_FALSE(o.FrameLimit().has_value());
    EXPECT_EQ(o.ads, "fill");
    EXPECT_EQ(o.adsFallback, "");
    EXPECT_EQ(o.adVideoSeconds, 6);
    EXPECT_EQ(o.showAd, "");
}

TEST(OptionsTest, ReadsEveryOptionInBothSpellings) {
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "--name=value" : "--name value");
        // Adds one element, "--level=19", in the joined pass and two, "--level" and "19", in the
        // other, so the same expectations check both ways ParseOptions finds a value.
        auto value = [&](std::vector<std::string>& args, const char* name, const char* v) {
            if (joined) {
                args.push_back(std::string(name) + "=" + v);
            } else {
                args.push_back(name);
                args.push_back(v);
            }
        };
        // Flags take no value and are spelled the same in both passes, so they bypass the helper.
        std::vector<std::string> args{"--fullscreen", "--settle"};
        value(args, "--data-dir", "/tmp/d");
        // The largest 64-bit unsigned number, 2^64 - 1: reading it through a signed or narrower
        // type would fail or change it.
        value(args, "--seed", "18446744073709551615");
        value(args, "--window", "720x1280");
        value(args, "--remote-config", "https://example.org/config.json");
        value(args, "--level", "19");
        value(args, "--screenshot", "out.png");
        value(args, "--frames", "600");
        value(args, "--assets", "art");
        value(args, "--call", "ButtonPauseClick");
        value(args, "--ads", "flaky");
        value(args, "--ads-fallback", "off");
        value(args, "--ad-video-seconds", "15");
        value(args, "--show-ad", "rewarded");
        value(args, "--after-frame", "120");
        // The space belongs to the value: date and time arrive as a single argument, as they do
        // when a shell user quotes them.
        value(args, "--now", "2026-12-24 08:30");
        value(args, "--capture", "frame.png");
        const ParsedOptions parsed = ParseOptions(args);
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        const Options& o = parsed.options;
        EXPECT_TRUE(o.fullscreen);
        EXPECT_EQ(o.dataDir, "/tmp/d");
        EXPECT_EQ(o.call, "ButtonPauseClick");
        EXPECT_EQ(o.seed, 18446744073709551615ull);
        EXPECT_EQ(o.windowWidth, 720);
        EXPECT_EQ(o.windowHeight, 1280);
        EXPECT_EQ(o.remoteConfig, "https://example.org/config.json");
        EXPECT_EQ(o.level, 19);
        EXPECT_EQ(o.screenshot, "out.png");
        EXPECT_EQ(o.FrameLimit(), 600);
        EXPECT_EQ(o.assetsDir, "art");
        EXPECT_EQ(o.ads, "flaky");
        EXPECT_EQ(o.adsFallback, "off");
        EXPECT_EQ(o.adVideoSeconds, 15);
        EXPECT_EQ(o.showAd, "rewarded");
        EXPECT_EQ(o.afterFrame, 120);
        EXPECT_TRUE(o.settle);
        EXPECT_EQ(o.capture, "frame.png");
        // An assertion rather than an expectation, because the next line dereferences the
        // optional.
        ASSERT_TRUE(o.now);
        EXPECT_EQ(platform::FormatMinute(*o.now), "2026-12-24 08:30");
    }
}

// Covers the three outcomes of FrameLimit: an explicit count with or without a screenshot, the
// default for a screenshot alone, and no limit when neither is given.
TEST(OptionsTest, FrameLimitFollowsScreenshotAndFrames) {
    struct Case {
        std::vector<std::string> args;
        std::optional<int> limit;
    };
    const Case cases[] = {
        {{"--screenshot", "a.png"}, kDefaultScreenshotFrames},
        {{"--screenshot", "a.png", "--frames", "5"}, 5},
        {{"--frames", "7"}, 7},
        {{"--level", "3"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = ParseOptions(c.args);
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        // The first argument labels a failure, so each case needs at least one.
        EXPECT_EQ(parsed.options.FrameLimit(), c.limit) << c.args[0];
    }
}

TEST(OptionsTest, RefusesWhatItCannotUseWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        // Only a part of the message, searched for inside the whole error; the wording after it
        // can change without breaking the case.
        const char* message;
    };
    // The cases cover each stage that can refuse: the shape of the argument, the name lookup, the
    // presence of a value, and the rule's own check. "--level 2 --bogus" shows that a valid option
    // earlier on does not hide a later mistake, and "2026-02-30" that a well-formed date must also
    // exist.
    const Case cases[] = {
        {{"--colour"}, "unknown option '--colour'"},
        {{"-h"}, "unexpected argument '-h'"},
        {{"level"}, "unexpected argument 'level'"},
        {{"--seed"}, "'--seed' needs a value"},
        {{"--seed", "-1"}, "'--seed' expects a whole number"},
        {{"--seed", "12abc"}, "'--seed' expects a whole number"},
        {{"--level", "0"}, "'--level' must be at least 1"},
        {{"--level", "two"}, "'--level' expects a whole number"},
        {{"--frames", "0"}, "'--frames' must be at least 1"},
        {{"--window", "540"}, "'--window' expects WIDTHxHEIGHT"},
        {{"--window", "540x"}, "'--window' expects WIDTHxHEIGHT"},
        {{"--window", "50x960"}, "'--window' sides must be from 100"},
        {{"--window", "540x99999"}, "'--window' sides must be from 100"},
        {{"--fullscreen=yes"}, "'--fullscreen' takes no value"},
        {{"--data-dir="}, "'--data-dir' needs a non-empty value"},
        {{"--level", "2", "--bogus"}, "unknown option '--bogus'"},
        {{"--ads", "always"}, "'--ads' expects fill, nofill, flaky or off, got 'always'"},
        {{"--ads-fallback", "Fill"}, "'--ads-fallback' expects fill, nofill, flaky or off"},
        {{"--ad-video-seconds", "0"}, "'--ad-video-seconds' must be at least 1"},
        {{"--show-ad", "popup"}, "'--show-ad' expects banner"},
        {{"--after-frame", "0"}, "'--after-frame' must be at least 1"},
        {{"--now", "2026-02-30 08:00"}, "'--now' expects a date and time"},
        {{"--now", "tomorrow"}, "'--now' expects a date and time"},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = ParseOptions(c.args);
        EXPECT_FALSE(parsed.Ok()) << c.message;
        EXPECT_NE(parsed.error.find(c.message), std::string::npos)
            << "got: " << parsed.error << ", wanted: " << c.message;
    }
}

// Guards against the help text and the rule table drifting apart for the names listed. The list is
// kept by hand, so a new option has to be added to it to be covered.
TEST(OptionsTest, HelpNamesEveryOption) {
    const std::string help = HelpText();
    for (const char* name :
         {"--help", "--version", "--data-dir", "--seed", "--window", "--fullscreen",
          "--remote-config", "--level", "--screenshot", "--frames", "--assets", "--reminders",
          "--ads", "--ads-fallback", "--ad-video-seconds", "--show-ad", "--now"}) {
        EXPECT_NE(help.find(name), std::string::npos) << name;
        // "1x1" need not be a usable value. "--seed" rejects it as a number, and after "--help" it
        // is an unexpected argument; either error is fine, since only "unknown" would mean that
        // the table lacks the name.
        EXPECT_TRUE(ParseOptions({name, "1x1"}).error.find("unknown") == std::string::npos) << name;
    }
}

// The folder rule itself is the platform layer's (platform/xdg_data_folder_test.cpp); the
// option only has to reach it.
TEST(OptionsTest, DataDirOptionWinsOverTheEnvironment) {
    Options o;
    o.dataDir = "/srv/mine";
    EXPECT_EQ(ResolveDataDir(o, "/x", "/home/p"), "/srv/mine");
    // Back to the state of an option not given, so the same call now falls through to the first
    // variable, with "lumora" added to it.
    o.dataDir.clear();
    EXPECT_EQ(ResolveDataDir(o, "/x", "/home/p"), "/x/lumora");
}

}  // namespace
}  // namespace lumora::desktop
