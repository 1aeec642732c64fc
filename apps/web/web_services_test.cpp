/*
 * Runs the web downloads, remote configuration and analytics natively, with a table-driven fetch
 * in place of the browser's and an in-memory map in place of the page's storage. The fake fetch
 * answers inside the call, while the services must deliver through the main thread queue, so the
 * tests check that nothing has arrived before they drain it. A later visit is played by building a
 * second object over the same storage. Time comes from a local variable where a test depends on
 * it, so ages and stamps are exact.
 */
#include "web_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "map_storage.h"

namespace lumora::web {
namespace {

using json = nlohmann::json;
using platform::DownloadResult;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The page's fetch as a table of what each address serves; it answers inside the call, as the
// fastest browser might, and records what it was asked.
struct FakeFetch {
    // One call as the service made it, after any capping of the size, so tests can check the
    // limits passed on.
    struct Asked {
        std::string url;
        std::size_t maxBytes;
        int timeoutMs;
    };
    // Keyed by the exact string asked for, with no resolving against a page; an address not in the
    // table fails with "HTTP 404".
    std::map<std::string, DownloadResult> served;
    std::vector<Asked> asked;

    // The returned function holds a pointer to this object, which must therefore outlive the
    // service and stay where it is. The table is read at each call, so a test may change it after
    // the service is built.
    PageFetch Fetch() {
        return [this](const std::string& url, std::size_t maxBytes, int timeoutMs,
                      platform::Downloads::Callback done) {
            // The limits are recorded but not applied: a body longer than maxBytes would still be
            // served whole.
            asked.push_back({url, maxBytes, timeoutMs});
            auto it = served.find(url);
            done(it != served.end() ? it->second : DownloadResult{false, {}, "HTTP 404"});
        };
    }
};

TEST(WebDownloads, OnlyWebAddressesAreFetchedAndEveryAnswerWaitsForTheQueue) {
    engine::MainThreadQueue queue;
    FakeFetch fetch;
    fetch.served["https://example.org/icon.png"] = {true, Bytes("PNG"), {}};
    WebDownloads downloads(queue.Poster(), fetch.Fetch());

    struct Case {
        std::string address;
        bool fetched;
        bool ok;
    };
    // The second address shows that the scheme matches in any case: it reaches the fetch and fails
    // there with the 404. The refused ones include a scheme-relative address, a relative one and a
    // scheme with no host.
    const Case cases[] = {
        {"https://example.org/icon.png", true, true},
        {"HTTP://example.org/missing.png", true, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"ftp://example.org/icon.png", false, false},
        {"//example.org/icon.png", false, false},
        {"icon.png", false, false},
        {"https://", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        fetch.asked.clear();
        std::optional<DownloadResult> got;
        downloads.Get(c.address, 1000, [&](DownloadResult r) { got = std::move(r); });
        // This holds for refused addresses too, so a caller sees the same order of events whether
        // or not a fetch was made.
        EXPECT_FALSE(got) << "answered inside the call";
        EXPECT_EQ(fetch.asked.size(), c.fetched ? 1u : 0u);
        queue.Drain();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->ok, c.ok);
        EXPECT_EQ(got->error.empty(), c.ok);
        if (!c.fetched) {
            EXPECT_EQ(got->error, "not a web address");
        }
    }
}

TEST(WebDownloads, TheSizeCapIsTheCallersOrFourMebibytesWhicheverIsLess) {
    engine::MainThreadQueue queue;
    FakeFetch fetch;
    WebDownloads downloads(queue.Poster(), fetch.Fetch());
    downloads.Get("https://example.org/a", 5000, nullptr);
    // 64 << 20 is 67,108,864 bytes, above the limit of 4 << 20 = 4,194,304, so the limit is what
    // the fetch must be given; the 5000 above is below it and passes unchanged.
    downloads.Get("https://example.org/b", std::size_t{64} << 20, nullptr);
    ASSERT_EQ(fetch.asked.size(), 2u);
    EXPECT_EQ(fetch.asked[0].maxBytes, 5000u);
    EXPECT_EQ(fetch.asked[1].maxBytes, kDownloadLimit);
    EXPECT_GT(fetch.asked[0].timeoutMs, 0);
    queue.Drain();
}

struct RemoteFixture : ::testing::Test {
    engine::MainThreadQueue queue;
    FakeFetch fetch;
    std::shared_ptr<MapStorage> storage = std::make_shared<MapStorage>();
    // Read through the fixture at each call of the clock, so adding to it ages what is already
    // stored, for sources that exist as well as for new ones.
    double now = 1'000'000;

    std::unique_ptr<WebRemoteConfig> Source(const std::string& address = "remote-config.json") {
        return std::make_unique<WebRemoteConfig>(queue.Poster(), storage, address, fetch.Fetch(),
                                                 [this] { return now; });
    }
    // Runs one fetch to its end. With the default cacheSeconds of 0, even an activation stored at
    // the same instant is not reused, so the page's fetch is asked again.
    platform::FetchResult FetchNow(WebRemoteConfig& source, double cacheSeconds = 0) {
        std::optional<platform::FetchResult> result;
        source.Fetch(cacheSeconds, [&](const platform::FetchResult& r) { result = r; });
        EXPECT_FALSE(result) << "answered inside the call";
        queue.Drain();
        EXPECT_TRUE(result);
        // EXPECT_TRUE does not stop the test, so a missing answer becomes a default result here
        // instead of a read of an empty optional.
        return result.value_or(platform::FetchResult{});
    }
};

TEST_F(RemoteFixture, FetchedValuesApplyOnActivationAndTheNextVisitStartsFromThem) {
    fetch.served["remote-config.json"] = {
        true, Bytes(R"({"MaxRevive": 4, "LevelConfig": {"0": "90:6:8"}, "Gone": null})"), {}};
    auto source = Source();
    const platform::FetchResult fetched = FetchNow(*source);
    EXPECT_TRUE(fetched.ok);
    EXPECT_FALSE(fetched.cached);
    ASSERT_EQ(fetch.asked.size(), 1u);
    EXPECT_EQ(fetch.asked[0].maxBytes, kRemoteConfigLimit);
    EXPECT_TRUE(source->Keys().empty()) << "nothing is active before activation";

    EXPECT_TRUE(source->Activate());
    EXPECT_FALSE(source->Activate()) << "one fetch activates once";
    // The null entry leaves no key, and the others keep the document's order, which is not
    // alphabetical. The nested object is read below as compact JSON text.
    EXPECT_THAT(source->Keys(), ::testing::ElementsAre("MaxRevive", "LevelConfig"));
    EXPECT_EQ(source->GetInt("MaxRevive"), 4);
    EXPECT_EQ(source->GetString("LevelConfig"), R"({"0":"90:6:8"})");

    // The next visit, offline: its fetch fails and the stored activation is what it reads.
    fetch.served.clear();
    auto later = Source();
    // Read before any Fetch or Activate on this source: construction alone must restore the stored
    // activation.
    EXPECT_EQ(later->GetInt("MaxRevive"), 4);
    now += 7 * 24 * 3600;
    const platform::FetchResult failed = FetchNow(*later);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, "HTTP 404");
    EXPECT_FALSE(later->Activate());
    EXPECT_EQ(later->GetInt("MaxRevive"), 4);
}

TEST_F(RemoteFixture, ARecentFetchIsReusedButOnlyForTheSameAddress) {
    fetch.served["remote-config.json"] = {true, Bytes(R"({"MaxRevive": 4})"), {}};
    fetch.served["https://example.org/other.json"] = {true, Bytes(R"({"MaxRevive": 9})"), {}};
    {
        // The scope ends the first source, so only the storage carries its values to the next one.
        auto source = Source();
        FetchNow(*source);
        source->Activate();
    }
    now += 60;
    auto again = Source();
    // The stored values are 60 seconds old, well within the 3600 allowed.
    const platform::FetchResult cached = FetchNow(*again, 3600);
    EXPECT_TRUE(cached.ok);
    EXPECT_TRUE(cached.cached);
    EXPECT_EQ(fetch.asked.size(), 1u) << "the cached values need no fetch";
    EXPECT_TRUE(again->Activate());
    EXPECT_EQ(again->GetInt("MaxRevive"), 4);

    // The stored values are still young enough here; only the different address makes them
    // unusable.
    auto other = Source("https://example.org/other.json");
    const platform::FetchResult fresh = FetchNow(*other, 3600);
    EXPECT_FALSE(fresh.cached);
    EXPECT_EQ(fetch.asked.size(), 2u);
    other->Activate();
    EXPECT_EQ(other->GetInt("MaxRevive"), 9);
}

TEST_F(RemoteFixture, ADocumentThatIsNotAnObjectActivatesNothing) {
    fetch.served["remote-config.json"] = {true, Bytes(R"({"MaxRevive": 4})"), {}};
    {
        auto source = Source();
        FetchNow(*source);
        source->Activate();
    }
    // In turn: valid JSON that is not an object, text that is not JSON, and an object cut off
    // before its closing brace. The last must not let its 5 through, so the value stays 4.
    for (const char* text : {"[1, 2]", "<html>Not found</html>", "{\"MaxRevive\": 5"}) {
        SCOPED_TRACE(text);
        fetch.served["remote-config.json"] = {true, Bytes(text), {}};
        auto source = Source();
        const platform::FetchResult result = FetchNow(*source);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        EXPECT_FALSE(source->Activate());
        EXPECT_EQ(source->GetInt("MaxRevive"), 4);
    }
    // A stored activation that does not parse is no activation; the game reads its defaults.
    storage->texts[WebRemoteConfig::kStorageKey] = "{broken";
    EXPECT_TRUE(Source()->Keys().empty());
}

TEST_F(RemoteFixture, ACompletionAfterTheSourceIsGoneReachesOnlyTheCaller) {
    fetch.served["remote-config.json"] = {true, Bytes(R"({"MaxRevive": 4})"), {}};
    bool called = false;
    // The temporary source is destroyed at the end of this statement, before the queue is drained,
    // so the completion runs without it.
    Source()->Fetch(0, [&](const platform::FetchResult& r) { called = r.ok; });
    queue.Drain();
    EXPECT_TRUE(called);
}

TEST(WebAnalytics, KeepsTheLastEventsAcrossVisitsOldestFirst) {
    auto storage = std::make_shared<MapStorage>();
    double now = 1'700'000'000;
    {
        WebAnalytics analytics(storage, [&] { return now; });
        analytics.Report(platform::AnalyticsEvent{"level_start", {{"level", 3.0}, {"mode", "x"}}});
    }
    const json first = json::parse(storage->texts.at(WebAnalytics::kStorageKey));
    ASSERT_EQ(first.size(), 1u);
    // Parsed values are compared, so key order and whether a number is written 3 or 3.0 make no
    // difference.
    EXPECT_EQ(
        first[0],
        json::parse(
            R"({"t": 1700000000, "name": "level_start", "params": {"level": 3, "mode": "x"}})"));

    WebAnalytics later(storage, [&] { return now; });
    // With the event from the first visit, 206 are reported in all. The oldest six go, level_start
    // and event_0 to event_4, which leaves event_5 to event_204.
    for (std::size_t i = 0; i < WebAnalytics::kKept + 5; ++i)
        later.Report("event_" + std::to_string(i));
    const json kept = json::parse(storage->texts.at(WebAnalytics::kStorageKey));
    ASSERT_EQ(kept.size(), WebAnalytics::kKept);
    EXPECT_EQ(kept.front()["name"], "event_5");
    EXPECT_EQ(kept.back()["name"], "event_" + std::to_string(WebAnalytics::kKept + 4));
    EXPECT_FALSE(kept.back().contains("params"));
    EXPECT_EQ(later.Queue().size(), WebAnalytics::kKept);
}

TEST(WebAnalytics, APageThatCannotStoreStillQueuesAndAStoredQueueThatDoesNotParseIsDropped) {
    auto storage = std::make_shared<MapStorage>();
    storage->texts[WebAnalytics::kStorageKey] = "not json";
    storage->full = true;
    WebAnalytics analytics(storage);
    EXPECT_TRUE(analytics.Queue().empty());
    analytics.Report("app_open");
    analytics.Report("level_start");
    EXPECT_EQ(analytics.Queue().size(), 2u);
    storage->full = false;
    analytics.Report("level_win");
    // The first write that succeeds holds the whole queue, including the two events reported while
    // the storage was full.
    EXPECT_EQ(json::parse(storage->texts.at(WebAnalytics::kStorageKey)).size(), 3u);
}

TEST(WebAnalytics, AStoredQueueNestedTooDeepIsDroppedNotWrittenOut) {
    auto storage = std::make_shared<MapStorage>();
    storage->texts[WebAnalytics::kStorageKey] =
        R"([{"name":"kept"},{"name":)" + std::string(200000, '[') + std::string(200000, ']') + "}]";
    WebAnalytics analytics(storage);
    // The text is well-formed JSON, but writing out a value nested 200,000 deep recurses once per
    // level and could exhaust the stack. The whole queue is dropped, the shallow first event with
    // it.
    EXPECT_TRUE(analytics.Queue().empty());
}

}  // namespace
}  // namespace lumora::web
