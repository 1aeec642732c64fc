// A UI label: a string with colour markup, a font size and an alignment in its rectangle.
// The markup <color=#RRGGBB>, <color=#RRGGBBAA> or <color=name> ... </color> (nestable) is parsed
// here into runs of text and colour; laying out and drawing glyphs is the backend's job.
// Tags that are unknown or not closed are shown as typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas.h"
#include "engine/math.h"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// A stretch of text drawn in one colour.
struct TextRun {
    std::string text;
    Color color;

    bool operator==(const TextRun&) const = default;
};

class Text : public Graphic {
  public:
    // Labels do not catch the pointer unless asked to.
    explicit Text(std::string text = {}, int fontSize = 36);

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    // In canvas units; the backend multiplies in the canvas scale.
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size < 1 ? 1 : size; }
    HorizontalAlign GetHorizontalAlign() const { return _horizontal; }
    VerticalAlign GetVerticalAlign() const { return _vertical; }
    void SetAlignment(HorizontalAlign h, VerticalAlign v) {
        _horizontal = h;
        _vertical = v;
    }

    // The text split into coloured runs; text outside any tag has the label's colour. Parsed
    // once and kept until the text or the colour changes.
    const std::vector<TextRun>& Runs() const;
    // The text as shown, without the markup that was understood.
    std::string PlainText() const;

    // Splits `markup` into runs; adjacent runs of one colour are merged, empty ones dropped.
    [[nodiscard]] static std::vector<TextRun> ParseMarkup(std::string_view markup, Color base);
    // Reads "#RRGGBB", "#RRGGBBAA" or a colour name (red, white, yellow, green, blue, black,
    // orange, ... as on the web), ignoring case. Leaves `out` alone and returns false otherwise.
    [[nodiscard]] static bool ParseColor(std::string_view value, Color& out);

  private:
    std::string _text;
    int _fontSize;
    HorizontalAlign _horizontal = HorizontalAlign::Center;
    VerticalAlign _vertical = VerticalAlign::Middle;
    mutable std::vector<TextRun> _runs;
    mutable Color _runsColor;
    mutable bool _runsValid = false;
};

}  // namespace engine
