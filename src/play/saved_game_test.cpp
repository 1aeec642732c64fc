/*
 * Tests how the saved level is read, checked and written, using fresh preference stores. The
 * reading tests start from one good record, change single keys and follow the controller's path:
 * read, look for a board, then stage. Key names are spelled out here instead of taken from
 * SavedGameKeys, so renaming a stored key, which would cut players off from their existing saves,
 * fails a test.
 */
#include "play/saved_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/prefs_store.h"
#include "settings/preference_table.h"

namespace lumora {
namespace {

// A 4 x 4 grid whose inner cells hold types 3, 3 in row 1 and 5, 5 in row 2.
constexpr const char* kBoard = "-1,-1,-1,-1,-1,3,3,-1,-1,5,5,-1,-1,-1,-1,-1";
// Tile types run from 0 to 5, so the board's 5 is the highest that decodes and the 7 in a spoiled
// matrix is refused.
constexpr int kTypes = 6;
// Differs from the 5 that WriteGood stores, so a level read as 2 can only be the fallback.
constexpr int kLevelInPlay = 2;

// Writes a record that passes every check, for a test to break in one place. Each value differs
// from what its key reads as when missing: playTime is 31, for instance, where the fallback would
// be the 12.5 of curTime.
void WriteGood(engine::PrefsStore& prefs) {
    prefs.SetString("matrix", kBoard);
    prefs.SetInt("curLevel", 5);
    prefs.SetInt("nrow", 4);
    prefs.SetInt("ncoll", 4);
    prefs.SetFloat("curTime", 12.5f);
    prefs.SetFloat("maxTime", 60);
    prefs.SetInt("nSearch", 2);
    prefs.SetInt("nRandom", 1);
    // A stored 0 is a real art set, the monsters, and must not be taken for a missing key.
    prefs.SetInt("artSet", 0);
    prefs.SetFloat("playTime", 31);
}

// Apart from the first, each row spoils one key of the good record, so the outcome is owed to that
// key alone. The dimension rows fail in DecodeBoard: a missing nrow reads as 0, and an ncoll of 5
// asks for 4 x 5 = 20 entries where the text has 16.
TEST(SavedGameTest, EachKeyMissingMalformedOrOutOfRange) {
    // NoBoard is not a refusal: the record has no board text, so it is never staged and the
    // controller deals a new board.
    enum Outcome { Commits, NoBoard, Refused };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using Spoil = std::function<void(engine::PrefsStore&)>;
    struct Case {
        const char* what;
        Spoil spoil;
        Outcome outcome;
        const char* reason;  // a part of the refusal's text, when refused
    };
    const Case cases[] = {
        {"a good record", [](auto&) {}, Commits, ""},
        // matrix
        {"matrix missing", [](auto& p) { p.DeleteKey("matrix"); }, NoBoard, ""},
        {"matrix empty", [](auto& p) { p.SetString("matrix", ""); }, NoBoard, ""},
        {"matrix of another type", [](auto& p) { p.SetInt("matrix", 3); }, NoBoard, ""},
        {"matrix entry not a number",
         [](auto& p) { p.SetString("matrix", "-1,-1,-1,-1,-1,x,3,-1,-1,5,5,-1,-1,-1,-1,-1"); },
         Refused, ""},
        {"matrix short of entries", [](auto& p) { p.SetString("matrix", "-1,-1,-1"); }, Refused,
         ""},
        {"matrix type beyond the art",
         [](auto& p) { p.SetString("matrix", "-1,-1,-1,-1,-1,7,7,-1,-1,5,5,-1,-1,-1,-1,-1"); },
         Refused, ""},
        // curLevel: read as the level in play when missing
        {"curLevel missing", [](auto& p) { p.DeleteKey("curLevel"); }, Commits, ""},
        // nrow, ncoll
        {"nrow missing", [](auto& p) { p.DeleteKey("nrow"); }, Refused, ""},
        {"nrow of another type", [](auto& p) { p.SetString("nrow", "4"); }, Refused, ""},
        {"ncoll not the board's", [](auto& p) { p.SetInt("ncoll", 5); }, Refused, ""},
        {"ncoll negative", [](auto& p) { p.SetInt("ncoll", -4); }, Refused, ""},
        // curTime: any finite time, negative after a revive
        {"curTime missing", [](auto& p) { p.DeleteKey("curTime"); }, Commits, ""},
        {"curTime after a revive", [](auto& p) { p.SetFloat("curTime", -20); }, Commits, ""},
        {"curTime not a number", [nan](auto& p) { p.SetFloat("curTime", nan); }, Refused,
         "elapsed time"},
        {"curTime infinite", [inf](auto& p) { p.SetFloat("curTime", inf); }, Refused,
         "elapsed time"},
        // maxTime: a finite time above 0
        {"maxTime missing", [](auto& p) { p.DeleteKey("maxTime"); }, Refused, "time limit"},
        {"maxTime of another type", [](auto& p) { p.SetString("maxTime", "60"); }, Refused,
         "time limit"},
        {"maxTime 0", [](auto& p) { p.SetFloat("maxTime", 0); }, Refused, "time limit"},
        {"maxTime below 0", [](auto& p) { p.SetFloat("maxTime", -60); }, Refused, "time limit"},
        {"maxTime not a number", [nan](auto& p) { p.SetFloat("maxTime", nan); }, Refused,
         "time limit"},
        {"maxTime infinite", [inf](auto& p) { p.SetFloat("maxTime", inf); }, Refused, "time limit"},
        // nSearch, nRandom: 0 or more
        {"nSearch missing", [](auto& p) { p.DeleteKey("nSearch"); }, Commits, ""},
        {"nSearch below 0", [](auto& p) { p.SetInt("nSearch", -1); }, Refused, "counts"},
        {"nRandom missing", [](auto& p) { p.DeleteKey("nRandom"); }, Commits, ""},
        {"nRandom below 0", [](auto& p) { p.SetInt("nRandom", -3); }, Refused, "counts"},
        // ... and no more than a count setting can stand for, so that adding to them is safe
        {"nSearch at the largest int",
         [](auto& p) { p.SetInt("nSearch", std::numeric_limits<int>::max()); }, Refused, "counts"},
        {"nRandom past the most counted", [](auto& p) { p.SetInt("nRandom", kMostCount + 1); },
         Refused, "counts"},
        {"nRandom at the most counted", [](auto& p) { p.SetInt("nRandom", kMostCount); }, Commits,
         ""},
        // artSet and playTime: a store from an older game has neither
        {"artSet missing", [](auto& p) { p.DeleteKey("artSet"); }, Commits, ""},
        {"playTime missing", [](auto& p) { p.DeleteKey("playTime"); }, Commits, ""},
        {"playTime below 0", [](auto& p) { p.SetFloat("playTime", -1); }, Refused, "play time"},
        {"playTime not a number", [nan](auto& p) { p.SetFloat("playTime", nan); }, Refused,
         "play time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store for each row keeps one row's spoiled key out of the next.
        engine::PrefsStore prefs(nullptr);
        WriteGood(prefs);
        c.spoil(prefs);
        const SavedGame keys = ReadSavedGame(prefs, kLevelInPlay);
        if (c.outcome == NoBoard) {
            EXPECT_FALSE(keys.HasBoard());
            continue;
        }
        ASSERT_TRUE(keys.HasBoard());
        const StagedGame staged = StageSavedGame(keys, kTypes);
        if (c.outcome == Refused) {
            EXPECT_FALSE(staged.Ok());
            EXPECT_FALSE(staged.Error.empty());
            // Where a row names a part of the text, it ties the refusal to the right check, so a
            // record turned away by the time limit cannot pass for one with a bad elapsed time.
            EXPECT_NE(staged.Error.find(c.reason), std::string::npos) << staged.Error;
            continue;
        }
        ASSERT_TRUE(staged.Ok()) << staged.Error;
        EXPECT_TRUE(staged.Error.empty());
    }
}

// Follows the values themselves through reading and staging, where the table above asks only
// whether a record is accepted.
TEST(SavedGameTest, AGoodRecordCommitsEveryKeyAndItsBoard) {
    engine::PrefsStore prefs(nullptr);
    WriteGood(prefs);
    const StagedGame staged = StageSavedGame(ReadSavedGame(prefs, kLevelInPlay), kTypes);
    ASSERT_TRUE(staged.Ok()) << staged.Error;
    const CheckedGame& game = *staged.Game;
    EXPECT_EQ(game.Keys.Level, 5);
    EXPECT_EQ(game.Keys.NumRow, 4);
    EXPECT_EQ(game.Keys.NumColl, 4);
    EXPECT_FLOAT_EQ(game.Keys.CurTime, 12.5f);
    EXPECT_FLOAT_EQ(game.Keys.MaxTime, 60);
    EXPECT_EQ(game.Keys.NumSearch, 2);
    EXPECT_EQ(game.Keys.NumRandom, 1);
    EXPECT_EQ(game.Keys.ArtSet, 0);
    EXPECT_FLOAT_EQ(game.Keys.PlayTime, 31);
    ASSERT_EQ(game.Board.Rows(), 4);
    ASSERT_EQ(game.Board.Cols(), 4);
    // Cells are addressed by row, then column. Counting from 0, (1, 2) is entry 1 * 4 + 2 = 6 of
    // the text, a 3, and (2, 1) is entry 9, a 5, so swapped axes would show.
    EXPECT_EQ(game.Board(0, 0), -1);
    EXPECT_EQ(game.Board(1, 2), 3);
    EXPECT_EQ(game.Board(2, 1), 5);

    // With the key gone, the level passed in comes back; it has to lie within the clamped range
    // for this to hold.
    prefs.DeleteKey("curLevel");
    EXPECT_EQ(ReadSavedGame(prefs, kLevelInPlay).Level, kLevelInPlay);
}

// A store written before the art set and the time played were kept: no art set (the tiles take
// the set in use), and the elapsed time as the time played, none while a revive's lent time is
// unspent.
TEST(SavedGameTest, AnOlderRecordReadsWithoutAnArtSetAndItsElapsedTimeAsPlayed) {
    struct Case {
        std::function<void(engine::PrefsStore&)> artSet;
        float curTime;
        float played;
    };
    // The second row stores text under artSet: GetInt then returns each default it is given, 0 and
    // 1, and the mismatch leaves ArtSet empty. Its elapsed time of -20 is raised to 0 for the time
    // played.
    const Case cases[] = {
        {[](auto& p) { p.DeleteKey("artSet"); }, 12.5f, 12.5f},
        {[](auto& p) { p.SetString("artSet", "1"); }, -20, 0},
    };
    for (const Case& c : cases) {
        engine::PrefsStore prefs(nullptr);
        WriteGood(prefs);
        prefs.DeleteKey("playTime");
        c.artSet(prefs);
        prefs.SetFloat("curTime", c.curTime);
        const SavedGame game = ReadSavedGame(prefs, kLevelInPlay);
        EXPECT_EQ(game.ArtSet, std::nullopt);
        EXPECT_FLOAT_EQ(game.PlayTime, c.played);
        EXPECT_TRUE(StageSavedGame(game, kTypes).Ok());
    }
}

TEST(SavedGameTest, WritingStoresTheKeysThatReadingReads) {
    // No field keeps its default, so a key that was not written or not read back would make the
    // records differ.
    SavedGame game;
    game.Level = 7;
    game.NumRow = 4;
    game.NumColl = 4;
    game.CurTime = -3.5f;
    game.MaxTime = 50;
    game.NumSearch = 1;
    game.NumRandom = 4;
    game.ArtSet = 1;
    game.PlayTime = 44;
    game.Matrix = kBoard;
    engine::PrefsStore prefs(nullptr);
    WriteSavedGame(prefs, game);
    // The names stand in byte order, capitals before small letters, which puts nRandom and nSearch
    // ahead of ncoll; the comparison relies on Entries yielding them that way.
    const std::vector<std::string> expected = {"artSet",  "curLevel", "curTime", "matrix",
                                               "maxTime", "nRandom",  "nSearch", "ncoll",
                                               "nrow",    "playTime"};
    std::vector<std::string> written;
    for (const auto& [key, value] : prefs.Entries()) written.push_back(key);
    EXPECT_EQ(written, expected);
    const SavedGame read = ReadSavedGame(prefs, 0);
    EXPECT_EQ(read.Level, 7);
    EXPECT_EQ(read.NumRow, 4);
    EXPECT_EQ(read.NumColl, 4);
    EXPECT_FLOAT_EQ(read.CurTime, -3.5f);
    EXPECT_FLOAT_EQ(read.MaxTime, 50);
    EXPECT_EQ(read.NumSearch, 1);
    EXPECT_EQ(read.NumRandom, 4);
    EXPECT_EQ(read.Matrix, kBoard);
    // The defaulted operator== compares whole records, which takes in ArtSet and PlayTime and any
    // field added later.
    EXPECT_EQ(read, game);
}

}  // namespace
}  // namespace lumora
