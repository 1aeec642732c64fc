// Playing with a game controller, through SDL's game-controller API: a controller's buttons
// and its left stick become the keyboard's keys (scene/keyboard_control.h), so a controller
// plays exactly as the keyboard does. While a level is played the d-pad or the stick moves the
// board cursor (the arrows); elsewhere it moves the focus ring through the buttons (Tab and
// Shift+Tab). A presses (Enter), B is back (Escape), X is the hint (H), Y the shuffle (S) and
// Start pauses and resumes (Escape). A direction held repeats, as a held arrow key does.
// Controllers may be plugged in or out at any time; every one plugged in plays.
#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <map>
#include <string>

namespace lumora::desktop {

class SdlGamepad {
  public:
    // Presses one key by the keyboard's name.
    using PressKey = std::function<void(const std::string&)>;

    // A held direction repeats after this long, then this often.
    static constexpr double kRepeatDelay = 0.4;
    static constexpr double kRepeatEvery = 0.12;
    // The stick counts as pushed past half of its travel, and as let go below a third of it.
    static constexpr int kStickPushed = 16384;
    static constexpr int kStickReleased = 10923;

    SdlGamepad() = default;
    ~SdlGamepad();
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    // Takes one SDL event: a controller plugged in or out, a button or the stick. `inPlay`
    // tells whether a level is being played; `now` is in seconds. Returns false for events
    // that are not a controller's.
    bool Handle(const SDL_Event& event, bool inPlay, double now, const PressKey& press);
    // Presses again the direction held long enough; call it once a frame.
    void Repeat(bool inPlay, double now, const PressKey& press);
    // A direction is held, so Repeat has presses to make.
    bool Repeating() const { return _repeating >= 0; }
    // The controllers plugged in and open.
    int Connected() const { return static_cast<int>(_open.size()); }

  private:
    enum Direction { kUp, kDown, kLeft, kRight, kDirections };
    void SetHeld(Direction direction, bool fromStick, bool held, bool inPlay, double now,
                 const PressKey& press);
    static std::string KeyFor(Direction direction, bool inPlay);

    std::map<SDL_JoystickID, SDL_GameController*> _open;
    // Per direction: held on the d-pad, held on the stick.
    std::array<std::array<bool, 2>, kDirections> _held{};
    int _repeating = -1;  // the direction that repeats, or -1
    double _nextRepeat = 0;
};

}  // namespace lumora::desktop
