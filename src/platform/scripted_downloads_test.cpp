/*
 * Scripts two addresses, sends four requests in one go and reads their results only once the queue
 * has drained. The `cases` array gives both the requests and the expected answers, so result i is
 * compared with case i and a change of order shows up as a mismatch.
 */
#include "platform/scripted_downloads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(ScriptedDownloadsTest, ResultsArriveInRequestOrderAtTheDrain) {
    engine::MainThreadQueue queue;
    ScriptedDownloads downloads(queue.Poster());
    downloads.Serve("http://127.0.0.1/icon.png", {1, 2, 3, 4});
    downloads.Fail("http://127.0.0.1/broken.png", "connection reset");
    struct Case {
        const char* address;
        std::size_t limit;
        bool ok;
        const char* errorPart;
    };
    // The served body is four bytes long: a limit of 4 lets it through, so the limit is inclusive,
    // and 3 is one too few.
    const Case cases[] = {
        {"http://127.0.0.1/icon.png", 4, true, ""},
        {"http://127.0.0.1/icon.png", 3, false, "larger than 3 bytes"},
        {"http://127.0.0.1/broken.png", 100, false, "connection reset"},
        {"http://127.0.0.1/none.png", 100, false, "not found"},
    };
    std::vector<DownloadResult> got;
    for (const Case& c : cases)
        downloads.Get(c.address, c.limit, [&got](DownloadResult r) { got.push_back(r); });
    EXPECT_TRUE(got.empty());
    queue.Drain();
    // Stops the test on a wrong count, because the checks below index both arrays.
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].ok, cases[i].ok) << i;
        EXPECT_NE(got[i].error.find(cases[i].errorPart), std::string::npos) << got[i].error;
    }
    EXPECT_EQ(got[0].bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(got[1].bytes.empty()) << "an oversized body fails rather than arrive cut";
    EXPECT_EQ(downloads.Requests().size(), 4u);
}

}  // namespace
}  // namespace platform
