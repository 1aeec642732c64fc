// Lays out a label for a backend: the scale it is rendered at, its coloured runs broken into
// lines at word boundaries, where each piece of colour starts, and where the block sits in the
// label's rectangle. The backend supplies only the width of a string in its font (SDL_ttf,
// a canvas's measureText) and rasterises the pieces where this puts them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/text.h"

namespace engine {

struct UiDrawItem;

// The width in whole pixels of `text` (UTF-8) set in the font at `pixels` high.
using MeasureText = std::function<int(const std::string& text, int pixels)>;

// A stretch of one colour on a line, starting `x` pixels from the line's left end.
struct TextPiece {
    std::string text;
    Color color;
    int x = 0;

    bool operator==(const TextPiece&) const = default;
};

struct TextLine {
    std::vector<TextPiece> pieces;
    std::string plain;  // the pieces' text one after another
    int x = 0;          // of the line's left end in the block, after alignment
    int y = 0;          // of the line's top in the block
    int width = 0;
};

// A block of lines, `width` × `height` pixels (at least 1 × 1 so a backend can always make a
// surface of it), lines `lineSkip` apart.
struct TextBlock {
    std::vector<TextLine> lines;
    int width = 1;
    int height = 1;
};

// Breaks `runs` into lines no wider than `wrapWidth` (0: no wrapping), at spaces and at '\n'.
// A space between two words takes the colour it was typed in; spaces at a wrap and at the
// start of a line are dropped; a word wider than the whole line stands on a line of its own,
// uncut. Lines are aligned inside the block by `align`.
TextBlock LayoutText(const std::vector<TextRun>& runs, int pixels, int wrapWidth, int lineSkip,
                     HorizontalAlign align, const MeasureText& measure);

// How a label is rendered for one UI draw item: at its canvas's scale (so a label popping in
// reuses one rendered block), stretched on screen by the element's own scale.
struct LabelScale {
    int pixels = 0;     // the font size in pixels
    int wrapWidth = 0;  // in those pixels
    Vector2 stretch;    // from rendered pixels to screen pixels
};

// Empty for a label too small or squeezed flat to draw.
std::optional<LabelScale> LabelScaleFor(const Text& text, const UiDrawItem& item);

// Where the rendered block goes on screen, and its shadow: light text gets a soft dark copy
// below it so it reads on bright art.
struct LabelPlacement {
    Rect screen;
    bool shadow = false;
    Rect shadowScreen;
    float shadowAlpha = 0;  // times the item's alpha already
};

LabelPlacement PlaceLabel(const Text& text, const UiDrawItem& item, const LabelScale& scale,
                          int blockWidth, int blockHeight);

}  // namespace engine
