/*
 * Turns typed preferences into lines of text and back, and keeps the decoded map in memory.
 * Opening reads the file into that map, and loads are answered from it without going to the disk
 * again. A commit applies its changes to a copy, writes the copy out and adopts it once the file
 * has been replaced, so memory still matches the file after a failed write. Whether commits are
 * accepted is settled while opening.
 */
#include "engine/file_prefs_backend.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/log.h"
#include "engine/number_text.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The file reads, for example:
//   lumora-prefs 1
//   i Level 3
//   f Volume 3f400000
//   s PlayerName Ann%20Lee
// A float is written as the hex of its bits, so it reads back exactly and no locale can change
// the decimal point. Keys and strings escape '%', spaces, control bytes and DEL as %XX.
constexpr std::string_view kHeader = "lumora-prefs 1";

// Works on bytes, so UTF-8 text passes through: its bytes from 0x80 up are not escaped. With no
// raw space or newline left, a space can end a key and a newline an entry: "a b%" becomes
// "a%20b%25".
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where plain char is signed, a byte such as 0xCE would be negative and pass for a control
        // byte.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte <= 0x20 || byte == 0x7f || byte == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

// Gives nothing for a broken escape, so that DecodeLine drops the entry instead of loading a
// damaged value.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned byte = 0;
        // Two digits must follow the percent sign: "%4" at the end of the text fails here, "%41"
        // passes.
        if (i + 2 >= text.size()) return std::nullopt;
        const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, byte, 16);
        // Parsing stops at the first byte that is not a hex digit, so "%4x" yields 4 without an
        // error; the end position reveals it.
        if (ec != std::errc() || end != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(byte);
        i += 2;
    }
    return out;
}

// The leading letter keeps the type, so the number 3 and the string "3" stay apart. An empty key
// leaves two spaces in a row, which DecodeLine reads back as an empty key.
std::string EncodeLine(const std::string& key, const PrefsValue& value) {
    if (const int* i = std::get_if<int>(&value)) return Str("i ", Escape(key), " ", *i);
    if (const float* f = std::get_if<float>(&value)) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, f, sizeof bits);
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(bits));
        return Str("f ", Escape(key), " ", hex);
    }
    return Str("s ", Escape(key), " ", Escape(std::get<std::string>(value)));
}

// One entry line, or nothing when the line is not one.
std::optional<std::pair<std::string, PrefsValue>> DecodeLine(std::string_view line) {
    if (line.size() < 2 || line[1] != ' ') return std::nullopt;
    // The search starts past the letter and its space: in "i a 1" it finds index 3, giving the key
    // "a" and the value "1".
    const std::size_t space = line.find(' ', 2);
    if (space == std::string_view::npos) return std::nullopt;
    std::optional<std::string> key = Unescape(line.substr(2, space - 2));
    if (!key) return std::nullopt;
    const std::string_view text = line.substr(space + 1);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    switch (line[0]) {
        case 'i': {
            const std::optional<int> v = ParseInt<int>(text);
            if (!v) return std::nullopt;
            return std::pair{std::move(*key), PrefsValue(std::in_place_type<int>, *v)};
        }
        case 'f': {
            std::uint32_t bits = 0;
            const auto [end, ec] = std::from_chars(first, last, bits, 16);
            // The length matters because "3f80" is valid hex too and would otherwise load as a
            // different float.
            if (ec != std::errc() || end != last || text.size() != 8) return std::nullopt;
            float v = 0;
            std::memcpy(&v, &bits, sizeof v);
            return std::pair{std::move(*key), PrefsValue(std::in_place_type<float>, v)};
        }
        case 's': {
            std::optional<std::string> v = Unescape(text);
            if (!v) return std::nullopt;
            return std::pair{std::move(*key), PrefsValue(std::move(*v))};
        }
        default:
            return std::nullopt;
    }
}

class FilePrefsBackend final : public PrefsBackend {
  public:
    explicit FilePrefsBackend(std::string path) : _path(std::move(path)) { Open(); }

    PrefsMap Load() override { return _values; }

    bool Commit(const std::vector<PrefsChange>& changes) override {
        // Protects a file that could not be examined or moved aside: the rename in Write would
        // replace it.
        if (!_usable) return false;
        PrefsMap next = _values;
        for (const PrefsChange& change : changes) {
            if (change.value)
                next.insert_or_assign(change.key, *change.value);
            else
                next.erase(change.key);
        }
        if (!Write(next)) return false;
        _values.swap(next);
        return true;
    }

  private:
    void Open();
    bool Write(const PrefsMap& values);

    std::string _path;
    PrefsMap _values;
    // Stays false until Open has found the path free, read a store there, or moved a foreign file
    // away.
    bool _usable = false;
};

void FilePrefsBackend::Open() {
    std::error_code ec;
    if (!fs::exists(_path, ec)) {
        // A false answer means either a missing file or a failed check; the error code tells them
        // apart, and a missing file sets none.
        _usable = !ec;
        if (ec) Log::Error(Str("prefs: cannot look at ", _path, " (", ec.message(), ")"));
        return;
    }
    std::ifstream in(_path, std::ios::binary);
    std::string line;
    // The whole first line has to match, so an empty file or another format number counts as
    // foreign.
    const bool readable = in && std::getline(in, line) && line == kHeader;
    if (readable) {
        int number = 1;
        while (std::getline(in, line)) {
            ++number;
            if (line.empty()) continue;
            // A last line without its newline was cut short, so its value may be too.
            if (in.eof()) {
                Log::Warning(Str("prefs: ignoring the unfinished last line of ", _path));
                break;
            }
            if (auto entry = DecodeLine(line))
                _values.insert_or_assign(std::move(entry->first), std::move(entry->second));
            else
                Log::Warning(Str("prefs: ignoring unreadable line ", number, " of ", _path));
        }
        // Skipped lines do not block saving. The next successful commit writes the file from the
        // map, without them.
        _usable = true;
        return;
    }
    // Closed before the rename because some platforms refuse to rename an open file.
    in.close();
    // Not a store of ours (or not readable at all): keep it for a look and start afresh.
    std::string aside = Str(_path, ".corrupt-1");
    // Takes the first free number, so files set aside earlier are kept.
    for (int n = 2; fs::exists(aside, ec); ++n) aside = Str(_path, ".corrupt-", n);
    fs::rename(_path, aside, ec);
    if (ec) {
        Log::Error(Str("prefs: ", _path, " is not a preference file and could not be moved aside (",
                       ec.message(), "); preferences will not be saved this run"));
        return;
    }
    Log::Error(Str("prefs: ", _path, " is not a preference file; moved it to ", aside,
                   " and started an empty store"));
    _usable = true;
}

// Success is reported after the rename; on failure the temporary file is removed and the old store
// is left as it was.
bool FilePrefsBackend::Write(const PrefsMap& values) {
    const std::string temp = _path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << kHeader << '\n';
        for (const auto& [key, value] : values) out << EncodeLine(key, value) << '\n';
        // Pushes out buffered bytes so that a full disk shows in the stream state tested next. A
        // failed open ends in the same test.
        out.flush();
        if (!out) {
            Log::Warning(Str("prefs: cannot write ", temp));
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, _path, ec);
    if (ec) {
        Log::Warning(Str("prefs: cannot replace ", _path, " (", ec.message(), ")"));
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

// The constructor does the opening, so a foreign file has been moved and logged before this
// returns.
std::unique_ptr<PrefsBackend> OpenFilePrefsBackend(const std::string& path) {
    return std::make_unique<FilePrefsBackend>(path);
}

}  // namespace engine
