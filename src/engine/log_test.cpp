#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }
    void TearDown() override {
        Log::SetSink({});
        Log::Clear();
    }
};

std::string LineText(int thread, int n) {
    // Long enough that a torn or mixed-up line would show.
    return Str("thread ", thread, " line ", n, " ",
               std::string(40, static_cast<char>('a' + thread)));
}

TEST_F(LogTest, LinesFromManyThreadsStayWholeAndInOrder) {
    constexpr int kThreads = 8;
    constexpr int kLines = 400;  // 3200 lines: all fit in the buffer
    // The sink keeps no lock of its own: the log must hand it one line at a time.
    std::vector<LogLine> echoed;
    Log::SetSink([&echoed](const LogLine& line) { echoed.push_back(line); });

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) Log::Info(LineText(t, i));
        });
    // The main thread reads back while the workers write.
    std::size_t seen = 0;
    while (seen < kThreads * kLines) seen = Log::Count();
    for (auto& th : threads) th.join();

    const std::vector<LogLine> lines = Log::Last(kThreads * kLines);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    ASSERT_EQ(echoed.size(), lines.size());
    std::vector<int> next(kThreads, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(echoed[i].text, lines[i].text) << "the sink sees the buffer's order";
        int thread = -1;
        ASSERT_EQ(std::sscanf(lines[i].text.c_str(), "thread %d", &thread), 1);
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, kThreads);
        ASSERT_EQ(lines[i].text, LineText(thread, next[thread])) << "whole, and in its order";
        ++next[thread];
    }
}

TEST_F(LogTest, ALineTheSinkLogsIsKeptButNotEchoed) {
    int calls = 0;
    Log::SetSink([&calls](const LogLine& line) {
        ++calls;
        if (line.text == "disk full?") Log::Warning("sink: the log file is full");
    });
    Log::Info("disk full?");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "the log file is full"));
    Log::Info("after");
    EXPECT_EQ(calls, 2) << "the sink still runs for later lines";
}

// A line quoting a command or a stored string reaches the sink and the buffer as UTF-8, so a
// sink that writes JSON or a terminal never sees a broken byte.
TEST_F(LogTest, BytesThatAreNotUtf8ReachTheSinkReplaced) {
    std::string echoed;
    Log::SetSink([&echoed](const LogLine& line) { echoed = line.text; });
    Log::Warning("no button named \xFF\xC3");
    EXPECT_EQ(echoed, "no button named \xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(Log::Last(1).at(0).text, echoed);
}

// One entry is one line however its text came (a name from a download, a stored string): a
// control character is written as an escape, and text around it is left as it is.
TEST_F(LogTest, ControlCharactersAreEscapedSoAnEntryIsOneLine) {
    struct Case {
        std::string text;
        std::string logged;
    };
    const Case cases[] = {
        {"two\nlines", "two\\nlines"},
        {"app \"A\"\n[error] forged", "app \"A\"\\n[error] forged"},
        {"cr\rtab\tend", "cr\\rtab\\tend"},
        {std::string("nul\0bell\a", 9) + "esc\x1b[31m del\x7f",
         "nul\\x00bell\\x07esc\\x1b[31m del\\x7f"},
        {"C:\\games caf\xC3\xA9 \xE2\x9C\x93", "C:\\games caf\xC3\xA9 \xE2\x9C\x93"},
    };
    std::vector<std::string> echoed;
    Log::SetSink([&echoed](const LogLine& line) { echoed.push_back(line.text); });
    for (const Case& c : cases) Log::Info(c.text);
    ASSERT_EQ(echoed.size(), std::size(cases));
    for (std::size_t i = 0; i < echoed.size(); ++i) {
        EXPECT_EQ(echoed[i], cases[i].logged);
        EXPECT_EQ(Log::Last(echoed.size()).at(i).text, cases[i].logged);
    }
}

}  // namespace
}  // namespace engine
