/*
 * Runs DesktopDownloads against an HTTP server the test itself starts and checks how each request
 * ends: bytes, a stated error, or no callback once the service is gone. Each test sets its replies
 * before starting the server, then builds the service on the fixture's queue. Answers are expected
 * only while the test thread drains that queue, so GetNow drains in a loop, and the tests about
 * ending the service drain once more after it is destroyed.
 */
#include "platform/desktop_downloads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/log.h"
#include "platform/desktop_image_decoder.h"
#include "platform/desktop_test_images.h"
#include "platform/desktop_test_server.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using Reply = testing::TestHttpServer::Reply;

// 4,194,304 bytes, a whole number of mebibytes, which is why the expected errors below read "4
// MiB" and not a byte count.
constexpr std::size_t kPictureCap = std::size_t{4} << 20;

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

Reply WithLength(Reply reply, Reply::Length length) {
    reply.length = length;
    return reply;
}

class DesktopDownloadsTest : public ::testing::Test {
  protected:
    // Asks for `address` and drains the queue until the result has arrived.
    DownloadResult GetNow(DesktopDownloads& downloads, const std::string& address,
                          std::size_t maxBytes = kPictureCap) {
        std::optional<DownloadResult> got;
        downloads.Get(address, maxBytes, [&](DownloadResult r) { got = std::move(r); });
        EXPECT_FALSE(got.has_value()) << "delivered inside Get";
        const auto until = Clock::now() + std::chrono::seconds(15);
        while (!got && Clock::now() < until) {
            queue.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(got.has_value()) << "no result for " << address;
        return got.value_or(DownloadResult{});
    }

    // As a fixture member it outlives the downloads object each test creates as a local, which
    // posts into it.
    engine::MainThreadQueue queue;
};

TEST_F(DesktopDownloadsTest, EachAnswerOfAServerEndsAsBytesOrAReason) {
    const std::vector<std::uint8_t> png = testing::MakePng(32, 32);
    const std::string pngText = Text(png);
    // One byte past the cap, the smallest body that must fail; /at-the-cap is the largest that
    // must pass.
    const std::string big(kPictureCap + 1, 'x');
    testing::TestHttpServer server;
    server.Set("/icon.png", {200, pngText});
    server.Set("/moved.png", {301, "", false, "/icon.png"});
    server.Set("/at-the-cap", {200, std::string(kPictureCap, 'x')});
    server.Set("/big-announced", {200, big});
    // No length is announced here, so only counting the bytes as they arrive can catch the excess;
    // /big-announced can be refused from its header.
    server.Set("/big-unannounced", WithLength({200, big}, Reply::Length::None));
    server.Set("/cut-short", WithLength({200, pngText.substr(0, 100)}, Reply::Length::Longer));
    server.Set("/slow", {200, "", true});
    // Redirects to itself, so it ends only when the redirect limit, 3 by default, is used up.
    server.Set("/loop", {302, "", false, "/loop"});
    server.Set("/missing", {404, "nothing here"});
    server.Set("/error", {500, "oops"});
    server.Start();
    HttpLimits limits;
    // With the default 20 s, /slow would outlast the 15 s GetNow waits. The other replies must fit
    // inside this limit too.
    limits.totalTimeoutMs = 500;
    DesktopDownloads downloads(queue.Poster(), limits);
    const struct {
        std::string path;
        bool ok;
        std::string errorOrBody;
    } cases[] = {
        {"/icon.png", true, pngText},
        {"/moved.png", true, pngText},
        {"/at-the-cap", true, std::string(kPictureCap, 'x')},
        {"/big-announced", false, "larger than 4 MiB"},
        {"/big-unannounced", false, "larger than 4 MiB"},
        {"/cut-short", false, "Transferred a partial file"},
        {"/slow", false, "Timeout"},
        {"/loop", false, "redirects"},
        {"/missing", false, "HTTP 404"},
        {"/error", false, "HTTP 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const DownloadResult r = GetNow(downloads, server.Url(c.path));
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (c.ok) {
            EXPECT_TRUE(r.error.empty());
            // Compared inside EXPECT_TRUE so a mismatch prints the size, not up to 4 MiB of body.
            EXPECT_TRUE(Text(r.bytes) == c.errorOrBody) << r.bytes.size() << " bytes";
        } else {
            // Bytes that arrived before the failure, such as the 100 of /cut-short, must not be
            // handed over.
            EXPECT_TRUE(r.bytes.empty());
            EXPECT_NE(r.error.find(c.errorOrBody), std::string::npos) << r.error;
        }
    }
}

TEST_F(DesktopDownloadsTest, TheCallersCapCountsAndABodyIsNeverKeptPastIt) {
    testing::TestHttpServer server;
    // Without an announced length the cap can only be enforced on arriving data: 1000 bytes fit a
    // cap of 1000, and a cap of 999 is passed by one.
    server.Set("/a", WithLength({200, std::string(1000, 'a')}, Reply::Length::None));
    server.Start();
    DesktopDownloads downloads(queue.Poster());
    EXPECT_TRUE(GetNow(downloads, server.Url("/a"), 1000).ok);
    const DownloadResult over = GetNow(downloads, server.Url("/a"), 999);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, "larger than 999 bytes");
}

TEST_F(DesktopDownloadsTest, OnlyTheWebIsFetchedBeforeAndAfterARedirect) {
    testing::TestHttpServer server;
    server.Set("/to-file", {302, "", false, "file:///etc/passwd"});
    server.Set("/to-ftp", {302, "", false, "ftp://127.0.0.1/x"});
    server.Start();
    DesktopDownloads downloads(queue.Poster());
    const struct {
        std::string address;
        std::string error;
        std::string logged;
    } cases[] = {
        {"file:///etc/passwd", "not an http or https address",
         "Refused to fetch file:///etc/passwd: only http and https"},
        {"ftp://127.0.0.1/x", "not an http or https address", "Refused to fetch ftp://"},
        {"/etc/passwd", "not an http or https address", "Refused to fetch /etc/passwd"},
        {server.Url("/to-file"), "redirected to an address that is not http or https",
         "Refused to follow " + server.Url("/to-file")},
        {server.Url("/to-ftp"), "redirected to an address that is not http or https",
         "Refused to follow " + server.Url("/to-ftp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Emptied for each case, so a matching warning must come from this request.
        engine::Log::Clear();
        const DownloadResult r = GetNow(downloads, c.address);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, c.logged));
    }
    // Only the two redirecting addresses reached the server, once each.
    EXPECT_EQ(server.Requests(), 2);
}

// A truncated picture can arrive whole as far as HTTP knows (the server announced the short
// length); the picture check is what refuses it.
TEST_F(DesktopDownloadsTest, APictureCutShortArrivesButFailsThePictureCheck) {
    const std::vector<std::uint8_t> png = testing::MakePng(40, 40);
    testing::TestHttpServer server;
    server.Set("/whole.png", {200, Text(png)});
    // The end chunk of a PNG takes 12 bytes, so losing 30 also cuts into the chunk before it.
    server.Set("/cut.png", {200, Text(png).substr(0, png.size() - 30)});
    server.Start();
    DesktopDownloads downloads(queue.Poster());
    const DesktopImageDecoder decoder;
    std::string error;
    const DownloadResult whole = GetNow(downloads, server.Url("/whole.png"));
    ASSERT_TRUE(whole.ok) << whole.error;
    const std::optional<ImageInfo> info = decoder.Check(whole.bytes, error);
    ASSERT_TRUE(info.has_value()) << error;
    EXPECT_EQ(info->width, 40);
    const DownloadResult cut = GetNow(downloads, server.Url("/cut.png"));
    ASSERT_TRUE(cut.ok) << cut.error;
    EXPECT_FALSE(decoder.Check(cut.bytes, error).has_value());
    EXPECT_NE(error.find("damaged PNG"), std::string::npos) << error;
}

TEST_F(DesktopDownloadsTest, ASilentServerHoldsNoOtherDownloadAndEndingDoesNotWaitForIt) {
    testing::TestHttpServer server;
    server.Set("/silent", {200, "", true});
    server.Set("/quick", {200, "quick"});
    server.Start();
    bool silentAnswered = false;
    // Held by pointer so the test can end the service at a chosen moment and time its destructor.
    auto downloads = std::make_unique<DesktopDownloads>(queue.Poster());  // 20 s limits
    downloads->Get(server.Url("/silent"), kPictureCap,
                   [&](DownloadResult) { silentAnswered = true; });
    // Answered while /silent is still open, so one stalled transfer must not occupy the whole
    // service.
    EXPECT_EQ(Text(GetNow(*downloads, server.Url("/quick")).bytes), "quick");
    // Wait until the silent request is on the server's side, then end the service with it
    // still in flight.
    const auto until = Clock::now() + std::chrono::seconds(5);
    // /quick has been counted by now, so a count of 2 means /silent arrived as well. Ending
    // earlier might cancel a request that was never sent.
    while (server.Requests() < 2 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(server.Requests(), 2);
    const auto ending = Clock::now();
    downloads.reset();
    // Well inside the 20 s a transfer may take: the end cancelled it.
    EXPECT_LT(Clock::now() - ending, std::chrono::seconds(5));
    queue.Drain();
    EXPECT_FALSE(silentAnswered);
}

TEST_F(DesktopDownloadsTest, RequestsWaitingForAWorkerAreDroppedAtTheEnd) {
    testing::TestHttpServer server;
    server.Set("/silent", {200, "", true});
    server.Start();
    int answered = 0;
    {
        DesktopDownloads downloads(queue.Poster());
        // Every reply is silent, so with kWorkers requests in flight at least three still wait
        // when the block ends.
        for (int i = 0; i < DesktopDownloads::kWorkers + 3; ++i)
            downloads.Get(server.Url("/silent"), kPictureCap, [&](DownloadResult) { ++answered; });
    }
    // The service is already destroyed here; neither a cancelled nor a waiting request may have
    // left a callback in the queue.
    queue.Drain();
    EXPECT_EQ(answered, 0);
}

}  // namespace
}  // namespace platform
