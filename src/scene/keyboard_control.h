// Playing with the keyboard: a cursor over the board that the arrow keys move and Enter or
// Space presses, H and S for the hint and the shuffle, Escape (the phone's back key) to pause,
// resume, or close the top popup or the home page's daily gift or promotion popup, and Tab /
// Shift+Tab through every button on screen with a ring round the focused one, which Enter
// presses. The desktop turns key presses into Key() calls and the driver's `key`
// command does the same, so both play the same way. While something covers the screen (a
// full-screen ad, the ad debug menu) only the buttons the cover lets through take keys. Presses
// go through the same taps and button clicks a pointer makes: the keyboard never calls the
// game's rules directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board/point.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {
class Button;
class LineRenderer;
class SceneObject;
}  // namespace engine

namespace lumora {

class KeyboardControl : public engine::Component {
  public:
    // Handles one key, by name: "Left", "Right", "Up", "Down", "Enter", "Space", "H", "S",
    // "Escape", "Tab", "Shift+Tab". Returns what it did ("cursor", "press", "focus", "click",
    // "hint", "shuffle", "pause", "resume", "close") or "none" when the key means nothing
    // here. A press or a click lands in the next frame, as a tap would.
    std::string Key(std::string_view name);

    // The board cell under the cursor while the cursor is on show (a level in play, after a
    // board key); nullopt otherwise.
    std::optional<Point> Cursor() const;
    // The scene object name of the focused button, while it is on screen and can be pressed;
    // empty otherwise.
    std::string Focused() const;

    static constexpr engine::Color kRingColor{1.0f, 0.86f, 0.2f, 1.0f};

  protected:
    void OnUpdate() override;

  private:
    bool Playing() const;
    engine::Button* FocusedButton() const;
    // Moves the focus to the next (or previous) button on screen, in reading order.
    void MoveFocus(int step);
    bool MoveCursor(int dRow, int dCol);
    void PressCursorCell();
    // Clicks the reachable button of that name; false when there is none.
    bool ClickButton(std::string_view name);
    // Clicks `button` when a tap could reach it; false otherwise.
    bool ClickButton(engine::Button& button);
    void PlaceRing();
    void PlaceCursor();

    engine::Handle<engine::Button> _focus;
    engine::Handle<engine::SceneObject> _ring;
    engine::Handle<engine::LineRenderer> _cursorLine;
    Point _cursor{1, 1};
    bool _cursorShown = false;
};

}  // namespace lumora
