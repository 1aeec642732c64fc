// The page moves the game controller makes: the home page's in-animation before a level starts,
// and switching between the home and the game page; and whether a popup covers the pages. The page
// switcher in screens/ implements it and lends itself to the controller
// (ManagerController::RegisterNavigation).
#pragma once

#include <functional>

namespace lumora {

class PageNavigation {
  public:
    virtual ~PageNavigation() = default;

    // Runs the home page's in-animation, then `then`.
    virtual void LeaveHome(const std::function<void()>& then) = 0;
    virtual void ShowGamePage() = 0;
    virtual void ShowHomePage() = 0;
    // Whether a popup is on screen over the pages; the controller does not play meanwhile.
    virtual bool PopupShown() const = 0;
};

}  // namespace lumora
