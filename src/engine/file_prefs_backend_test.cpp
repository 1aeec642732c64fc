/*
 * Checks the file backend through PrefsStore against real files in a temporary folder. The tests
 * change a store, then open a second one on the same path, so the values compared have passed
 * through the file. Damaged input is written as raw bytes before the store is opened.
 */
#include "engine/file_prefs_backend.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/log.h"
#include "engine/prefs_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Owns a fresh folder and deletes it with its contents. The tests declare it ahead of their
// stores, so it is destroyed after them.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "lumora-fileprefs-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs a writable string, and the path is taken
        // from it afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        _path = pattern;
    }
    ~TempDir() {
        // The error code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        if (!_path.empty()) fs::remove_all(_path, ec);
    }
    const fs::path& path() const { return _path; }

  private:
    fs::path _path;
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a store opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

PrefsStore Open(const fs::path& path) {
    return PrefsStore(OpenFilePrefsBackend(path.string()));
}

// Comparing with == would accept -0 for 0 and reject a NaN that came back unchanged.
bool SameBits(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

TEST(FilePrefsBackend, ValuesRoundTripExactlyThroughAReopen) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.txt";
    const float floats[] = {0.f,
                            -0.f,
                            0.1f,
                            1.f / 3.f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const int ints[] = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // Everything the line format escapes: its separators, its escape byte, line ends.
    const std::string strings[] = {"",
                                   " ",
                                   "two words",
                                   "100% %41 %",
                                   "line\nbreak\r\n\ttab",
                                   "\xce\xbb \xe2\x9c\x93 \xf0\x9f\x8d\x80",
                                   std::string("nul\0inside\x7f", 11),
                                   std::string(100000, 'x')};
    // Keys hold a space, a percent sign and a newline so that they need escaping as well as the
    // values. The kind keeps the three groups from overwriting one another.
    const auto key = [](const char* kind, std::size_t i) {
        return std::string(kind) + " %\n" + std::to_string(i);
    };
    {
        PrefsStore store = Open(path);
        for (std::size_t i = 0; i < std::size(floats); ++i) store.SetFloat(key("f", i), floats[i]);
        for (std::size_t i = 0; i < std::size(ints); ++i) store.SetInt(key("i", i), ints[i]);
        for (std::size_t i = 0; i < std::size(strings); ++i)
            store.SetString(key("s", i), strings[i]);
        store.SetString("", "empty key");
        store.Flush();
        EXPECT_FALSE(store.HasUnflushedChanges());
    }
    PrefsStore store = Open(path);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i]);
        // The fallback 12345 is not among the floats, so a lost entry fails instead of passing by
        // default.
        EXPECT_TRUE(SameBits(store.GetFloat(key("f", i), 12345.f), floats[i]));
    }
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store.GetInt(key("i", i), 12345), ints[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(store.GetString(key("s", i), "unset"), strings[i]);
    EXPECT_EQ(store.GetString(""), "empty key");
    // The extra one is the entry with the empty key: 9 floats, 4 ints and 8 strings make 22
    // entries.
    EXPECT_EQ(store.Entries().size(), std::size(floats) + std::size(ints) + std::size(strings) + 1);
}

TEST(FilePrefsBackend, OnlyFlushedChangesSurviveAReopen) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.txt";
    {
        PrefsStore store = Open(path);
        store.SetInt("kept", 1);
        store.SetInt("retyped", 2);
        store.SetInt("deleted", 3);
        store.Flush();
        // Left pending when the store goes out of scope. The reopened store must show "kept" as 1,
        // not 5, so destruction alone may not write.
        store.SetInt("unflushed", 4);
        store.SetInt("kept", 5);
    }
    {
        PrefsStore store = Open(path);
        EXPECT_EQ(store.GetInt("kept"), 1);
        EXPECT_FALSE(store.HasKey("unflushed"));
        store.SetString("retyped", "two");
        store.DeleteKey("deleted");
        store.Flush();
    }
    PrefsStore store = Open(path);
    // A key holds one type at a time: once "retyped" is a string, reading it as an int gives the
    // fallback.
    EXPECT_EQ(store.GetInt("retyped", -1), -1);
    EXPECT_EQ(store.GetString("retyped"), "two");
    EXPECT_FALSE(store.HasKey("deleted"));
    EXPECT_FALSE(fs::exists(path.string() + ".new"));
}

TEST(FilePrefsBackend, DamagedFilesLoadWhatCanBeReadOrStartAfresh) {
    struct Case {
        const char* name;
        std::string bytes;
        bool setAside;  // the file is not a store at all
        int loaded;     // entries that load
    };
    // In the fourth case "a" and "f" load. The four lines between them fail in turn on a value
    // that is no number, a float with too few hex digits, a cut escape and an unknown type letter.
    // In the last case "b" has no newline after it, so just "a" loads.
    const Case cases[] = {
        {"foreign file", "SQLite format 3\0\0\0", true, 0},
        {"empty file", "", true, 0},
        {"newer format", "lumora-prefs 2\ni a 1\n", true, 0},
        {"bad lines skipped", "lumora-prefs 1\ni a 1\ni b x\nf c 3f80\ns d %4\nq e 1\ni f 2\n",
         false, 2},
        {"cut mid-line", "lumora-prefs 1\ni a 1\ns b hal", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = dir.path() / "prefs.txt";
        WriteBytes(path, c.bytes);
        // The log is shared between cases; without clearing it, an earlier message could satisfy
        // the check below.
        Log::Clear();
        PrefsStore store = Open(path);
        EXPECT_EQ(store.Entries().size(), static_cast<std::size_t>(c.loaded));
        const fs::path aside = path.string() + ".corrupt-1";
        EXPECT_EQ(fs::exists(aside), c.setAside);
        if (c.setAside) {
            // Setting a file aside must keep its bytes unchanged.
            EXPECT_EQ(ReadBytes(aside), c.bytes);
            EXPECT_TRUE(Log::Contains(LogLevel::Error, "moved it to"));
        }
        // The store saves again either way.
        store.SetInt("z", 9);
        store.Flush();
        EXPECT_FALSE(store.HasUnflushedChanges());
        EXPECT_EQ(Open(path).GetInt("z"), 9);
    }
}

TEST(FilePrefsBackend, MissingFolderRefusesCommitsAndTheStoreKeepsItsChanges) {
    TempDir dir;
    // A missing folder looks like a missing file, so opening succeeds and the failure comes when
    // the commit cannot create its temporary file.
    const fs::path path = dir.path() / "no-such-folder" / "prefs.txt";
    PrefsStore store = Open(path);
    store.SetInt("a", 1);
    store.Flush();
    EXPECT_TRUE(store.HasUnflushedChanges());
    EXPECT_EQ(store.GetInt("a"), 1);
    // Once the folder exists, the next flush writes what was pending.
    fs::create_directory(path.parent_path());
    store.Flush();
    EXPECT_FALSE(store.HasUnflushedChanges());
    EXPECT_EQ(Open(path).GetInt("a"), 1);
}

}  // namespace
}  // namespace engine
