/*
 * Covers the typed reads of a single value, then the path from server to fetched to active, with
 * the queue drained by hand so that each stage can be checked apart. Every config test needs a
 * Drain between Fetch and the checks on its result, since the completion waits in the queue until
 * then.
 */
#include "platform/scripted_remote_config.h"

#include <gtest/gtest.h>

#include <optional>

namespace platform {
namespace {

// An integer reads as a float (12 gives 12.0), but a float does not read as an integer, a flag is
// not a number, and the text "12" is not parsed.
TEST(RemoteValueTest, ReadsDoNotConvertBetweenKindsExceptIntegerToFloat) {
    const RemoteValue text{std::string("12")}, integer{std::int64_t{12}}, real{0.75}, flag{true};
    EXPECT_EQ(text.AsString(), "12");
    EXPECT_EQ(text.AsInt(), std::nullopt);
    EXPECT_EQ(integer.AsInt(), 12);
    EXPECT_EQ(integer.AsFloat(), 12.0);
    EXPECT_EQ(integer.AsString(), std::nullopt);
    EXPECT_EQ(real.AsFloat(), 0.75);
    EXPECT_EQ(real.AsInt(), std::nullopt);
    EXPECT_EQ(flag.AsBool(), true);
    EXPECT_EQ(flag.AsInt(), std::nullopt);
}

TEST(ScriptedRemoteConfigTest, FetchedValuesAreReadOnlyAfterActivation) {
    engine::MainThreadQueue queue;
    ScriptedRemoteConfig config(queue.Poster());
    config.SetServerValue("DelayAd", {0.5});
    config.SetServerValue("FakeGame", {std::int64_t{1}});
    std::optional<FetchResult> result;
    config.Fetch(60, [&result](const FetchResult& r) { result = r; });
    config.SetServerValue("Late", {true});  // after the fetch left: not part of it
    EXPECT_FALSE(result.has_value());
    // The completion is still queued, so there is nothing to activate; after the drain the same
    // call succeeds once.
    EXPECT_FALSE(config.Activate()) << "nothing has arrived yet";
    queue.Drain();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok);
    EXPECT_TRUE(config.Keys().empty()) << "fetched is not active";
    EXPECT_TRUE(config.Activate());
    // The order is that in which the keys were first set on the server. "Late" is absent because
    // the fetch took its copy before that key was added.
    EXPECT_EQ(config.Keys(), (std::vector<std::string>{"DelayAd", "FakeGame"}));
    EXPECT_EQ(config.GetFloat("DelayAd"), 0.5);
    EXPECT_EQ(config.GetInt("FakeGame"), 1);
    EXPECT_EQ(config.GetString("Missing"), std::nullopt);
    EXPECT_FALSE(config.Activate()) << "each fetch activates once";
    EXPECT_EQ(config.LastCacheSeconds(), 60);
}

TEST(ScriptedRemoteConfigTest, AFailedFetchKeepsTheActiveValues) {
    engine::MainThreadQueue queue;
    ScriptedRemoteConfig config(queue.Poster());
    // The active value 1 and the server value 0 differ on purpose: if the failed fetch let
    // anything through, the last check would read 0.
    config.SetActive({{"ShowCross", {std::int64_t{1}}}});
    config.SetServerValue("ShowCross", {std::int64_t{0}});
    config.SetFetchFails(true, "offline");
    std::optional<FetchResult> result;
    config.Fetch(60, [&result](const FetchResult& r) { result = r; });
    queue.Drain();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->error, "offline");
    EXPECT_FALSE(config.Activate());
    EXPECT_EQ(config.GetInt("ShowCross"), 1);
}

}  // namespace
}  // namespace platform
