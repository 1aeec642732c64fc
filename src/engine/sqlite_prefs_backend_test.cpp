#include "engine/sqlite_prefs_backend.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/random.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// ---- The child of the kill test -----------------------------------------------------------

// Set in the environment of the child the kill test starts from this same binary.
constexpr std::string_view kChildVarPrefix = "LUMORA_PREFS_KILL_CHILD_";
constexpr const char* kChildDbVar = "LUMORA_PREFS_KILL_CHILD_DB";
constexpr const char* kChildFdVar = "LUMORA_PREFS_KILL_CHILD_FD";
constexpr int kKillTestKeys = 10;

std::string Key(int i) {
    return "k" + std::to_string(i);
}

// A value several database pages long, so that one flush spans pages that a kill could tear.
std::string Padding(int generation) {
    return std::string(5000 + generation % 1000, static_cast<char>('a' + generation % 26));
}

// Writes generation after generation, one flush each, telling the parent over `fd` which
// generation is flushed, until it is killed.
[[noreturn]] void RunKillChild(const char* path, int fd) {
    PrefsStore store(OpenSqlitePrefsBackend(path));
    // A child whose parent is gone stops of its own accord: SIGPIPE, or this deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int gen = store.GetInt(Key(0)) + 1; std::chrono::steady_clock::now() < deadline; ++gen) {
        for (int i = 0; i < kKillTestKeys; ++i) store.SetInt(Key(i), gen);
        store.SetString("pad", Padding(gen));
        store.Flush();
        if (store.HasUnflushedChanges()) _exit(3);
        if (write(fd, &gen, sizeof gen) != static_cast<ssize_t>(sizeof gen)) _exit(4);
    }
    _exit(0);
}

// Runs before the test main: the kill test starts this binary again as its child, and that
// child writes instead of running tests.
[[maybe_unused]] const bool kIsKillChild = [] {
    const char* db = getenv(kChildDbVar);
    const char* fd = getenv(kChildFdVar);
    if (db && fd) RunKillChild(db, atoi(fd));
    return false;
}();

// ---- Helpers --------------------------------------------------------------------------------

class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "lumora-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        _path = pattern;
    }
    ~TempDir() {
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
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Garbage(std::size_t size, std::uint64_t seed) {
    Random rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng.NextU32() & 0xff);
    return bytes;
}

// Runs SQL on a database file directly, as another program (or a damaged disk) might.
void Exec(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

PrefsStore Open(const fs::path& path) {
    return PrefsStore(OpenSqlitePrefsBackend(path.string()));
}

// The files beside `path` that it was set aside as (the main files, not their journals).
std::vector<fs::path> AsideFiles(const fs::path& path) {
    std::vector<fs::path> found;
    const std::string prefix = path.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal"))
            continue;
        found.push_back(entry.path());
    }
    return found;
}

bool SameBits(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// ---- Values and reopening -------------------------------------------------------------------

TEST(SqlitePrefsBackend, ValuesRoundTripExactlyThroughAReopen) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    const float floats[] = {0.f,
                            -0.f,
                            0.1f,
                            1.f / 3.f,
                            2.f,
                            123456.789f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    const int ints[] = {0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const std::string strings[] = {"",
                                   "plain",
                                   "it's \"quoted\"; DROP TABLE prefs; --",
                                   "\xce\xbb \xe2\x9c\x93 \xf0\x9f\x8d\x80",
                                   std::string("nul\0inside", 10),
                                   std::string(200000, 'x')};
    // Keys carry the same hazards as values.
    const auto key = [](const char* kind, std::size_t i) {
        return std::string(kind) + "'\"?;" + std::to_string(i);
    };
    {
        PrefsStore store = Open(path);
        for (std::size_t i = 0; i < std::size(floats); ++i) store.SetFloat(key("f", i), floats[i]);
        for (std::size_t i = 0; i < std::size(ints); ++i) store.SetInt(key("i", i), ints[i]);
        for (std::size_t i = 0; i < std::size(strings); ++i)
            store.SetString(key("s", i), strings[i]);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("", "empty key");
        store.SetString(std::string("k\0ey", 4), "nul key");
        store.Flush();
        EXPECT_FALSE(store.HasUnflushedChanges());
    }
    PrefsStore store = Open(path);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i]);
        EXPECT_TRUE(SameBits(store.GetFloat(key("f", i), 12345.f), floats[i]));
    }
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store.GetInt(key("i", i), 12345), ints[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(store.GetString(key("s", i), "unset"), strings[i]);
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_EQ(store.GetString(std::string("k\0ey", 4)), "nul key");
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_EQ(store.Entries().size(), std::size(floats) + std::size(ints) + std::size(strings) + 3);
}

TEST(SqlitePrefsBackend, OnlyFlushedChangesSurviveAReopen) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    {
        PrefsStore store = Open(path);
        store.SetInt("kept", 1);
        store.SetInt("retyped", 2);
        store.SetInt("deleted", 3);
        store.Flush();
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
    {
        PrefsStore store = Open(path);
        EXPECT_EQ(store.GetInt("retyped", -1), -1);
        EXPECT_EQ(store.GetString("retyped"), "two");
        EXPECT_FALSE(store.HasKey("deleted"));
        store.DeleteAll();
        store.Flush();
    }
    EXPECT_TRUE(Open(path).Entries().empty());
}

TEST(SqlitePrefsBackend, FailedCommitWritesNothingAndTheNextFlushRetries) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    PrefsStore store = Open(path);
    store.SetInt("a", 0);
    store.Flush();
    // Makes the commit fail part-way: "a" is written before "poison" is refused.
    Exec(path,
         "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison'"
         " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    store.SetInt("a", 1);
    store.SetInt("poison", 2);
    Log::Clear();
    store.Flush();
    EXPECT_TRUE(store.HasUnflushedChanges());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "refused"));
    EXPECT_EQ(Open(path).GetInt("a"), 0);

    Exec(path, "DROP TRIGGER refuse;");
    store.Flush();
    EXPECT_FALSE(store.HasUnflushedChanges());
    PrefsStore reopened = Open(path);
    EXPECT_EQ(reopened.GetInt("a"), 1);
    EXPECT_EQ(reopened.GetInt("poison"), 2);
}

TEST(SqlitePrefsBackend, UnreadableRowIsSkippedAndTheRestLoads) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    {
        PrefsStore store = Open(path);
        store.SetInt("good", 1);
        store.SetInt("bad", 2);
        store.Flush();
    }
    // An int row whose value is text, and one of an unknown type.
    Exec(path,
         "UPDATE prefs SET value = 'two' WHERE key = 'bad';"
         "INSERT INTO prefs(key, type, value) VALUES('odd', 9, 1);");
    Log::Clear();
    PrefsStore store = Open(path);
    EXPECT_EQ(store.GetInt("good"), 1);
    EXPECT_FALSE(store.HasKey("bad"));
    EXPECT_FALSE(store.HasKey("odd"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "'bad'"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "'odd'"));
    EXPECT_TRUE(AsideFiles(path).empty());
}

TEST(SqlitePrefsBackend, AStoredRealBeyondAFloatsRangeReadsAsAnInfinity) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    {
        PrefsStore store = Open(path);
        store.SetFloat("up", 1.0f);
        store.SetFloat("down", 1.0f);
        store.SetFloat("near", 1.0f);
        store.Flush();
    }
    Exec(path,
         "UPDATE prefs SET value = 1e300 WHERE key = 'up';"
         "UPDATE prefs SET value = -1e300 WHERE key = 'down';"
         "UPDATE prefs SET value = 3.0e38 WHERE key = 'near';");
    PrefsStore store = Open(path);
    EXPECT_EQ(store.GetFloat("up"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.GetFloat("down"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.GetFloat("near"), 3.0e38f);
}

// ---- Damaged files --------------------------------------------------------------------------

// Makes a real store at `path` holding `keys` keys, closed so that everything is in the file.
void MakeStore(const fs::path& path, int keys) {
    PrefsStore store = Open(path);
    for (int i = 0; i < keys; ++i) store.SetString(Key(i), std::string(100, 'v'));
    store.Flush();
}

TEST(SqlitePrefsBackend, UnusableFileIsSetAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& path);
    };
    const Case cases[] = {
        {"garbage bytes, with stale journal files",
         [](const fs::path& p) {
             WriteBytes(p, Garbage(10000, 1));
             WriteBytes(p.string() + "-wal", Garbage(3000, 2));
             WriteBytes(p.string() + "-shm", Garbage(32768, 3));
         }},
        {"another program's database",
         [](const fs::path& p) {
             Exec(p,
                  "CREATE TABLE prefs(a, b);"
                  "INSERT INTO prefs VALUES(1, 2);");
         }},
        {"our file with a column missing",
         [](const fs::path& p) {
             MakeStore(p, 3);
             Exec(p, "ALTER TABLE prefs DROP COLUMN type;");
         }},
        {"our file from a newer layout",
         [](const fs::path& p) {
             MakeStore(p, 3);
             Exec(p, "PRAGMA user_version = 99;");
         }},
        {"a database header over a file too short for its first page",
         [](const fs::path& p) {
             // SQLite answers "unsupported file format" for it, not "not a database".
             std::string bytes("SQLite format 3\0\x10\0\x01\x01\0\x40\x20\x20", 24);
             bytes += std::string(22, '\0') + "0iLevel=1\n";
             WriteBytes(p, bytes);
         }},
        {"damaged pages",
         [](const fs::path& p) {
             MakeStore(p, 300);
             std::string bytes = ReadBytes(p);
             ASSERT_GT(bytes.size(), 4u * 4096u);
             const std::string noise = Garbage(bytes.size() - 4096, 4);
             bytes.replace(4096, noise.size(), noise);
             WriteBytes(p, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = dir.path() / "prefs.db";
        c.make(path);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const std::string original = ReadBytes(path);
        const std::string originalWal = ReadBytes(path.string() + "-wal");

        Log::Clear();
        {
            PrefsStore store = Open(path);
            EXPECT_TRUE(store.Entries().empty());
            store.SetInt("after", 7);
            store.Flush();
            EXPECT_FALSE(store.HasUnflushedChanges());
        }
        const std::vector<fs::path> aside = AsideFiles(path);
        ASSERT_EQ(aside.size(), 1u);
        // (Compared as booleans: a diff of binary garbage tells nobody anything.)
        EXPECT_TRUE(ReadBytes(aside[0]) == original);
        EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == originalWal);
        EXPECT_EQ(Log::Count(), 1u);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, Str(path.string(), " is unusable")));
        EXPECT_TRUE(Log::Contains(LogLevel::Error, aside[0].string()));

        // The fresh store is a sound one: it opens again without complaint.
        Log::Clear();
        EXPECT_EQ(Open(path).GetInt("after"), 7);
        EXPECT_EQ(Log::Count(), 0u);
        EXPECT_EQ(AsideFiles(path).size(), 1u);
    }
}

TEST(SqlitePrefsBackend, SettingAsideNeverReplacesAnEarlierAsideFile) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    // Earlier aside files under every name this test could pick from the clock.
    const long long now = static_cast<long long>(std::time(nullptr));
    std::vector<fs::path> earlier;
    for (long long t = now; t < now + 10; ++t) {
        earlier.push_back(Str(path.string(), ".corrupt-", t));
        WriteBytes(earlier.back(), Str("earlier ", t));
    }
    std::vector<std::string> garbage;
    for (int round = 0; round < 2; ++round) {
        garbage.push_back(Garbage(5000, 10 + round));
        WriteBytes(path, garbage.back());
        Open(path);
    }
    for (long long t = now; t < now + 10; ++t)
        EXPECT_EQ(ReadBytes(earlier[t - now]), Str("earlier ", t));
    std::vector<std::string> setAside;
    for (const fs::path& p : AsideFiles(path))
        if (std::find(earlier.begin(), earlier.end(), p) == earlier.end())
            setAside.push_back(ReadBytes(p));
    std::sort(setAside.begin(), setAside.end());
    std::sort(garbage.begin(), garbage.end());
    EXPECT_TRUE(setAside == garbage);
}

TEST(SqlitePrefsBackend, UnwritableLocationGivesAStoreThatKeepsValuesForTheRun) {
    TempDir dir;
    const fs::path path = dir.path() / "missing-folder" / "prefs.db";
    Log::Clear();
    PrefsStore store = Open(path);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, Str("cannot open ", path.string())));
    store.SetInt("a", 3);
    EXPECT_EQ(store.GetInt("a"), 3);
    store.Flush();
    EXPECT_TRUE(store.HasUnflushedChanges());
    EXPECT_FALSE(fs::exists(path.parent_path()));
}

// ---- Faults of the environment -------------------------------------------------------------

// The names in `dir`, sorted.
std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

// A store holding "saved" = 1 and "HighScore" = 900 at `path`. With `crashed`, the last flush
// is still in the -wal file, as after a crash: the files are copied while the writer is open.
void MakeSavedStore(const fs::path& path, bool crashed) {
    if (!crashed) {
        PrefsStore store = Open(path);
        store.SetInt("saved", 1);
        store.SetInt("HighScore", 900);
        ASSERT_TRUE(store.Flush());
        return;
    }
    TempDir elsewhere;
    const fs::path live = elsewhere.path() / "prefs.db";
    PrefsStore store = Open(live);
    store.SetInt("saved", 0);
    ASSERT_TRUE(store.Flush());
    store.SetInt("saved", 1);
    store.SetInt("HighScore", 900);
    ASSERT_TRUE(store.Flush());
    ASSERT_GT(fs::file_size(live.string() + "-wal"), 0u);
    for (const char* suffix : {"", "-wal"})
        fs::copy_file(live.string() + suffix, path.string() + suffix);
}

// Why the unprivileged child of RunUnprivileged could not make its folders, or empty when it can.
std::string UnprivilegedCannotRun() {
    if (geteuid() != 0) return {};
    std::error_code ec;
    const fs::perms p = fs::status(fs::temp_directory_path(ec), ec).permissions();
    const fs::perms needed = fs::perms::others_write | fs::perms::others_exec;
    if (ec || (p & needed) != needed)
        return Str("the unprivileged user cannot write ", fs::temp_directory_path(ec).string());
    return {};
}

// Runs `body` in a child process as an unprivileged user when this is root, since root reads
// and writes files whatever their mode says. The child prints its failures to the standard
// output it shares with the parent.
void RunUnprivileged(const std::function<void()>& body) {
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
                fprintf(stderr, "cannot become the unprivileged user\n");
                _exit(2);
            }
            ::testing::TestPartResultArray failures;
            {
                const ::testing::ScopedFakeTestPartResultReporter intercept(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                    &failures);
                body();
            }
            for (int i = 0; i < failures.size(); ++i) {
                const ::testing::TestPartResult& r = failures.GetTestPartResult(i);
                printf("%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(),
                       r.message());
            }
            fflush(stdout);
            _exit(failures.size() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A full disk, an unreadable or read-only file, a folder in the way of a side file: none of
// them says anything about the store, so its files stay exactly as they are, the game runs on
// what it could read, and the store saves once the fault is gone, this run's changes included.
TEST(SqlitePrefsBackend, AFaultOfTheEnvironmentKeepsTheFilesAndSavesOnceItIsGone) {
    if (const std::string why = UnprivilegedCannotRun(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    struct Fault {
        const char* name;
        bool crashed;   // the last save is in the -wal
        bool readable;  // the saved values can be read during the fault
        void (*apply)(const fs::path& db);
        void (*undo)(const fs::path& db);
    };
    static const Fault faults[] = {
        {"the -wal file is a folder", false, true,
         [](const fs::path& db) { fs::create_directory(db.string() + "-wal"); },
         [](const fs::path& db) { fs::remove(db.string() + "-wal"); }},
        {"the -shm file is a folder", false, true,
         [](const fs::path& db) { fs::create_directory(db.string() + "-shm"); },
         [](const fs::path& db) { fs::remove(db.string() + "-shm"); }},
        {"the -shm file is a folder after a crash", true, true,
         [](const fs::path& db) { fs::create_directory(db.string() + "-shm"); },
         [](const fs::path& db) { fs::remove(db.string() + "-shm"); }},
        {"the store file is read-only", false, true,
         [](const fs::path& db) { chmod(db.c_str(), 0444); },
         [](const fs::path& db) { chmod(db.c_str(), 0644); }},
        {"the store file is read-only after a crash", true, true,
         [](const fs::path& db) { chmod(db.c_str(), 0444); },
         [](const fs::path& db) { chmod(db.c_str(), 0644); }},
        {"the store file is unreadable", false, false,
         [](const fs::path& db) { chmod(db.c_str(), 0); },
         [](const fs::path& db) { chmod(db.c_str(), 0644); }},
        {"the data folder is read-only", false, true,
         [](const fs::path& db) { chmod(db.parent_path().c_str(), 0555); },
         [](const fs::path& db) { chmod(db.parent_path().c_str(), 0755); }},
        {"the data folder is read-only after a crash", true, true,
         [](const fs::path& db) { chmod(db.parent_path().c_str(), 0555); },
         [](const fs::path& db) { chmod(db.parent_path().c_str(), 0755); }},
    };
    RunUnprivileged([] {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(fault.name);
            TempDir dir;
            const fs::path path = dir.path() / "prefs.db";
            MakeSavedStore(path, fault.crashed);
            fault.apply(path);
            const std::set<std::string> before = Listing(dir.path());
            {
                Log::Clear();
                PrefsStore store = Open(path);
                EXPECT_EQ(store.GetInt("saved", -1), fault.readable ? 1 : -1);
                EXPECT_EQ(store.GetInt("HighScore", -1), fault.readable ? 900 : -1);
                EXPECT_FALSE(store.Saving());
                store.SetInt("played", 5);
                EXPECT_FALSE(store.Flush());
                EXPECT_TRUE(store.HasUnflushedChanges());
                EXPECT_EQ(Listing(dir.path()), before);

                fault.undo(path);
                EXPECT_TRUE(store.Flush());
                EXPECT_TRUE(store.Saving());
                EXPECT_EQ(store.GetInt("saved"), 1);
                EXPECT_EQ(store.GetInt("HighScore"), 900);
            }
            Log::Clear();
            PrefsStore reopened = Open(path);
            EXPECT_EQ(reopened.GetInt("saved"), 1);
            EXPECT_EQ(reopened.GetInt("played"), 5);
            reopened.SetInt("later", 6);
            EXPECT_TRUE(reopened.Flush());
            EXPECT_EQ(Log::Count(), 0u) << Log::Last(1)[0].text;
            EXPECT_TRUE(AsideFiles(path).empty());
        }
    });
}

// A read-only open by another program (or an older build of the game) leaves side files as
// read-only as the store was; once the store is writable again, they must not stop its saves.
TEST(SqlitePrefsBackend, ReadOnlySideFilesLeftByAnEarlierRunDoNotStopSaving) {
    if (const std::string why = UnprivilegedCannotRun(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    RunUnprivileged([] {
        TempDir dir;
        const fs::path path = dir.path() / "prefs.db";
        MakeSavedStore(path, false);
        chmod(path.c_str(), 0444);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(fs::exists(path.string() + "-shm"));
        chmod(path.c_str(), 0644);

        Log::Clear();
        PrefsStore store = Open(path);
        EXPECT_TRUE(store.Saving());
        store.SetInt("played", 5);
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(Open(path).GetInt("played"), 5);
    });
}

// A tmpfs of a few hundred KiB mounted over a fresh folder, unmounted however the test ends.
class SmallDisk {
  public:
    SmallDisk() {
        if (mount("tmpfs", _dir.path().c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0)
            _mounted = true;
        else
            _why = std::strerror(errno);
    }
    ~SmallDisk() {
        if (_mounted) umount2(_dir.path().c_str(), MNT_DETACH);
    }
    bool Mounted() const { return _mounted; }
    const std::string& Why() const { return _why; }
    const fs::path& path() const { return _dir.path(); }

    // Writes a file until the disk has no room left.
    void Fill() {
        std::ofstream out(path() / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    void Free() { fs::remove(path() / "filler"); }

  private:
    TempDir _dir;
    bool _mounted = false;
    std::string _why;
};

TEST(SqlitePrefsBackend, AFullDiskKeepsTheStoreAndSavesOnceThereIsRoom) {
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "a saved store" : "no store yet");
        SmallDisk disk;
        if (!disk.Mounted()) {
            GTEST_SKIP() << "mounting a small tmpfs needs root: " << disk.Why();
        }
        const fs::path path = disk.path() / "prefs.db";
        if (existing) MakeSavedStore(path, false);
        const std::string original = existing ? ReadBytes(path) : "";
        disk.Fill();
        const std::set<std::string> before = Listing(disk.path());
        {
            PrefsStore store = Open(path);
            EXPECT_EQ(store.GetInt("HighScore", -1), existing ? 900 : -1);
            EXPECT_FALSE(store.Saving());
            store.SetInt("played", 5);
            EXPECT_FALSE(store.Flush());
            EXPECT_EQ(Listing(disk.path()), before);
            EXPECT_TRUE(!existing || ReadBytes(path) == original);

            disk.Free();
            EXPECT_TRUE(store.Flush());
            EXPECT_TRUE(store.Saving());
        }
        PrefsStore reopened = Open(path);
        EXPECT_EQ(reopened.GetInt("HighScore", -1), existing ? 900 : -1);
        EXPECT_EQ(reopened.GetInt("played"), 5);
        EXPECT_TRUE(AsideFiles(path).empty());
    }
}

// Two copies of the game opening one fresh folder at the same moment, without the game's
// folder lock (another program, say): neither takes the other's new store for leftovers,
// and both saves land.
// A copy killed while it made the store leaves its half-made file; the next copy to make one
// clears those of processes that are gone, and leaves a living one's alone.
TEST(SqlitePrefsBackend, HalfMadeStoresOfGoneCopiesAreClearedWhenTheStoreIsMade) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string dead = Str(path.string(), ".new-", static_cast<long long>(gone));
    const std::string living = Str(path.string(), ".new-", static_cast<long long>(getppid()));
    for (const std::string& file : {dead, dead + "-wal", living}) WriteBytes(file, Garbage(64, 5));

    {
        PrefsStore store = Open(path);
        store.SetInt("made", 1);
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(dead + "-wal"));
    EXPECT_TRUE(fs::exists(living));
    EXPECT_EQ(Open(path).GetInt("made"), 1);
}

TEST(SqlitePrefsBackend, TwoCopiesCreatingTheStoreTogetherShareOneStore) {
    for (int trial = 0; trial < 30 && !HasFailure(); ++trial) {
        TempDir dir;
        const fs::path path = dir.path() / "prefs.db";
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        pid_t children[2];
        for (int copy = 0; copy < 2; ++copy) {
            children[copy] = fork();
            ASSERT_GE(children[copy], 0);
            if (children[copy] == 0) {
                close(gate[1]);
                char c;
                (void)read(gate[0], &c, 1);  // returns when the parent closes its end
                PrefsStore store = Open(path);
                store.SetInt(Key(copy), 1);
                _exit(store.Flush() ? 0 : 1);
            }
        }
        close(gate[0]);
        close(gate[1]);
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "trial " << trial;
        }
        PrefsStore store = Open(path);
        EXPECT_EQ(store.GetInt(Key(0)), 1) << "trial " << trial;
        EXPECT_EQ(store.GetInt(Key(1)), 1) << "trial " << trial;
        EXPECT_TRUE(AsideFiles(path).empty()) << "trial " << trial;
    }
}

// ---- Killed writer --------------------------------------------------------------------------

// Reads generation reports from the child until `deadline`, or until one arrives when
// `untilOne`, or until the pipe closes; returns the last one (or `last` when none came).
int ReadReports(int fd, int last, bool untilOne, std::chrono::steady_clock::time_point deadline) {
    std::string pending;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        const std::size_t whole = pending.size() / sizeof(int) * sizeof(int);
        if (whole > 0) {
            std::memcpy(&last, pending.data() + whole - sizeof(int), sizeof(int));
            pending.erase(0, whole);
            if (untilOne) break;
        }
    }
    return last;
}

pid_t SpawnKillChild(const std::string& binary, const fs::path& db, int readFd, int writeFd) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with(kChildVarPrefix)) env.emplace_back(*e);
    env.push_back(Str(kChildDbVar, "=", db.string()));
    env.push_back(Str(kChildFdVar, "=", writeFd));
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = binary;
    char* argv[] = {arg0.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, readFd);
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

TEST(SqlitePrefsBackend, KilledWriterNeverLosesOrTearsAFlush) {
    const char* fromCtest = getenv("LUMORA_TEST_BIN");
    const std::string binary = fromCtest ? fromCtest : fs::read_symlink("/proc/self/exe").string();
    TempDir dir;
    const fs::path path = dir.path() / "prefs.db";
    const std::uint64_t seed = std::random_device{}();
    SCOPED_TRACE(Str("delay seed ", seed));
    Random rng(seed);

    constexpr int kKills = 20;
    int flushed = 0;  // the last generation the child said was flushed
    for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = SpawnKillChild(binary, path, fds[0], fds[1]);
        close(fds[1]);
        ASSERT_GT(pid, 0);

        // Let it flush at least once, then kill it at some moment of its loop.
        const auto now = std::chrono::steady_clock::now();
        const int first = ReadReports(fds[0], -1, true, now + std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::microseconds(rng.Range(0, 20000)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const int last = ReadReports(fds[0], first, false,
                                     std::chrono::steady_clock::now() + std::chrono::seconds(5));
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself, status " << status;
        ASSERT_GT(first, flushed) << "the child never flushed";
        flushed = last;

        Log::Clear();
        PrefsStore store = Open(path);
        EXPECT_EQ(Log::Count(), 0u) << Log::Last(1)[0].text;
        const int generation = store.GetInt(Key(0), -1);
        for (int i = 1; i < kKillTestKeys; ++i) EXPECT_EQ(store.GetInt(Key(i), -1), generation);
        EXPECT_EQ(store.GetString("pad"), Padding(generation));
        // The child may have flushed one more generation than it lived to report.
        EXPECT_GE(generation, flushed);
        EXPECT_LE(generation, flushed + 1);
        flushed = generation;
    }
    EXPECT_TRUE(AsideFiles(path).empty());
}

}  // namespace
}  // namespace engine
