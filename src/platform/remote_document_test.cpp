#include "platform/remote_document.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/main_thread_queue.h"

namespace platform {
namespace {

// The kept record is read back from disk, where it may have been cut short or edited.
TEST(DecodeActivation, ReadsARecordWithMembersMissingOrOfTheWrongKind) {
    struct Case {
        const char* text;
        bool reads;
        std::string source;
        double fetchedAt;
        std::size_t values;
    };
    // Only `values` is required, and it must be an object. A missing or mistyped source reads as
    // empty and such a fetchedAt as 0, but a list for `values` refuses the whole record.
    const Case cases[] = {
        {R"({"values":{}})", true, "", 0, 0},
        {R"({"values":{"a":1},"fetchedAt":12})", true, "", 12, 1},
        {R"({"values":{"a":"x","b":true},"source":"file.json"})", true, "file.json", 0, 2},
        {R"({"values":{},"source":7,"fetchedAt":"soon"})", true, "", 0, 0},
        {R"({"source":"file.json","fetchedAt":12})", false, "", 0, 0},
        {R"({"values":[1]})", false, "", 0, 0},
        {R"([])", false, "", 0, 0},
        {R"({"values":)", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<SavedActivation> saved = DecodeActivation(c.text);
        ASSERT_EQ(saved.has_value(), c.reads);
        if (!saved) continue;
        EXPECT_EQ(saved->source, c.source);
        EXPECT_EQ(saved->fetchedAt, c.fetchedAt);
        EXPECT_EQ(saved->values.size(), c.values);
    }
}

// Values are kept as their JSON text, which is written out recursively.
TEST(RemoteDocument, ADocumentNestedTooDeepIsRefusedWithAReason) {
    const auto nested = [](int depth, char open, char close) {
        return "{\"a\":" + std::string(depth, open) + std::string(depth, close) + "}";
    };
    std::string error;
    EXPECT_FALSE(ParseRemoteDocument(nested(200000, '[', ']'), error));
    EXPECT_EQ(error, "nested deeper than 100 levels");
    EXPECT_FALSE(DecodeActivation("{\"values\":" + nested(200000, '[', ']') + "}"));
    // The document object counts as the first level.
    EXPECT_TRUE(ParseRemoteDocument(nested(99, '[', ']'), error));
    // A hundred lists inside the object make 101 levels, one over the limit.
    EXPECT_FALSE(ParseRemoteDocument(nested(100, '[', ']'), error));
}

TEST(RemoteDocument, OnlyBracketsOutsideTextsCountAsNesting) {
    EXPECT_TRUE(JsonNestsWithin(R"({"a":"[[[[{{{{"})", 1));
    // The escaped quote does not end the key, so both brackets are still text. In the next case
    // the backslash itself is escaped, the key ends there, and the list is a second level.
    EXPECT_TRUE(JsonNestsWithin(R"({"a\"[[":"\\"})", 1));
    EXPECT_FALSE(JsonNestsWithin(R"({"a\\":[1]})", 1));
    // Each pair closes before the next opens, so the depth stays at 1.
    EXPECT_TRUE(JsonNestsWithin("[][][]", 1));
    EXPECT_FALSE(JsonNestsWithin("[[]]", 1));
}

// A document served from memory on a clock the test moves, counting the retrievals.
class ClockedDocument : public DocumentRemoteConfig {
  public:
    ClockedDocument(engine::MainThreadPoster post, double& now, SavedActivation kept)
        : DocumentRemoteConfig(std::move(post), "mem", [&now] { return now; }) {
        Restore(std::move(kept));
    }
    int retrievals = 0;

  protected:
    void Retrieve(const std::string&, TextCallback done) override {
        ++retrievals;
        done({true, R"({"NumberSearch":4})", {}});
    }
    void Keep(const SavedActivation&) override {}
};

// The cache holds for a minute after a fetch, and a fetch stamped later than the clock now
// reads (made while the clock was ahead, then set back) is no reason to keep old values.
TEST(DocumentRemoteConfig, OnlyAFetchMadeWithinTheLastMinuteIsReused) {
    struct Case {
        double fetchedAt;
        bool reused;
    };
    const double now = 1'000'000;
    const Case cases[] = {
        {now - 30, true},
        {now, true},
        {now - 60, false},
        {now + 1, false},
        {now + 365 * 86400.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fetchedAt - now);
        engine::MainThreadQueue queue;
        double clock = now;
        ClockedDocument doc(queue.Poster(), clock, {"mem", c.fetchedAt, {}});
        std::optional<FetchResult> result;
        doc.Fetch(60, [&](const FetchResult& r) { result = r; });
        queue.Drain();
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->ok);
        EXPECT_EQ(result->cached, c.reused);
        EXPECT_EQ(doc.retrievals, c.reused ? 0 : 1);
    }
}

}  // namespace
}  // namespace platform
