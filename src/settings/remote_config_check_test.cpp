/*
 * Feeds configuration texts to CheckRemoteText and compares the rendered lines as a whole list, so
 * a missing, extra, reordered or reworded line fails. Lines does that work for the first three
 * tests: one walks a table of inputs with fixed art sizes, one varies those sizes, and one plugs
 * in a catalogue reader. The last test calls NearestRemoteKey directly with the keys of
 * kRemoteKeys.
 */
#include "settings/remote_config_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/remote_keys.h"

namespace lumora {
namespace {

// The default facts give 40 pictures to the set that FakeGame 1 picks, 44 to the other, and no
// catalogue reader. The name "remote.json" is what stands as the key in a line about the text
// itself.
std::vector<std::string> Lines(const std::string& text,
                               const ConfigCheckFacts& facts = {40, 44, {}}) {
    std::vector<std::string> lines;
    for (const ConfigProblem& p : CheckRemoteText("remote.json", text, facts))
        lines.push_back(p.Line());
    return lines;
}

// An empty list means the configuration passes. The first row shows that a whole number will do
// for DelayAd, which the pass reads as a float, and that a table may be written as an object
// instead of as text.
TEST(RemoteConfigCheck, EachBadValueIsOneLineSayingWhatWasExpected) {
    struct Case {
        const char* config;
        std::vector<std::string> lines;
    };
    // A board text is time, columns, rows, and its outer ring holds no tiles: 7 x 7 leaves 5 x 5 =
    // 25, an odd count, and 8 x 9 leaves 6 x 7 = 42, which pairs up but is not a multiple of four,
    // so that row needs FixBug 0 to get its line. 4294967296 is 2 to the 32nd, which a plain cast
    // to 32 bits would turn into 0.
    const Case cases[] = {
        {R"({"NumberSearch": 3, "DelayAd": 1, "AdmobVideo": "v", "LevelConfig": {"0": "90:8:10"}})",
         {}},
        {R"({"NumberSerch": 3})", {"NumberSerch: unknown key; did you mean NumberSearch?"}},
        {R"({"numbersearch": 3})", {"numbersearch: unknown key; did you mean NumberSearch?"}},
        {R"({"Volume": 3})", {"Volume: unknown key"}},
        {R"({"NumberSearch": "5"})",
         {R"(NumberSearch: expected a whole number, got "5"; the game uses 2)"}},
        {R"({"MaxRevive": 3.5})", {"MaxRevive: expected a whole number, got 3.5; the game uses 1"}},
        {R"({"FixBug": true})", {"FixBug: expected a whole number, got true; the game uses 1"}},
        {R"({"NumberRandom": -1})", {"NumberRandom: -1 is outside 0 to 9999; the game uses 0"}},
        {R"({"AdChildren": 4294967296})",
         {"AdChildren: 4294967296 is outside -2147483648 to 2147483647; the game uses 0"}},
        {R"({"PercentShowStart": 1.5})",
         {"PercentShowStart: 1.5 is outside 0 to 1; the game uses 1"}},
        {R"({"TimeCappingAd": "60"})",
         {R"(TimeCappingAd: expected a number, got "60"; the game uses 60)"}},
        {R"({"AdmobBanner": 7})",
         {R"(AdmobBanner: expected a text, got 7; the game uses "lumora-banner")"}},
        // Table texts, as objects or as their text.
        {R"({"LevelConfig": 5})",
         {R"(LevelConfig: expected a JSON object or its text, got 5; the game uses "")"}},
        {R"({"LevelConfig": "{\"0\":"})", {"LevelConfig: not JSON; the table is not rebuilt"}},
        {R"({"LevelCappingVideo": [1, 2]})",
         {"LevelCappingVideo: not a JSON object; the table is not rebuilt"}},
        {R"({"LevelConfig": {"first": "60:8:8"}})",
         {"LevelConfig[first]: not a level number (0 is the first level); the game reads it as 1"}},
        {R"({"LevelConfig": {"0": "90:8", "1": 60}})",
         {R"(LevelConfig[0]: "90:8" is not "time:columns:rows"; the level uses the built-in size)",
          R"(LevelConfig[1]: "60" is not "time:columns:rows"; the level uses the built-in size)"}},
        {R"({"LevelConfig": {"2": "0:8:8", "3": "60:2:8"}})",
         {"LevelConfig[2]: time 0 is not positive; the level uses the built-in size",
          "LevelConfig[3]: a board of 8 rows and 2 columns cannot be built (at least 3 x 3, ring "
          "included, and at most 4096 cells); the level uses the built-in size"}},
        {R"({"LevelConfig": {"4": "60:7:7"}})",
         {"LevelConfig[4]: 7 rows x 7 columns hold 25 inner tiles, an odd count; one cell stays "
          "empty"}},
        // 14 x 14 inner tiles are 98 pairs: the 40 pictures of the set a new install deals from
        // give at most 80.
        {R"({"LevelConfig": {"5": "60:16:16"}})",
         {"LevelConfig[5]: 98 pairs need at least 49 tile pictures in pair mode; the set has 40"}},
        {R"({"FixBug": 0, "LevelConfig": {"6": "60:8:9"}})",
         {"LevelConfig[6]: 42 inner tiles are not a multiple of four, as the four-per-type mode "
          "needs"}},
        {R"({"LevelCappingVideo": {"5": "2", "6": 2.5}})",
         {R"(LevelCappingVideo[6]: "2.5" is not a whole number; the level requires 3)"}},
        {R"({"TimeConfig": "{\"0\": \"x\", \"1\": -5}"})",
         {R"(TimeConfig[0]: "x" is not a number; the game reads -1)",
          "TimeConfig[1]: time -5 is not positive"}},
        // The file itself.
        {"[1]", {"remote.json: not a JSON object; the game keeps the configuration it had"}},
        {"{", {"remote.json: not JSON; the game keeps the configuration it had"}},
    };
    for (const Case& c : cases) {
        // All rows share one assertion, so the trace is what tells which configuration failed.
        SCOPED_TRACE(c.config);
        EXPECT_EQ(Lines(c.config), c.lines);
    }
}

TEST(RemoteConfigCheck, BoardSizesAreCheckedAgainstTheArtSetFakeGamePicks) {
    // The same board needs 49 pictures, since 98 pairs are dealt at two pairs per picture.
    const char* big = R"({"FakeGame": 1, "LevelConfig": {"0": "60:16:16"}})";
    EXPECT_EQ(Lines(big, {49, 44, {}}), std::vector<std::string>{});
    // One picture short, although the other set has 49: the first count must be the one compared.
    EXPECT_EQ(Lines(big, {48, 49, {}}).size(), 1u);
    EXPECT_EQ(Lines(big, {0, 0, {}}), std::vector<std::string>{});  // sets unknown
}

TEST(RemoteConfigCheck, TheCatalogueGoesToItsReaderWhenItIsAText) {
    std::vector<std::string> seen;
    // This reader reports a problem on each call, so the line "AppPromotion[0]: bad" shows both
    // that it ran and that its problems join the others.
    const ConfigCheckFacts facts{40, 44, [&](const std::string& text, ConfigProblems& out) {
                                     seen.push_back(text);
                                     out.push_back({"AppPromotion", "0", "bad"});
                                 }};
    EXPECT_EQ(Lines(R"({"AppPromotion": [{"id": "a"}]})", facts),
              std::vector<std::string>{"AppPromotion[0]: bad"});
    EXPECT_EQ(Lines(R"({"AppPromotion": ""})", facts), std::vector<std::string>{});
    EXPECT_EQ(Lines(R"({"AppPromotion": 3})", facts),
              std::vector<std::string>{
                  R"(AppPromotion: expected a JSON array or its text, got 3; the game uses "")"});
    // One entry means the reader ran for the first configuration only. The array reaches it
    // written out again as compact JSON, without the space after the colon.
    EXPECT_EQ(seen, std::vector<std::string>{R"([{"id":"a"}])"});
}

// Guards against a new key spelled so close to another that the search would prefer the wrong one.
TEST(RemoteConfigCheck, EveryKnownKeyIsItsOwnNearestKey) {
    for (const RemoteKeyDef& row : kRemoteKeys)
        EXPECT_EQ(NearestRemoteKey(std::string(row.key)), row.key);
    // "Delay" begins two known keys but is two letters short of the nearer, DelayAd, which is too
    // far to count as a typo; "NumberSerch" above misses one letter and is matched.
    EXPECT_EQ(NearestRemoteKey("Delay"), "");
}

}  // namespace
}  // namespace lumora
