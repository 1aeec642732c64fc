// The page switcher: exactly one of the two full-screen pages (home, game) is current. Showing a
// page hides the current one (fade out) and shows the new one (fade in).
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registration.h"
#include "play/page_navigation.h"

namespace lumora {

class HomePage;
class GamePage;
class ManagerController;
class PagePase;

class PageManager : public engine::Component, public PageNavigation {
  public:
    static inline engine::Handle<PageManager> Instance;

    engine::Handle<lumora::HomePage> HomePage;
    engine::Handle<lumora::GamePage> GamePage;

    PagePase* CurrentPage() const { return _curPage.Get(); }

    // Hides the current page, makes `page` current and shows it.
    void Show(PagePase& page);
    static void ShowPage(PagePase& page);

    // Lends this switcher to `controller` for as long as this component lives.
    void AttachTo(ManagerController& controller);
    // The home page's in-animation (when the scene has one), then `then`.
    void LeaveHome(const std::function<void()>& then) override;
    void ShowGamePage() override;
    void ShowHomePage() override;
    // The top of the popup stack is on screen.
    bool PopupShown() const override;

    static void ResetStatics();

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    engine::Handle<PagePase> _curPage;
    engine::Registration _lent;
};

}  // namespace lumora
