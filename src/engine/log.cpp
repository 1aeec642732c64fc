#include "engine/log.h"

#include <algorithm>
#include <deque>
#include <iostream>
#include <mutex>
#include <utility>

#include "engine/utf8_text.h"

namespace engine {
namespace {

// Enough for a driver session to read back recent history without growing without bound.
constexpr std::size_t kMaxLines = 4000;

// One lock guards the lines and the sink, and is held while the sink runs: a worker thread's
// line and a main-thread line never interleave inside the sink (a log file, standard error)
// and reach it in the same order as the buffer holds them.
struct LogState {
    std::mutex lock;
    std::deque<LogLine> lines;
    Log::Sink sink;
};

LogState& State() {
    static LogState state;
    return state;
}

// Set while this thread runs the sink, which already holds the lock.
thread_local bool t_inSink = false;

// A control character as an escape: "\n", "\r", "\t", else "\xHH". A name from a download or
// a stored string that holds a line break must not start what reads as a line of its own.
std::string EscapeControls(std::string text) {
    const auto isControl = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    };
    if (std::none_of(text.begin(), text.end(), isControl)) return text;
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        if (!isControl(c)) {
            out += c;
            continue;
        }
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                constexpr char kHex[] = "0123456789abcdef";
                const auto byte = static_cast<unsigned char>(c);
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xf];
            }
        }
    }
    return out;
}

// Lines are kept as valid UTF-8 on one line: they quote commands, stored strings and downloaded
// names, and every reader of the log (a terminal, the driver's JSON answers, the log file) wants
// one entry a line of text.
void Append(LogState& s, LogLevel level, std::string_view text) {
    if (s.lines.size() == kMaxLines) s.lines.pop_front();
    s.lines.push_back({level, EscapeControls(ValidUtf8(text))});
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
    if (t_inSink) {
        // A sink that logs (a file sink reporting that it is full) keeps its line in the buffer
        // but is not called again for it; taking the lock again would deadlock.
        Append(s, level, text);
        return;
    }
    std::lock_guard<std::mutex> guard(s.lock);
    Append(s, level, text);
    if (!s.sink) return;
    const LogLine line = s.lines.back();
    t_inSink = true;
    s.sink(line);
    t_inSink = false;
}

std::vector<LogLine> Log::Last(std::size_t n) {
    LogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    n = std::min(n, s.lines.size());
    return {s.lines.end() - static_cast<std::ptrdiff_t>(n), s.lines.end()};
}

bool Log::Contains(std::string_view fragment) {
    LogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const auto& line : s.lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool Log::Contains(LogLevel level, std::string_view fragment) {
    LogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const auto& line : s.lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t Log::Count() {
    LogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.lines.size();
}

void Log::Clear() {
    LogState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.lines.clear();
}

void Log::SetSink(Sink sink) {
    LogState& s = State();
    Sink old;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        old = std::exchange(s.sink, std::move(sink));
    }
    // The old sink goes outside the lock: whatever it owns may log as it closes.
}

void Log::StderrSink(const LogLine& line) {
    // One write per line, so lines from other writers of standard error stay whole too.
    std::string out;
    out.reserve(line.text.size() + 12);
    out.append("[").append(LogLevelName(line.level)).append("] ").append(line.text).append("\n");
    std::cerr.write(out.data(), static_cast<std::streamsize>(out.size()));
}

}  // namespace engine
