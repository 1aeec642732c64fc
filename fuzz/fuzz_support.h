// Shared by the fuzz targets: a quiet log, and a preference store written as text lines so that
// one input can set any key to any type.
//
//     i<key>=<int>      f<key>=<float>      s<key>=<text>
//
// A line that is none of these, or whose number does not read, is skipped. The text of an
// "s" line runs to the end of the line; an "f" line may also say nan, inf or -inf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/prefs_store.h"

namespace fuzzing {

// The game logs a great deal; a fuzzer runs millions of inputs, so nothing is echoed.
inline void QuietLog() {
    engine::Log::SetSink({});
}

// Clears the log when an input is done. The log keeps its last lines, so an input that logs
// would otherwise allocate more than it frees, which makes libFuzzer look for a leak (a scan of
// the whole heap) after nearly every input.
struct ForgetLogAfterInput {
    ForgetLogAfterInput() = default;
    ForgetLogAfterInput(const ForgetLogAfterInput&) = delete;
    ForgetLogAfterInput& operator=(const ForgetLogAfterInput&) = delete;
    ~ForgetLogAfterInput() { engine::Log::Clear(); }
};

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Fails the run with a message a person can read in the fuzzer's report.
[[noreturn]] inline void Fail(const char* what) {
    engine::Log::StderrSink({engine::LogLevel::Error, what});
    std::abort();
}

// Splits `text` at '\n' and calls line(view) for each line.
template <class F>
void ForEachLine(std::string_view text, F&& line) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        line(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

inline engine::PrefsMap ParsePrefsLines(std::string_view text) {
    engine::PrefsMap values;
    ForEachLine(text, [&](std::string_view line) {
        const std::size_t eq = line.find('=');
        if (line.size() < 2 || eq == std::string_view::npos || eq < 1) return;
        const std::string key(line.substr(1, eq - 1));
        const std::string_view value = line.substr(eq + 1);
        switch (line[0]) {
            case 'i':
                if (auto v = engine::ParseInt<int>(value)) values.insert_or_assign(key, *v);
                break;
            case 'f':
                // The number reader knows no infinities or NaN, which a store can still hold.
                if (value == "nan")
                    values.insert_or_assign(key, std::numeric_limits<float>::quiet_NaN());
                else if (value == "inf" || value == "-inf")
                    values.insert_or_assign(key, (value[0] == '-' ? -1 : 1) *
                                                     std::numeric_limits<float>::infinity());
                else if (auto v = engine::ParseFloat(value))
                    values.insert_or_assign(key, *v);
                break;
            case 's': values.insert_or_assign(key, std::string(value)); break;
            default: break;
        }
    });
    return values;
}

}  // namespace fuzzing
