#include "desktop/sdl_gamepad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora::desktop {
namespace {

// A controller of SDL's own making (a virtual joystick typed as a game controller, its buttons
// and axes in SDL's controller order), driven through SDL's event queue as a real one would be.
class SdlGamepadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        Drain();
    }
    void TearDown() override {
        Unplug();
        Drain();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void Plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        _joystick = SDL_JoystickOpen(index);
        ASSERT_NE(_joystick, nullptr) << SDL_GetError();
        Drain();
    }
    void Unplug() {
        if (_joystick == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(_joystick);
        SDL_JoystickClose(_joystick);
        _joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        Drain();
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(_joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
        Drain();
    }
    void Axis(SDL_GameControllerAxis axis, int value) {
        SDL_JoystickSetVirtualAxis(_joystick, axis, static_cast<Sint16>(value));
        Drain();
    }
    // Hands every event waiting in SDL's queue to the gamepad, as the game's frame loop does.
    void Drain() {
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            _pad.Handle(event, _inPlay, _now,
                        [this](const std::string& key) { _keys.push_back(key); });
    }
    std::vector<std::string> Taken() { return std::exchange(_keys, {}); }

    SdlGamepad _pad;
    SDL_Joystick* _joystick = nullptr;
    bool _inPlay = true;
    double _now = 0;
    std::vector<std::string> _keys;
};

TEST_F(SdlGamepadTest, AControllerPluggedInOrOutWhileTheGameRunsIsTakenOrLetGo) {
    EXPECT_EQ(_pad.Connected(), 0);
    Plug();
    EXPECT_EQ(_pad.Connected(), 1);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(Taken(), std::vector<std::string>{"Enter"});
    Unplug();
    EXPECT_EQ(_pad.Connected(), 0);
    Plug();
    EXPECT_EQ(_pad.Connected(), 1);
    Button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(Taken(), std::vector<std::string>{"Escape"});
}

TEST_F(SdlGamepadTest, ButtonsPressTheKeysTheKeyboardPlaysWith) {
    Plug();
    struct Case {
        SDL_GameControllerButton button;
        bool inPlay;
        const char* key;  // nullptr: nothing
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, true, "Enter"},
        {SDL_CONTROLLER_BUTTON_A, false, "Enter"},
        {SDL_CONTROLLER_BUTTON_B, true, "Escape"},
        {SDL_CONTROLLER_BUTTON_X, true, "H"},
        {SDL_CONTROLLER_BUTTON_Y, true, "S"},
        {SDL_CONTROLLER_BUTTON_START, true, "Escape"},
        {SDL_CONTROLLER_BUTTON_START, false, "Escape"},
        // The d-pad moves the board cursor in a level, the focus ring elsewhere.
        {SDL_CONTROLLER_BUTTON_DPAD_UP, true, "Up"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, true, "Down"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, "Left"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, "Right"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, false, "Shift+Tab"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, "Shift+Tab"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, false, "Tab"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, "Tab"},
        {SDL_CONTROLLER_BUTTON_BACK, true, nullptr},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true, nullptr},
    };
    for (const Case& c : cases) {
        _inPlay = c.inPlay;
        Button(c.button, true);
        Button(c.button, false);  // a release presses nothing
        const std::vector<std::string> expected =
            c.key ? std::vector<std::string>{c.key} : std::vector<std::string>{};
        EXPECT_EQ(Taken(), expected) << SDL_GameControllerGetStringForButton(c.button)
                                     << (c.inPlay ? " in a level" : " on a page");
    }
}

TEST_F(SdlGamepadTest, TheStickPushedPastHalfwayMovesOnceThenRepeatsUntilLetGo) {
    Plug();
    const auto repeat = [&](double at) {
        _now = at;
        _pad.Repeat(_inPlay, _now, [this](const std::string& key) { _keys.push_back(key); });
    };
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 9000);  // a thumb resting on the stick
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -9000);
    EXPECT_EQ(Taken(), std::vector<std::string>{});
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 14000);  // still past the mark it lets go at
    EXPECT_EQ(Taken(), std::vector<std::string>{"Right"});
    repeat(SdlGamepad::kRepeatDelay - 0.01);
    EXPECT_EQ(Taken(), std::vector<std::string>{});
    repeat(SdlGamepad::kRepeatDelay);
    repeat(SdlGamepad::kRepeatDelay + SdlGamepad::kRepeatEvery);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"Right", "Right"}));
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    repeat(5);
    EXPECT_EQ(Taken(), std::vector<std::string>{});
    // Up on the stick is negative; on a page it moves the focus back.
    _inPlay = false;
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    EXPECT_EQ(Taken(), std::vector<std::string>{"Shift+Tab"});
    // A controller pulled out with the stick held stops the repeat.
    Unplug();
    repeat(10);
    EXPECT_EQ(Taken(), std::vector<std::string>{});
}

}  // namespace
}  // namespace lumora::desktop
