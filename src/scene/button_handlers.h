// The game controller's public button handlers by name: the one list the scene wires its
// buttons from (each button's object is named after its handler) and the driver's `call NAME`
// looks handlers up in. The sound toggle belongs to the sound controller and is not here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "play/manager_controller.h"
#include "screens/home_page.h"

namespace lumora {

struct ButtonHandler {
    std::string_view name;
    void (ManagerController::*handler)();
};

inline constexpr std::array kButtonHandlers = {
    ButtonHandler{"ButtonHomePlayClick", &ManagerController::ButtonHomePlayClick},
    ButtonHandler{"ButtonHomeContinueClick", &ManagerController::ButtonHomeContinueClick},
    ButtonHandler{"ButtonSearchClick", &ManagerController::ButtonSearchClick},
    ButtonHandler{"ButtonSwapClick", &ManagerController::ButtonSwapClick},
    ButtonHandler{"ButtonReplayClick", &ManagerController::ButtonReplayClick},
    ButtonHandler{"ButtonNextClick", &ManagerController::ButtonNextClick},
    ButtonHandler{"ButtonPauseClick", &ManagerController::ButtonPauseClick},
    ButtonHandler{"ButtonTutClick", &ManagerController::ButtonTutClick},
    ButtonHandler{"ButtonContinue", &ManagerController::ButtonContinue},
    ButtonHandler{"ButtonHomeClick", &ManagerController::ButtonHomeClick},
    ButtonHandler{"ButtonHomeCompleteClick", &ManagerController::ButtonHomeCompleteClick},
    ButtonHandler{"ButtonReviveAd", &ManagerController::ButtonReviveAd},
    ButtonHandler{"ButtonNoRevive", &ManagerController::ButtonNoRevive},
    ButtonHandler{"ButtonRateClick", &ManagerController::ButtonRateClick},
    ButtonHandler{"Bonus", &ManagerController::Bonus},
    ButtonHandler{"SetSize1", &ManagerController::SetSize1},
    ButtonHandler{"SetSize2", &ManagerController::SetSize2},
    ButtonHandler{"SetSize3", &ManagerController::SetSize3},
    ButtonHandler{"RandomFlash", &ManagerController::RandomFlash},
    ButtonHandler{"RandomLiecMat", &ManagerController::RandomLiecMat},
};

// The handler called `name`, or nullptr.
[[nodiscard]] const ButtonHandler* FindButtonHandler(std::string_view name);

// The home page's own public handlers by name, for its buttons and for `call`. CheckDailyGift
// is no button: it is the home page's daily check, run when a visit offers the daily gift.
struct HomePageHandler {
    std::string_view name;
    void (HomePage::*handler)();
};

inline constexpr std::array kHomePageHandlers = {
    HomePageHandler{"OnButtonShareClick", &HomePage::OnButtonShareClick},
    HomePageHandler{"OnButtonMoregameClick", &HomePage::OnButtonMoregameClick},
    HomePageHandler{"CheckDailyGift", &HomePage::CheckDailyGift},
};

// Runs the handler called `name` on the live game controller, else on the live home page;
// "TakeScreenShot" starts the share component's screen capture, which no button of the scene
// starts. False, running nothing, when none has that name or its owner is not alive.
bool CallHandler(std::string_view name);

namespace detail {
// Deliberately not constexpr: reaching it while compiling ButtonHandlerNamed is the error.
void NoButtonHandlerHasThisName();
}  // namespace detail

// The handler called `name`, found while compiling, so the scene cannot wire a button to a
// name the list lacks.
consteval const ButtonHandler& ButtonHandlerNamed(std::string_view name) {
    for (const ButtonHandler& h : kButtonHandlers)
        if (h.name == name) return h;
    detail::NoButtonHandlerHasThisName();
    return kButtonHandlers[0];
}

}  // namespace lumora
