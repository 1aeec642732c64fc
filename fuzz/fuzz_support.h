// Shared by the fuzz targets: a quiet log, and a preference store written as text lines so that
// one input can set any key to any type.
//
//     i<key>=<int>      f<key>=<float>      s<key>=<text>
//
// A line that is none of these, or whose number does not read, is skipped. The text of an
// "s" line runs to the end of the line; an "f" line may also say nan, inf or -inf.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/prefs_store.h"

namespace fuzzing {

// Every target links fuzz_support.cpp, whose LLVMFuzzerInitialize silences the log's echo: the
// game logs a great deal and a fuzzer runs millions of inputs.

// Clears the log when an input is done. The log keeps its last lines, so an input that logs
// would otherwise allocate more than it frees, which makes libFuzzer look for a leak (a scan of
// the whole heap) after nearly every input.
struct ForgetLogAfterInput {
    ForgetLogAfterInput() = default;
    ForgetLogAfterInput(const ForgetLogAfterInput&) = delete;
    ForgetLogAfterInput& operator=(const ForgetLogAfterInput&) = delete;
    ~ForgetLogAfterInput() { engine::Log::Clear(); }
};

// A folder of this process's own for the files an input becomes, memory-backed where the system
// has one (a fuzzer writes files for every input), emptied by EmptyScratchFolder and removed at
// exit.
inline const std::filesystem::path& ScratchFolder() {
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path made = base / ("lumora-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(made);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(ScratchFolder(), ec);
        });
        return made;
    }();
    return dir;
}

inline void EmptyScratchFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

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

// The part of `input` before the line `marker` and the part after it (empty without one).
struct Sections {
    std::string_view first;
    std::string_view second;
};
inline Sections SplitAtLine(std::string_view input, std::string_view marker) {
    const std::string line = "\n" + std::string(marker) + "\n";
    const std::size_t at = input.find(line);
    if (at == std::string_view::npos) return {input, {}};
    return {input.substr(0, at), input.substr(at + line.size())};
}

// Equal values, NaN equal to NaN: a store must give back the NaN it was given.
inline bool SameValue(const engine::PrefsValue& a, const engine::PrefsValue& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa != nullptr && fb != nullptr && std::isnan(*fa)) return std::isnan(*fb);
    return a == b;
}

// Fails unless the next run's values `again` are the flushed ones, key for key.
inline void CheckReadsBack(const engine::PrefsMap& flushed, const engine::PrefsMap& again) {
    if (again.size() != flushed.size()) Fail("the next run reads another number of keys");
    for (const auto& [key, value] : flushed) {
        const auto it = again.find(key);
        if (it == again.end()) Fail("a flushed key is missing in the next run");
        if (!SameValue(it->second, value)) Fail("a flushed value reads back changed");
    }
}

// Sets every value of `values` in `store`, each with the setter of its type.
inline void WriteAll(engine::PrefsStore& store, const engine::PrefsMap& values) {
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
        if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
        if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
    }
}

// Every key and value of `store`.
inline engine::PrefsMap ValuesOf(const engine::PrefsStore& store) {
    engine::PrefsMap values;
    for (auto& [key, value] : store.Entries()) values.emplace(key, value);
    return values;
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
                    values.insert_or_assign(
                        key, (value[0] == '-' ? -1 : 1) * std::numeric_limits<float>::infinity());
                else if (auto v = engine::ParseFloat(value))
                    values.insert_or_assign(key, *v);
                break;
            case 's':
                values.insert_or_assign(key, std::string(value));
                break;
            default:
                break;
        }
    });
    return values;
}

}  // namespace fuzzing
