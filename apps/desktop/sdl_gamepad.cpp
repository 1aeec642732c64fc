/*
 * Turns SDL game controller events into named key presses handed to a callback. Handle opens and
 * closes controllers as they come and go, presses a face or menu button's key at once, and passes
 * D-pad and left stick directions to SetHeld, which presses on the first hold and starts the
 * repeat timer. Repeat then presses the held direction again when it is due, so it has to be
 * called regularly with times from the same clock as Handle. Held directions and the single
 * repeating one are shared by all open controllers.
 */
#include "desktop/sdl_gamepad.h"

#include "engine/log.h"

namespace lumora::desktop {
namespace {

using engine::Log;
using engine::Str;

// The key a face or menu button presses; nullptr for the buttons that play nothing.
const char* ButtonKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "Enter";
        case SDL_CONTROLLER_BUTTON_B:
            return "Escape";
        case SDL_CONTROLLER_BUTTON_X:
            return "H";
        case SDL_CONTROLLER_BUTTON_Y:
            return "S";
        case SDL_CONTROLLER_BUTTON_START:
            return "Escape";
        default:
            return nullptr;
    }
}

// SDL may know no name for a controller and return null, which a std::string cannot be built from.
std::string ControllerName(SDL_GameController* controller) {
    const char* name = SDL_GameControllerName(controller);
    return name != nullptr ? name : "a game controller";
}

}  // namespace

SdlGamepad::~SdlGamepad() {
    // One close per entry is enough: Handle has already given back the extra reference of a
    // controller opened twice.
    for (auto& [id, controller] : _open) SDL_GameControllerClose(controller);
}

// Outside play the four directions become two steps through the focus order, back for up and left,
// forward for down and right. The key is worked out at each press, so a held left that pressed
// "Left" in play repeats as "Shift+Tab" once play ends.
std::string SdlGamepad::KeyFor(Direction direction, bool inPlay) {
    if (!inPlay) return direction == kUp || direction == kLeft ? "Shift+Tab" : "Tab";
    switch (direction) {
        case kUp:
            return "Up";
        case kDown:
            return "Down";
        case kLeft:
            return "Left";
        default:
            return "Right";
    }
}

// A direction counts as held while the D-pad or the stick holds it, and only the change from
// neither to either presses. With D-pad up held, pushing the stick up presses nothing more, and
// letting go of the D-pad alone releases nothing.
void SdlGamepad::SetHeld(Direction direction, bool fromStick, bool held, bool inPlay, double now,
                         const PressKey& press) {
    auto& sources = _held[direction];
    const bool was = sources[0] || sources[1];
    sources[fromStick ? 1 : 0] = held;
    const bool is = sources[0] || sources[1];
    if (is && !was) {
        press(KeyFor(direction, inPlay));
        // The newest direction takes the repeat over, so releasing an older one later leaves it
        // running.
        _repeating = direction;
        _nextRepeat = now + kRepeatDelay;
    } else if (!is && _repeating == direction) {
        _repeating = -1;
    }
}

bool SdlGamepad::Handle(const SDL_Event& event, bool inPlay, double now, const PressKey& press) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // For a device added, `which` is its index among the joysticks now attached.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller == nullptr) {
                Log::Warning(Str("Cannot open a game controller: ", SDL_GetError()));
                return true;
            }
            // The instance id stays with the device while attached and is what the removal event
            // carries; the index used to open it does not.
            const SDL_JoystickID id =
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (!_open.emplace(id, controller).second) {
                SDL_GameControllerClose(controller);  // already open: one more reference gone
                return true;
            }
            Log::Info(Str("Game controller connected: ", ControllerName(controller)));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // For a device removed, `which` is its instance id.
            const auto it = _open.find(event.cdevice.which);
            if (it == _open.end()) return true;
            // The name belongs to the controller, so it is read before the close.
            Log::Info(Str("Game controller disconnected: ", ControllerName(it->second)));
            SDL_GameControllerClose(it->second);
            _open.erase(it);
            // A direction held on the controller that went is let go.
            for (int d = 0; d < kDirections; ++d)
                for (bool stick : {false, true})
                    SetHeld(static_cast<Direction>(d), stick, false, inPlay, now, press);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            const Uint8 button = event.cbutton.button;
            switch (button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    SetHeld(kUp, false, down, inPlay, now, press);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    SetHeld(kDown, false, down, inPlay, now, press);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    SetHeld(kLeft, false, down, inPlay, now, press);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    SetHeld(kRight, false, down, inPlay, now, press);
                    break;
                default:
                    // These keys are pressed once on the way down and never repeat; releases and
                    // unmapped buttons still count as handled.
                    if (const char* key = ButtonKey(button); key != nullptr && down) press(key);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const Uint8 axis = event.caxis.axis;
            if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
            const int value = event.caxis.value;
            // SDL's vertical axis grows downwards, so negative values mean up.
            const Direction less = axis == SDL_CONTROLLER_AXIS_LEFTX ? kLeft : kUp;
            const Direction more = axis == SDL_CONTROLLER_AXIS_LEFTX ? kRight : kDown;
            // Between the two marks the stick keeps what it was, so a thumb resting near the
            // mark does not flicker the cursor.
            if (value >= kStickPushed) SetHeld(more, true, true, inPlay, now, press);
            // Both directions are checked on every event because a stick can swing across without
            // reporting the centre: a jump from 32767 to -32768 releases right here and presses
            // left below.
            if (value < kStickReleased) SetHeld(more, true, false, inPlay, now, press);
            if (value <= -kStickPushed) SetHeld(less, true, true, inPlay, now, press);
            if (value > -kStickReleased) SetHeld(less, true, false, inPlay, now, press);
            return true;
        }
        default:
            return false;
    }
}

void SdlGamepad::Repeat(bool inPlay, double now, const PressKey& press) {
    if (_repeating < 0 || now < _nextRepeat) return;
    press(KeyFor(static_cast<Direction>(_repeating), inPlay));
    // Counted from now rather than from the missed due time, so a late frame gives one press, not
    // a burst to catch up.
    _nextRepeat = now + kRepeatEvery;
}

}  // namespace lumora::desktop
