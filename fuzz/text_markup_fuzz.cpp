// A label's colour markup and its layout. Any text parses into runs with nothing empty and no
// two neighbours of one colour, and the layout keeps every character that is not a space or a
// line break, in order, with no line that starts or ends in a space and every line inside its
// block. The font size, the wrap width and the alignment come from the input's last three bytes.
#include <string>
#include <vector>

#include "engine/text.h"
#include "engine/text_layout.h"
#include "fuzz_support.h"

namespace {

using fuzzing::Fail;

// A monospaced stand-in for the font: half the pixel height per code point.
int Measure(const std::string& text, int pixels) {
    int points = 0;
    for (unsigned char c : text) points += (c & 0xC0) != 0x80 ? 1 : 0;
    return points * (pixels / 2 + 1);
}

std::string Visible(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ForgetLogAfterInput forget;
    if (size < 3) return 0;
    const std::string_view markup = fuzzing::AsText(data, size - 3);
    const int pixels = 2 + data[size - 3] % 96;
    const int wrapWidth = data[size - 2] * 4;  // 0: no wrapping
    const auto align = static_cast<engine::HorizontalAlign>(data[size - 1] % 3);
    const engine::Color base{0.25f, 0.5f, 0.75f, 1};

    const std::vector<engine::TextRun> runs = engine::Text::ParseMarkup(markup, base);
    std::string plain;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].text.empty()) Fail("markup gave an empty run");
        if (i > 0 && runs[i].color == runs[i - 1].color)
            Fail("markup gave two neighbouring runs of one colour");
        plain += runs[i].text;
    }
    if (plain.size() > markup.size()) Fail("markup gave more text than it was given");
    if (markup.find('<') == std::string_view::npos &&
        (plain != markup || (!runs.empty() && !(runs[0].color == base))))
        Fail("text without a tag did not come back as it was, in the label's colour");

    const engine::TextBlock block =
        engine::LayoutText(runs, pixels, wrapWidth, pixels + 2, align, Measure);
    if (block.width < 1 || block.height < 1 || block.lines.empty())
        Fail("a laid-out block has no size");
    std::string laidOut;
    for (const engine::TextLine& line : block.lines) {
        std::string pieces;
        for (const engine::TextPiece& piece : line.pieces) pieces += piece.text;
        if (pieces != line.plain) Fail("a line's pieces do not make up its text");
        if (!line.plain.empty() && (line.plain.front() == ' ' || line.plain.back() == ' '))
            Fail("a line starts or ends with a space");
        if (line.x < 0 || line.x + line.width > block.width) Fail("a line leaves its block");
        laidOut += line.plain;
    }
    if (Visible(laidOut) != Visible(plain)) Fail("the layout lost or moved a character");
    return 0;
}
