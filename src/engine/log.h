// The engine log: levelled lines, kept in a bounded in-memory buffer that tests and the driver
// read back, and echoed to a sink (standard error in the programs, nothing in tests). Each entry
// is one line of UTF-8: bytes that are not are replaced, control characters escaped ("\n").
// Process-wide, like a platform log; a simulated app restart does not clear it.
// Safe from any thread: a line is buffered and handed to the sink whole, one line at a time, in
// one order for both, so a desktop worker thread may log while the game does.
#pragma once

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    using Sink = std::function<void(const LogLine&)>;

    static void Write(LogLevel level, std::string_view text);
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // The last `n` lines, oldest first.
    static std::vector<LogLine> Last(std::size_t n);
    // Whether any buffered line contains `fragment` (at `level`, when given).
    static bool Contains(std::string_view fragment);
    static bool Contains(LogLevel level, std::string_view fragment);
    static std::size_t Count();
    static void Clear();

    // Replaces the echo sink; an empty sink echoes nothing. The sink runs on the thread that
    // wrote the line, under the log's lock: it sees one line at a time and needs no lock of its
    // own. A line the sink itself logs is buffered but not echoed.
    static void SetSink(Sink sink);
    // The sink the programs use: "[level] text" on standard error.
    static void StderrSink(const LogLine& line);
};

// Joins values into one text with operator<< (there is no std::format on every toolchain).
template <class... Args>
std::string Str(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

}  // namespace engine
