/*
 * Runs the web preference backend under an engine::PrefsStore, on a MapStorage whose texts the
 * tests seed, inspect and make refuse. Calling Open again on the same storage plays the part of a
 * page reload or a second tab. Changes reach the storage on Flush, so what a later page reads is
 * what was flushed before it opened. Opening also writes: it raises the stored generation, after
 * which pages opened earlier save nothing, so the order of opens and flushes matters in each test.
 */
#include "web_prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/log.h"
#include "map_storage.h"

namespace lumora::web {
namespace {

// Kept on the heap and handed out by pointer because the notice callback holds its address: moving
// or copying the struct would leave the callback counting into a dead object.
struct Opened {
    std::unique_ptr<engine::PrefsStore> store;
    int notices = 0;
};

std::unique_ptr<Opened> Open(const std::shared_ptr<MapStorage>& storage) {
    auto opened = std::make_unique<Opened>();
    Opened* raw = opened.get();
    opened->store = std::make_unique<engine::PrefsStore>(
        MakeWebPrefsBackend(storage, [raw](const std::string&) { ++raw->notices; }));
    return opened;
}

TEST(WebPrefs, WhatOnePageFlushesTheNextPageReads) {
    auto storage = std::make_shared<MapStorage>();
    {
        auto page = Open(storage);
        page->store->SetInt("Level", 12);
        page->store->SetFloat("Volume", 0.1f);
        // Quotes, a newline, nested JSON and raw UTF-8 all have to survive the escaping in
        // EncodePrefs and the pairwise copying of escapes in MarkLoneSurrogates.
        page->store->SetString("Save", "{\"board\":[1,-1]}\n\xe2\x9c\x93 \"quoted\"");
        page->store->SetInt("Gone", 3);
        page->store->Flush();
        page->store->DeleteKey("Gone");
        // The lowest int, at the very edge of the range DecodeEntry accepts. It is spelt as a
        // subtraction because 2147483648 does not fit an int before the minus sign is applied.
        page->store->SetInt("Level", -2147483647 - 1);
        page->store->Flush();
        // Not flushed: lost, as on a crash.
        page->store->SetInt("Late", 1);
    }
    auto next = Open(storage);
    EXPECT_EQ(next->store->GetInt("Level"), -2147483647 - 1);
    // Exact equality holds: the float widens to a double without loss, the JSON digits give that
    // double back, and narrowing it returns the same float.
    EXPECT_EQ(next->store->GetFloat("Volume"), 0.1f);
    EXPECT_EQ(next->store->GetString("Save"), "{\"board\":[1,-1]}\n\xe2\x9c\x93 \"quoted\"");
    EXPECT_FALSE(next->store->HasKey("Gone"));
    EXPECT_FALSE(next->store->HasKey("Late"));
    EXPECT_EQ(next->notices, 0);
}

TEST(WebPrefs, FloatsThatAreNoNumberOrInfiniteReadBackAndKeepTheStore) {
    auto storage = std::make_shared<MapStorage>();
    {
        auto page = Open(storage);
        page->store->SetInt("Level", 7);
        page->store->SetFloat("curTime", std::numeric_limits<float>::quiet_NaN());
        page->store->SetFloat("up", std::numeric_limits<float>::infinity());
        page->store->SetFloat("down", -std::numeric_limits<float>::infinity());
        page->store->Flush();
    }
    auto next = Open(storage);
    EXPECT_EQ(next->store->GetInt("Level"), 7);
    // The fallback of 1 tells a stored NaN from an entry that was dropped.
    EXPECT_TRUE(std::isnan(next->store->GetFloat("curTime", 1)));
    EXPECT_EQ(next->store->GetFloat("up"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(next->store->GetFloat("down"), -std::numeric_limits<float>::infinity());

    // A store written before NaN had a form of its own holds null there; a number too large
    // for a float was never written by the game, but costs no other value either.
    storage->texts[kPrefsKey] =
        R"({"Level":{"int":7},"curTime":{"float":null},"far":{"float":-1e300}})";
    auto older = Open(storage);
    EXPECT_EQ(older->store->GetInt("Level"), 7);
    EXPECT_TRUE(std::isnan(older->store->GetFloat("curTime", 1)));
    EXPECT_EQ(older->store->GetFloat("far"), -std::numeric_limits<float>::infinity());
}

TEST(WebPrefs, AStoreThatDoesNotParseIsSetAsideAndTheGameStartsEmpty) {
    // The first and third texts fail to parse; the second and fourth are valid JSON but not
    // objects. DecodePrefs gives nullopt for both kinds.
    const char* broken[] = {
        "not json at all",
        "[1, 2]",
        "{\"Level\": {\"int\": 1}",
        "\"Level\"",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        auto storage = std::make_shared<MapStorage>();
        storage->texts[kPrefsKey] = text;
        // An earlier broken store is kept too.
        storage->texts["lumora.prefs.corrupt-1"] = "older";
        auto page = Open(storage);
        EXPECT_FALSE(page->store->HasKey("Level"));
        EXPECT_EQ(storage->texts["lumora.prefs.corrupt-1"], "older");
        EXPECT_EQ(storage->texts["lumora.prefs.corrupt-2"], text);
        // Checked before the flush below, which creates the key again. count is used because
        // operator[] would itself add the missing entry.
        EXPECT_EQ(storage->texts.count(kPrefsKey), 0u);
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "lumora.prefs.corrupt-2"));
        // The fresh store saves as usual.
        page->store->SetInt("Level", 2);
        page->store->Flush();
        EXPECT_EQ(Open(storage)->store->GetInt("Level"), 2);
    }
}

// One entry that does not read costs that entry only, as a bad row does on the desktop: the
// rest of the store stays in play, and the text as it was is kept aside for a look.
TEST(WebPrefs, AnEntryThatDoesNotReadIsSkippedAndTheRestKept) {
    // All but the last three are turned down by DecodeEntry: 4294967296 is an integer above
    // INT32_MAX, while 18446744073709551616 is 2^64, which the parser can only hold as a
    // floating-point number. The surrogate cases parse only because MarkLoneSurrogates puts U+FFFF
    // in first, and DecodePrefs then skips the entry whose key or string holds it. In the reversed
    // pair both halves are replaced, as neither begins a valid pair.
    const std::pair<const char*, const char*> bad[] = {
        {"a bare number", R"("Bad": 3)"},
        {"not a whole number", R"("Bad": {"int": 1.5})"},
        {"an int beyond 32 bits", R"("Bad": {"int": 4294967296})"},
        {"an int beyond 64 bits", R"("Bad": {"int": 18446744073709551616})"},
        {"two types", R"("Bad": {"int": 1, "float": 2})"},
        {"an unknown type", R"("Bad": {"bool": true})"},
        {"a float that is a word", R"("Bad": {"float": "fast"})"},
        {"a lone surrogate in the text", R"("Bad": {"string": "a\ud800b"})"},
        {"a lone low surrogate in the key", R"("B\udc00d": {"string": "x"})"},
        {"a surrogate pair the wrong way round", R"("Bad": {"string": "\udc00\ud800"})"},
    };
    for (const auto& [name, entry] : bad) {
        SCOPED_TRACE(name);
        // The bad entry sits between two good ones, so both sides of it are checked. Name holds a
        // proper pair, d83d then de00, which must be copied whole as 12 characters even when
        // another entry gets marked.
        const std::string text = std::string(R"({"Level": {"int": 9}, )") + entry +
                                 R"(, "Name": {"string": "\ud83d\ude00 \u00e9"}})";
        auto storage = std::make_shared<MapStorage>();
        storage->texts[kPrefsKey] = text;
        auto page = Open(storage);
        EXPECT_EQ(page->store->GetInt("Level"), 9);
        EXPECT_EQ(page->store->GetString("Name"), "\xF0\x9F\x98\x80 \xC3\xA9");
        EXPECT_EQ(page->store->Entries().size(), 2u);
        EXPECT_EQ(storage->texts["lumora.prefs.corrupt-1"], text);
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "unreadable entries"));
        page->store->SetInt("Level", 10);
        page->store->Flush();
        auto next = Open(storage);
        EXPECT_EQ(next->store->GetInt("Level"), 10);
        EXPECT_EQ(next->store->GetString("Name"), "\xF0\x9F\x98\x80 \xC3\xA9");
        // The flush rewrote the store from the decoded values alone, so the bad entry is gone and
        // the next load has nothing to set aside.
        EXPECT_EQ(storage->texts.count("lumora.prefs.corrupt-2"), 0u);
    }
}

// Two pages of the game on one storage (two tabs): once the later one has opened the store,
// the earlier one writes nothing more, so closing it never puts its older game back.
TEST(WebPrefs, APageOpenedLaterKeepsTheStoreAndTheEarlierWritesNoMore) {
    // The earlier page takes generation 1 and the later one 2. At its second flush the earlier
    // page finds 2 stored, above its own 1, and Commit returns false before touching the values.
    auto storage = std::make_shared<MapStorage>();
    auto earlier = Open(storage);
    earlier->store->SetInt("curLevel", 1);
    EXPECT_TRUE(earlier->store->Flush());

    auto later = Open(storage);
    EXPECT_EQ(later->store->GetInt("curLevel"), 1);
    later->store->SetInt("curLevel", 4);
    later->store->SetInt("HighScore", 900);
    EXPECT_TRUE(later->store->Flush());

    earlier->store->SetInt("curLevel", 2);
    earlier->store->SetInt("HighScore", 100);
    EXPECT_FALSE(earlier->store->Flush());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "opened in another page"));
    auto next = Open(storage);
    EXPECT_EQ(next->store->GetInt("curLevel"), 4);
    EXPECT_EQ(next->store->GetInt("HighScore"), 900);
}

TEST(WebPrefs, WithoutStorageTheSessionPlaysInMemoryAfterOneNotice) {
    auto storage = std::make_shared<MapStorage>();
    // Must be set before Open: the load then returns before a generation is taken, so not even
    // that key is written and texts stays empty.
    storage->available = false;
    auto page = Open(storage);
    for (int i = 1; i <= 3; ++i) {
        page->store->SetInt("Level", i);
        page->store->Flush();
    }
    EXPECT_EQ(page->notices, 1);
    EXPECT_EQ(page->store->GetInt("Level"), 3);
    // Commit returns true for a store held in memory, so the changes count as flushed although
    // nothing reached the storage.
    EXPECT_FALSE(page->store->HasUnflushedChanges());
    EXPECT_TRUE(storage->texts.empty());
}

TEST(WebPrefs, AFullStorageKeepsTheSessionInMemoryAndSavesAllOnceThereIsRoom) {
    auto storage = std::make_shared<MapStorage>();
    auto page = Open(storage);
    page->store->SetInt("Level", 1);
    page->store->Flush();
    storage->full = true;
    page->store->SetInt("Level", 2);
    page->store->SetString("Save", "board");
    // The write is refused, the backend turns to memory and gives its notice; the next flush finds
    // it already there and does not repeat it.
    page->store->Flush();
    page->store->SetInt("Score", 40);
    page->store->Flush();
    EXPECT_EQ(page->notices, 1);
    // This second page cannot store its generation while the storage is full, so the first page
    // still owns the store. Opened after room was made, it would take over and the flush below
    // would save nothing.
    EXPECT_EQ(Open(storage)->store->GetInt("Level"), 1);

    storage->full = false;
    // Only Score changes here, yet Level 2 and Save arrive with it, because each commit writes the
    // backend's whole map and not just the changes.
    page->store->SetInt("Score", 50);
    page->store->Flush();
    auto next = Open(storage);
    EXPECT_EQ(next->store->GetInt("Level"), 2);
    EXPECT_EQ(next->store->GetString("Save"), "board");
    EXPECT_EQ(next->store->GetInt("Score"), 50);

    // Full again later in the session: the player has been told already.
    storage->full = true;
    page->store->SetInt("Score", 60);
    page->store->Flush();
    EXPECT_EQ(page->store->GetInt("Score"), 60);
    EXPECT_EQ(page->notices, 1);
}

}  // namespace
}  // namespace lumora::web
