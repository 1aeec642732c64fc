/*
 * Turns a label's markup string into runs of text and colour, and caches the result. Parsing takes
 * two passes: the first collects the tags it can read and pairs closers with openers, the second
 * cuts the text at the paired tags while a stack holds the current colour. The cached list is
 * rebuilt on the first read after the text or base colour has changed, so a reference to it shows
 * new contents from then on.
 */
#include "engine/text.h"

#include <cstdint>

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// The web's colour names that labels are likely to use.
constexpr NamedColor kNamedColors[] = {
    {"black", 0x000000},  {"white", 0xFFFFFF},  {"red", 0xFF0000},     {"green", 0x008000},
    {"lime", 0x00FF00},   {"blue", 0x0000FF},   {"yellow", 0xFFFF00},  {"orange", 0xFFA500},
    {"cyan", 0x00FFFF},   {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF}, {"fuchsia", 0xFF00FF},
    {"purple", 0x800080}, {"pink", 0xFFC0CB},   {"brown", 0xA52A2A},   {"grey", 0x808080},
    {"gray", 0x808080},   {"silver", 0xC0C0C0}, {"gold", 0xFFD700},    {"navy", 0x000080},
    {"teal", 0x008080},   {"maroon", 0x800000}, {"olive", 0x808000},
};

// Handles ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 sequences,
// pass through unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Scales the byte starting at bit `shift` to the range 0 to 1, so 0x80 becomes 128/255.
float Channel(std::uint32_t value, int shift) {
    return static_cast<float>((value >> shift) & 0xFF) / 255.0f;
}

// A colour tag found in the text, before we know whether it is closed.
struct Tag {
    std::size_t pos;
    // Counts both angle brackets, so pos + length is the first character after the tag.
    std::size_t length;
    bool opens;
    Color color;
    bool matched = false;
};

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// Reads a tag starting at text[pos] == '<', or returns false when it is not one we understand.
bool ReadTag(std::string_view text, std::size_t pos, Tag& tag) {
    const std::string_view rest = text.substr(pos);
    if (StartsWithIgnoreCase(rest, kClose)) {
        tag = {pos, kClose.size(), false, {}};
        return true;
    }
    if (!StartsWithIgnoreCase(rest, kOpen)) return false;
    const std::size_t end = rest.find('>');
    if (end == std::string_view::npos) return false;
    std::string_view value = rest.substr(kOpen.size(), end - kOpen.size());
    // The size check keeps a lone quote from counting as both ends. Mismatched quotes stay in the
    // value, which then fails as a colour.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    Color color;
    if (!Text::ParseColor(value, color)) return false;
    tag = {pos, end + 1, true, color};
    return true;
}

void Append(std::vector<TextRun>& runs, std::string_view piece, Color color) {
    if (piece.empty()) return;
    if (!runs.empty() && runs.back().color == color)
        runs.back().text.append(piece);
    else
        runs.push_back({std::string(piece), color});
}

}  // namespace

Text::Text(std::string text, int fontSize) : Graphic(false), _text(std::move(text)) {
    SetFontSize(fontSize);
}

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _runsValid = false;
}

const std::vector<TextRun>& Text::Runs() const {
    // The runs store the base colour, so comparing it here catches a colour change that did not
    // clear the flag.
    if (!_runsValid || !(_runsColor == GetColor())) {
        _runs = ParseMarkup(_text, GetColor());
        _runsColor = GetColor();
        _runsValid = true;
    }
    return _runs;
}

std::string Text::PlainText() const {
    std::string out;
    for (const TextRun& run : Runs()) out += run.text;
    return out;
}

bool Text::ParseColor(std::string_view value, Color& out) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        if (digits.size() != 6 && digits.size() != 8) return false;
        std::uint32_t v = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            v = (v << 4) | static_cast<std::uint32_t>(d);
        }
        // Six digits gain an opaque alpha, so #FF0000 becomes 0xFF0000FF and both forms share the
        // shifts below.
        if (digits.size() == 6) v = (v << 8) | 0xFF;
        out = {Channel(v, 24), Channel(v, 16), Channel(v, 8), Channel(v, 0)};
        return true;
    }
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoreCase(value, named.name)) {
            out = {Channel(named.rgb, 16), Channel(named.rgb, 8), Channel(named.rgb, 0), 1};
            return true;
        }
    }
    return false;
}

std::vector<TextRun> Text::ParseMarkup(std::string_view markup, Color base) {
    // First find every tag and pair closers with the latest open opener, so that a tag left
    // unpaired can be shown as typed.
    std::vector<Tag> tags;
    // Indices into `tags`, not pointers, because the vector may move its elements as it grows.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        Tag tag{};
        if (markup[i] != '<' || !ReadTag(markup, i, tag)) continue;
        if (tag.opens) {
            open.push_back(tags.size());
        } else if (!open.empty()) {
            // In "<color=red>a<color=blue>b</color>" the closer takes the blue opener, and the red
            // one stays unmatched.
            tags[open.back()].matched = true;
            tag.matched = true;
            open.pop_back();
        }
        tags.push_back(tag);
        // One less than the length, because the loop's own ++i adds the last step.
        i += tag.length - 1;
    }

    std::vector<TextRun> runs;
    // The base colour stays at the bottom: a matched closer comes after its opener, so pops cannot
    // outnumber pushes.
    std::vector<Color> colors{base};
    std::size_t cursor = 0;
    for (const Tag& tag : tags) {
        // The cursor stays put here, so the characters of an unpaired tag go out with the next
        // piece of text.
        if (!tag.matched) continue;
        Append(runs, markup.substr(cursor, tag.pos - cursor), colors.back());
        if (tag.opens)
            colors.push_back(tag.color);
        else
            colors.pop_back();
        cursor = tag.pos + tag.length;
    }
    // When the markup ends in a paired tag the cursor equals the size; substr then gives an empty
    // view, which Append drops.
    Append(runs, markup.substr(cursor), colors.back());
    return runs;
}

}  // namespace engine
