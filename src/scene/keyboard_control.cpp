/*
 * Turns named keys into button clicks, board taps and two on-screen markers. Key() picks the
 * action in a fixed order: Tab first, then the limits a cover sets, then arrows, Enter or Space,
 * help letters and Escape. Buttons are looked up afresh through PressableButtons() for each use,
 * so focus, clicks and the ring share one idea of what can be pressed. The focus and the cursor
 * cell persist between keys, and OnUpdate() redraws both markers to match the current screen.
 */
#include "scene/keyboard_control.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/line_renderer.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/ui_system.h"
#include "play/manager_controller.h"
#include "presentation/templates.h"
#include "screens/base_popup.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/home_page.h"
#include "screens/page_manager.h"

namespace lumora {
namespace {

// The ring's bars, in canvas units, and how far it stands off the button's edge.
constexpr float kRingThickness = 8;
constexpr float kRingMargin = 10;
// The cursor's outline, as a share of a cell and in world units.
constexpr float kCursorHalfCell = 0.5f;
constexpr float kCursorWidth = 0.07f;

// Buttons in reading order: rows from the top (rectangles whose tops are close count as one
// row), then left to right.
bool ReadingOrder(const engine::UiButtonInfo& a, const engine::UiButtonInfo& b) {
    // Tops at 100 and 120 differ by 20, so they share a row and x decides; tops at 100 and 130
    // differ by 30, so the one at 100 comes first.
    constexpr float kSameRow = 24;
    if (std::abs(a.screenRect.y - b.screenRect.y) > kSameRow)
        return a.screenRect.y < b.screenRect.y;
    return a.screenRect.x < b.screenRect.x;
}

std::vector<engine::UiButtonInfo> PressableButtons(engine::Engine& e) {
    std::vector<engine::UiButtonInfo> buttons;
    for (engine::UiButtonInfo& info : e.Ui().CollectButtons())
        if (info.reachable && info.button != nullptr && info.button->IsInteractable())
            buttons.push_back(std::move(info));
    // The stable sort leaves buttons that compare equal in the order the UI system listed them, so
    // Tab's path does not change from one call to the next.
    std::stable_sort(buttons.begin(), buttons.end(), ReadingOrder);
    return buttons;
}

}  // namespace

// The code that dereferences ManagerController::Ins relies on this check having passed first.
bool KeyboardControl::Playing() const {
    return ManagerController::Ins && ManagerController::Ins->IsPlaying();
}

// Returns the remembered button only if it is pressable right now. A button that is hidden,
// disabled or covered yields null, but _focus itself is kept, so the focus returns if the button
// becomes pressable again.
engine::Button* KeyboardControl::FocusedButton() const {
    if (!_focus) return nullptr;
    for (const engine::UiButtonInfo& info :
         PressableButtons(const_cast<KeyboardControl*>(this)->GetEngine()))
        if (info.button == _focus.Get()) return info.button;
    return nullptr;
}

std::string KeyboardControl::Focused() const {
    const engine::Button* button = FocusedButton();
    return button != nullptr ? button->Object().Name() : std::string();
}

std::optional<Point> KeyboardControl::Cursor() const {
    if (!_cursorShown || !Playing()) return std::nullopt;
    return _cursor;
}

std::string KeyboardControl::Key(std::string_view name) {
    // Handled before the cover check, so that Tab can also walk the buttons a cover lets through.
    if (name == "Tab" || name == "Shift+Tab") {
        MoveFocus(name == "Tab" ? 1 : -1);
        // MoveFocus empties _focus when there is nothing to press, so the handle tells whether the
        // key did anything.
        return _focus ? "focus" : "none";
    }
    // Under a cover the keys reach only the buttons it lets through (a menu's own; none under
    // an ad), never the board, the popups or the pause under it.
    if (GetEngine().Covers().Any()) {
        engine::Button* button = FocusedButton();
        return (name == "Enter" || name == "Space") && button != nullptr && button->Click()
                   ? "click"
                   : "none";
    }
    if (name == "Left" || name == "Right" || name == "Up" || name == "Down") {
        const int dRow = name == "Up" ? -1 : name == "Down" ? 1 : 0;
        const int dCol = name == "Left" ? -1 : name == "Right" ? 1 : 0;
        return MoveCursor(dRow, dCol) ? "cursor" : "none";
    }
    if (name == "Enter" || name == "Space") {
        // A focused button takes Enter ahead of the board. If its click is refused the key ends
        // here as "none" and does not fall through to the cell.
        if (engine::Button* button = FocusedButton()) {
            return button->Click() ? "click" : "none";
        }
        if (!Playing()) return "none";
        PressCursorCell();
        return "press";
    }
    if (name == "H") return Playing() && ClickButton("ButtonSearchClick") ? "hint" : "none";
    if (name == "S") return Playing() && ClickButton("ButtonSwapClick") ? "shuffle" : "none";
    if (name == "Escape") {
        // Escape acts on the topmost thing first: popup, home page panel, level in play, then the
        // pause overlay. Each branch returns, so one key press never closes a popup and pauses as
        // well.
        if (BasePopup::AnyShown()) {
            BasePopup::CurrentPopup()->OnClickClose();
            return "close";
        }
        // A home page panel closes through its own close button, once that shows and a tap
        // could reach it.
        const PageManager* pages = PageManager::Instance.Get();
        if (pages != nullptr && pages->HomePage)
            if (engine::Button* close = pages->HomePage->PanelCloseButton())
                return ClickButton(*close) ? "close" : "none";
        if (Playing()) return ClickButton("ButtonPauseClick") ? "pause" : "none";
        const GamePage* game = GamePage::Instance.Get();
        if (game != nullptr && game->GameBoard &&
            std::string_view(game->GameBoard->ShownContent()) == "Pause")
            return ClickButton("ButtonContinue") ? "resume" : "none";
        return "none";
    }
    return "none";
}

void KeyboardControl::MoveFocus(int step) {
    const std::vector<engine::UiButtonInfo> buttons = PressableButtons(GetEngine());
    if (buttons.empty()) {
        _focus.Reset();
        return;
    }
    const int count = static_cast<int>(buttons.size());
    // Stays -1 when the focused button is no longer in the list. Otherwise the step wraps: with 4
    // buttons, going back from 0 gives (-1 % 4 + 4) % 4 = 3, the added count being needed because
    // % keeps the minus sign.
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (buttons[static_cast<std::size_t>(i)].button == _focus.Get()) at = i;
    // From no focus, Tab starts at the first button and Shift+Tab at the last.
    const int next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
    _focus = buttons[static_cast<std::size_t>(next)].button;
    PlaceRing();
}

bool KeyboardControl::MoveCursor(int dRow, int dCol) {
    if (!Playing()) return false;
    const ManagerController& mc = *ManagerController::Ins;
    // The board keys take over from the buttons: Enter presses the cell, not the button.
    _focus.Reset();
    PlaceRing();
    // Tiles lie inside an empty border one cell wide, so with 9 rows the cursor runs from 1 to 7.
    // The max keeps the upper bound from falling below 1, which std::clamp requires.
    const int lastRow = std::max(1, mc.NumRow - 2);
    const int lastCol = std::max(1, mc.NumColl - 2);
    // With the cursor still hidden, the arrow only reveals it at its stored cell, and the key
    // still counts as handled.
    if (_cursorShown) {
        _cursor.Row = std::clamp(_cursor.Row + dRow, 1, lastRow);
        _cursor.Col = std::clamp(_cursor.Col + dCol, 1, lastCol);
    }
    _cursorShown = true;
    PlaceCursor();
    return true;
}

void KeyboardControl::PressCursorCell() {
    const ManagerController& mc = *ManagerController::Ins;
    _cursorShown = true;
    // Clamped again because Enter can come with no arrow before it, and the board's size may
    // differ from when the cell was stored.
    _cursor.Row = std::clamp(_cursor.Row, 1, std::max(1, mc.NumRow - 2));
    _cursor.Col = std::clamp(_cursor.Col, 1, std::max(1, mc.NumColl - 2));
    const engine::Camera* camera = GetEngine().MainCamera();
    if (camera == nullptr) return;
    const engine::Vector2 at =
        camera->WorldToScreenPoint(mc.CellPosition(_cursor.Row, _cursor.Col));
    // Down and up at the same point make a tap, which goes through the input queue like a
    // pointer's.
    GetEngine().GetInput().QueuePointerDown(at);
    GetEngine().GetInput().QueuePointerUp(at);
    PlaceCursor();
}

bool KeyboardControl::ClickButton(std::string_view name) {
    for (const engine::UiButtonInfo& info : PressableButtons(GetEngine()))
        if (info.name == name) return info.button->Click();
    return false;
}

bool KeyboardControl::ClickButton(engine::Button& button) {
    for (const engine::UiButtonInfo& info : PressableButtons(GetEngine()))
        if (info.button == &button) return button.Click();
    return false;
}

void KeyboardControl::OnUpdate() {
    // Runs every frame because a button can vanish or play can stop without any key being pressed.
    PlaceRing();
    PlaceCursor();
}

// The ring is four bars on an object laid over the focused button as its child, so it follows
// the button wherever the button slides and goes when the button's page goes.
void KeyboardControl::PlaceRing() {
    engine::Button* button = FocusedButton();
    if (button == nullptr) {
        if (_ring) _ring->SetActive(false);
        return;
    }
    engine::Engine& e = GetEngine();
    if (!_ring) {
        engine::SceneObject& ring = e.CreateObject("FocusRing", nullptr, false);
        auto& rect = ring.AddComponent<engine::RectTransform>();
        // The anchors stretch the ring over its parent and the size delta adds the margin on both
        // sides: a 200 by 80 button gets a 220 by 100 ring.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({2 * kRingMargin, 2 * kRingMargin});
        struct Bar {
            engine::Vector2 min, max, size;
        };
        // Each bar stretches along one edge through its anchors, hence the 0 in that direction,
        // and is kRingThickness across.
        const Bar bars[] = {{{0, 1}, {1, 1}, {0, kRingThickness}},
                            {{0, 0}, {1, 0}, {0, kRingThickness}},
                            {{0, 0}, {0, 1}, {kRingThickness, 0}},
                            {{1, 0}, {1, 1}, {kRingThickness, 0}}};
        for (const Bar& b : bars) {
            engine::SceneObject& bar = e.CreateObject("FocusRingBar", &ring);
            auto& r = bar.AddComponent<engine::RectTransform>();
            r.SetAnchors(b.min, b.max);
            r.SetSizeDelta(b.size);
            auto& image = bar.AddComponent<engine::Image>();
            image.SetColor(kRingColor);
            // Keeps the bars from catching pointer hits meant for the button beneath.
            image.SetRaycastTarget(false);
        }
        _ring = &ring;
    }
    if (_ring->Parent() != &button->Object()) _ring->SetParent(&button->Object(), false);
    _ring->SetActive(true);
}

void KeyboardControl::PlaceCursor() {
    // An empty result also covers the time outside play, so past this check the controller can be
    // dereferenced.
    const std::optional<Point> cell = Cursor();
    if (!cell) {
        if (_cursorLine) _cursorLine->Object().SetActive(false);
        return;
    }
    if (!_cursorLine) {
        engine::SceneObject& o = GetEngine().CreateObject("KeyboardCursor");
        auto& line = o.AddComponent<engine::LineRenderer>();
        line.SetUseWorldSpace(true);
        line.SetWidth(kCursorWidth);
        line.SetColors(kRingColor, kRingColor);
        line.SetSortingOrder(SortingOrder::kLightning + 1);
        // Four corners, plus the first one again to close the outline.
        line.SetPositionCount(5);
        _cursorLine = &line;
    }
    const ManagerController& mc = *ManagerController::Ins;
    const engine::Vector3 centre = mc.CellPosition(cell->Row, cell->Col);
    // The distance to the next column gives the cell size: columns 0.8 apart make half 0.4. Height
    // uses the same half, so the outline is square. The column asked for is at most the border's,
    // since the cursor stops one short of it.
    const engine::Vector3 next = mc.CellPosition(cell->Row, cell->Col + 1);
    const float half = kCursorHalfCell * std::abs(next.x - centre.x);
    const engine::Vector3 corners[] = {{centre.x - half, centre.y - half, 0},
                                       {centre.x + half, centre.y - half, 0},
                                       {centre.x + half, centre.y + half, 0},
                                       {centre.x - half, centre.y + half, 0},
                                       {centre.x - half, centre.y - half, 0}};
    for (std::size_t i = 0; i < 5; ++i) _cursorLine->SetPosition(i, corners[i]);
    _cursorLine->Object().SetActive(true);
}

}  // namespace lumora
