#include "engine/sqlite_prefs_backend.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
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
#include <iterator>
#include <limits>
#include <random>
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
