/*
 * Runs the remote configuration from end to end: a document is written to a file or served by a
 * local HTTP server, fetched on the worker thread, completed through the main-thread queue and
 * then activated. Objects made one after another on the same folder stand for later runs of the
 * game, since only the saved activation links them. The HTTP tests cover the size cap, the time
 * limit, error statuses and redirects.
 */
#include "platform/desktop_remote_config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/main_thread_queue.h"
#include "platform/desktop_test_server.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class DesktopRemoteConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("lumora-remote-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the file if it exists and returns its full path, which serves directly as a source
    // for Make.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // Fetches and drains the queue until the completion has run (at most a few seconds).
    FetchResult FetchNow(DesktopRemoteConfig& config) {
        std::optional<FetchResult> got;
        // The 60 is what lets a second fetch soon after a good one answer from the last document;
        // the first test relies on it.
        config.Fetch(60, [&](const FetchResult& r) { got = r; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The completion only runs inside Drain, so the test thread has to keep draining while the
        // worker fetches.
        while (!got && std::chrono::steady_clock::now() < until) {
            queue.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(got.has_value());
        // After a timeout the test is already marked as failed, and an empty result lets the
        // caller go on without reading an unset value.
        return got.value_or(FetchResult{});
    }
    std::unique_ptr<DesktopRemoteConfig> Make(const std::string& source,
                                              RemoteFetchLimits limits = {}) {
        return std::make_unique<DesktopRemoteConfig>(queue.Poster(), dir.string(), source, limits);
    }

    fs::path dir;
    // The configs are locals of the test bodies and die before this member, so their workers have
    // ended while the queue still exists.
    engine::MainThreadQueue queue;
};

TEST_F(DesktopRemoteConfigTest, AFileIsFetchedActivatedAndReadBackInOrderAndKind) {
    const std::string file =
        Write("remote.json",
              R"({"B":"text","A":3,"F":1.5,"On":true,"LevelConfig":{"0":"60:8:8"},"N":null})");
    auto config = Make(file);
    EXPECT_TRUE(config->Keys().empty());
    const FetchResult r = FetchNow(*config);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(config->Keys().empty());  // nothing is active before the activation
    ASSERT_TRUE(config->Activate());
    // Keys keep the order of the document, B before A, and the null entry N is left out.
    EXPECT_EQ(config->Keys(), (std::vector<std::string>{"B", "A", "F", "On", "LevelConfig"}));
    EXPECT_EQ(config->GetString("B"), "text");
    EXPECT_EQ(config->GetInt("A"), 3);
    EXPECT_EQ(config->GetFloat("F"), 1.5);
    EXPECT_EQ(config->GetBool("On"), true);
    // A nested object is handed out as its JSON text.
    EXPECT_EQ(config->GetString("LevelConfig"), R"({"0":"60:8:8"})");
    EXPECT_FALSE(config->Activate());  // nothing new fetched
    // Within the minute the last document is used, even though the file changed.
    Write("remote.json", R"({"A":4})");
    const FetchResult again = FetchNow(*config);
    EXPECT_TRUE(again.ok && again.cached);
    // A cached answer can be activated again, but A stays 3 because the changed file was not read.
    ASSERT_TRUE(config->Activate());
    EXPECT_EQ(config->GetInt("A"), 3);
}

TEST_F(DesktopRemoteConfigTest, AFailedFetchKeepsTheEarlierActivationAcrossARestart) {
    const std::string file = Write("remote.json", R"({"FakeGame":1})");
    {
        // Leaving the block destroys the first object, so the value 1 seen later can only come
        // from the saved file.
        auto first = Make(file);
        ASSERT_TRUE(FetchNow(*first).ok);
        ASSERT_TRUE(first->Activate());
    }
    EXPECT_TRUE(fs::exists(dir / DesktopRemoteConfig::kFileName));
    EXPECT_FALSE(fs::exists(dir / (std::string(DesktopRemoteConfig::kFileName) + ".tmp")));
    const std::string bad = Write("bad.json", "[1,2]");
    // The errors are fragments searched for in the real message. The cases are a missing file,
    // JSON of the wrong kind, JSON cut short, and a loopback port where no server is expected.
    const struct {
        std::string source;
        std::string error;
    } failures[] = {
        {(dir / "missing.json").string(), "cannot open"},
        {bad, "not a JSON object"},
        {Write("torn.json", "{\"a\":"), "not JSON"},
        {"http://127.0.0.1:1/config.json", "Couldn't connect"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.source);
        auto next = Make(f.source);  // a later run
        EXPECT_EQ(next->GetInt("FakeGame"), 1);
        const FetchResult r = FetchNow(*next);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(f.error), std::string::npos) << r.error;
        // A failed fetch leaves nothing to activate, and the earlier value must still be there
        // afterwards.
        EXPECT_FALSE(next->Activate());
        EXPECT_EQ(next->GetInt("FakeGame"), 1);
    }
    auto none = Make("");  // no source: the last activation, nothing fetched
    EXPECT_EQ(none->GetInt("FakeGame"), 1);
    EXPECT_FALSE(FetchNow(*none).ok);
}

TEST_F(DesktopRemoteConfigTest, HttpFetchesObeyTheirLimits) {
    testing::TestHttpServer server;
    server.Set("/good", {200, R"({"MaxRevive":2})"});
    server.Set("/moved", {302, "", false, "/good"});
    // These 2 MiB of spaces are twice the default cap of 1 MiB, which this test leaves unchanged.
    server.Set("/big", {200, std::string(2u << 20, ' ')});
    server.Set("/slow", {200, "", true});
    server.Set("/missing", {404, "nothing"});
    server.Start();
    RemoteFetchLimits limits;
    // Short enough for the silent path to time out long before the ten seconds FetchNow allows.
    limits.totalTimeoutMs = 300;
    const struct {
        std::string path;
        bool ok;
        std::string error;
    } cases[] = {
        {"/good", true, ""},
        {"/moved", true, ""},
        {"/big", false, "larger than 1 MiB"},
        {"/slow", false, "Timeout"},
        {"/missing", false, "HTTP 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Without this, MaxRevive saved by an earlier case would be restored and could hide a
        // fetch that brought nothing.
        fs::remove(dir / DesktopRemoteConfig::kFileName);
        auto config = Make(server.Url(c.path), limits);
        const FetchResult r = FetchNow(*config);
        EXPECT_EQ(r.ok, c.ok);
        // An empty fragment is found at position 0 of any text, so this line only tests the
        // failing cases.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(config->Activate(), c.ok);
        if (c.ok) {
            EXPECT_EQ(config->GetInt("MaxRevive"), 2);
        }
    }
}

TEST_F(DesktopRemoteConfigTest, RedirectsStopAtThreeAndNeverLeaveTheWeb) {
    testing::TestHttpServer server;
    // Builds the chain /r0 to /r4, where the last one holds the document: starting at /r0 takes
    // four redirects, starting at /r1 takes three.
    for (int i = 0; i < 4; ++i)
        server.Set("/r" + std::to_string(i), {302, "", false, "/r" + std::to_string(i + 1)});
    server.Set("/r4", {200, R"({"A":1})"});
    // A redirect to a file address has to fail, although a plain path is a valid source when given
    // directly.
    server.Set("/file", {302, "", false, "file:///etc/passwd"});
    server.Start();
    auto fourHops = Make(server.Url("/r0"));
    EXPECT_FALSE(FetchNow(*fourHops).ok);
    auto threeHops = Make(server.Url("/r1"));
    EXPECT_TRUE(FetchNow(*threeHops).ok);
    auto toFile = Make(server.Url("/file"));
    EXPECT_FALSE(FetchNow(*toFile).ok);
}

}  // namespace
}  // namespace platform
