/*
 * Keeps one current page and switches between home and game by hiding the old one before showing
 * the new. Static callers go through Instance, set on creation, while the game controller reaches
 * the same methods through the navigation lent to it. The start sets both pages directly, so later
 * switches begin from a known state.
 */
#include "screens/page_manager.h"

#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/statics.h"
#include "play/manager_controller.h"
#include "screens/base_popup.h"
#include "screens/game_page.h"
#include "screens/home_page.h"

namespace lumora {
namespace {
const engine::Statics::Registrar kRegistrar{&PageManager::ResetStatics};
}  // namespace

void PageManager::ResetStatics() {
    Instance.Reset();
}

void PageManager::OnCreate() {
    Instance = this;
}

void PageManager::OnStart() {
    // Whatever the scene's initial state: the home page is on and current, the game page off,
    // with no fade.
    if (HomePage) {
        _curPage = HomePage.Get();
        HomePage->Object().SetActive(true);
    }
    if (GamePage && GamePage->Object().ActiveSelf()) GamePage->Object().SetActive(false);
}

void PageManager::Show(PagePase& page) {
    // Hiding must come first: when `page` is already current, PagePase::ShowPage then kills the
    // fade-out just begun, where the other order would leave the page fading away.
    if (_curPage) _curPage->HidePage();
    _curPage = &page;
    page.ShowPage();
}

void PageManager::ShowPage(PagePase& page) {
    if (!Instance) {
        // The page still appears here, but no other page is hidden and none is recorded as
        // current.
        engine::Log::Warning("PageManager: no page switcher in the scene");
        page.ShowPage();
        return;
    }
    Instance->Show(page);
}

void PageManager::AttachTo(ManagerController& controller) {
    _lent = controller.RegisterNavigation(*this);
}

void PageManager::LeaveHome(const std::function<void()>& then) {
    if (HomePage && HomePage->Ani)
        HomePage->Ani->RunAnimationIn(then);
    else
        then();
}

void PageManager::ShowGamePage() {
    if (GamePage) Show(*GamePage);
}

void PageManager::ShowHomePage() {
    if (HomePage) Show(*HomePage);
}

bool PageManager::PopupShown() const {
    return BasePopup::AnyShown();
}

}  // namespace lumora
