#include "engine/log.h"

#include <deque>
#include <iostream>

namespace engine {
namespace {

// Enough for a driver session to read back recent history without growing without bound.
constexpr std::size_t kMaxLines = 4000;

struct LogState {
    std::deque<LogLine> lines;
    Log::Sink sink;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.lines.size() == kMaxLines) s.lines.pop_front();
    s.lines.push_back({level, std::string(text)});
    if (s.sink) s.sink(s.lines.back());
}

std::vector<LogLine> Log::Last(std::size_t n) {
    const auto& lines = State().lines;
    n = std::min(n, lines.size());
    return {lines.end() - static_cast<std::ptrdiff_t>(n), lines.end()};
}

bool Log::Contains(std::string_view fragment) {
    for (const auto& line : State().lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool Log::Contains(LogLevel level, std::string_view fragment) {
    for (const auto& line : State().lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t Log::Count() {
    return State().lines.size();
}

void Log::Clear() {
    State().lines.clear();
}

void Log::SetSink(Sink sink) {
    State().sink = std::move(sink);
}

void Log::StderrSink(const LogLine& line) {
    std::cerr << '[' << LogLevelName(line.level) << "] " << line.text << '\n';
}

}  // namespace engine
