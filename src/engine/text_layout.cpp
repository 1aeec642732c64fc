/*
 * Takes a label from font size to screen position in three steps. LabelScaleFor picks the pixel
 * size, wrap width and stretch; LayoutText breaks the runs into lines at that size; PlaceLabel
 * puts the finished block in the label's rectangle and decides on a shadow. Layout works in
 * rendered pixels and placement in screen pixels, with the stretch converting between them, so all
 * three steps must use the same scale.
 */
#include "engine/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/ui_system.h"

namespace engine {
namespace {

// The shadow under light text.
constexpr float kShadowAlpha = 0.35f;
constexpr float kShadowOffset = 0.06f;  // of the font size
constexpr float kLightText = 0.5f;      // luminance above which text counts as light

// Rec. 709 weights, which add up to 1; alpha is ignored. Pure green gives 0.7152 and counts as
// light, pure red gives 0.2126 and does not.
float Luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

void Append(TextLine& line, const std::string& piece, Color color) {
    line.plain += piece;
    if (!line.pieces.empty() && line.pieces.back().color == color)
        line.pieces.back().text += piece;
    else
        line.pieces.push_back({piece, color, 0});
}

}  // namespace

TextBlock LayoutText(const std::vector<TextRun>& runs, int pixels, int wrapWidth, int lineSkip,
                     HorizontalAlign align, const MeasureText& measure) {
    TextBlock block;
    std::vector<TextLine>& lines = block.lines;
    lines.emplace_back();
    // A space is held back until the next word shows whether the line goes on or wraps.
    bool pendingSpace = false;
    // Read only while a space is pending. After several spaces in a row it holds the colour of the
    // last one.
    Color spaceColor;
    for (const TextRun& run : runs) {
        std::size_t i = 0;
        while (i < run.text.size()) {
            const char ch = run.text[i];
            if (ch == '\n') {
                lines.emplace_back();
                pendingSpace = false;
                ++i;
                continue;
            }
            if (ch == ' ') {
                pendingSpace = true;
                spaceColor = run.color;
                ++i;
                continue;
            }
            const std::size_t end = run.text.find_first_of(" \n", i);
            const std::string word = run.text.substr(i, end == std::string::npos ? end : end - i);
            i = end == std::string::npos ? run.text.size() : end;
            // A word that continues one of another colour ("<color=red>A</color>BC") is one
            // word: it never wraps in the middle.
            const bool glued = !pendingSpace && !lines.back().plain.empty();
            // Measures the joined string instead of adding up widths, so the font's spacing
            // between characters counts. At ten pixels a byte and a wrap width of 70, "one two"
            // fits exactly and " three" would make 130, so it wraps and the held space is dropped.
            if (!glued && !lines.back().plain.empty() && wrapWidth > 0 &&
                measure(lines.back().plain + " " + word, pixels) > wrapWidth)
                lines.emplace_back();
            else if (pendingSpace && !lines.back().plain.empty())
                Append(lines.back(), " ", spaceColor);
            pendingSpace = false;
            Append(lines.back(), word, run.color);
        }
    }

    int width = 1;
    for (TextLine& line : lines) {
        line.width = line.plain.empty() ? 0 : measure(line.plain, pixels);
        width = std::max(width, line.width);
        // Piece offsets wait until the line is complete; each is the width of all the text before
        // it, measured as one string.
        std::string before;
        for (TextPiece& piece : line.pieces) {
            piece.x = before.empty() ? 0 : measure(before, pixels);
            before += piece.text;
        }
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        TextLine& line = lines[l];
        // Integer division rounds an odd remainder down; a 10 pixel line in a block of 40 starts
        // at 15.
        line.x = (width - line.width) / 2;
        if (align == HorizontalAlign::Left) line.x = 0;
        if (align == HorizontalAlign::Right) line.x = width - line.width;
        line.y = static_cast<int>(l) * lineSkip;
    }
    block.width = width;
    block.height = std::max(1, lineSkip * static_cast<int>(lines.size()));
    return block;
}

std::optional<LabelScale> LabelScaleFor(const Text& text, const UiDrawItem& item) {
    const float canvasScale = item.canvas != nullptr ? item.canvas->ScaleFactor() : 1.0f;
    const int pixels =
        static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * canvasScale));
    // This test must come before the divisions by canvasScale below.
    if (pixels < 2 || !(canvasScale > 0)) return std::nullopt;
    // Dividing out the canvas scale leaves the element's own: a pixel scale of 3 on a canvas at 2
    // gives 1.5.
    const Vector2 stretch{item.pixelScale.x / canvasScale, item.pixelScale.y / canvasScale};
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!(stretch.x > 0) || !(stretch.y > 0)) return std::nullopt;
    const int wrapWidth = static_cast<int>(std::floor(item.screenRect.width / stretch.x));
    return LabelScale{pixels, wrapWidth, stretch};
}

LabelPlacement PlaceLabel(const Text& text, const UiDrawItem& item, const LabelScale& scale,
                          int blockWidth, int blockHeight) {
    const Rect& r = item.screenRect;
    const float w = static_cast<float>(blockWidth) * scale.stretch.x;
    const float h = static_cast<float>(blockHeight) * scale.stretch.y;
    // Centred unless the alignment says otherwise; a block wider than the rectangle then sticks
    // out equally on both sides.
    float x = r.x + (r.width - w) * 0.5f;
    if (text.GetHorizontalAlign() == HorizontalAlign::Left) x = r.x;
    if (text.GetHorizontalAlign() == HorizontalAlign::Right) x = r.x + r.width - w;
    float y = r.y + (r.height - h) * 0.5f;
    if (text.GetVerticalAlign() == VerticalAlign::Top) y = r.y;
    if (text.GetVerticalAlign() == VerticalAlign::Bottom) y = r.y + r.height - h;

    LabelPlacement out;
    out.screen = {x, y, w, h};
    // The label's own colour decides, whatever colours its markup sets.
    if (Luminance(text.GetColor()) > kLightText) {
        const float offset = static_cast<float>(scale.pixels) * kShadowOffset * scale.stretch.y;
        out.shadow = true;
        out.shadowScreen = {x, y + offset, w, h};
        out.shadowAlpha = kShadowAlpha * item.groups.alpha;
    }
    return out;
}

}  // namespace engine
