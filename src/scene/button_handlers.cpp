/*
 * Resolves a handler name at run time: the controller's table is searched first, then the home
 * page's, then the one special name, and the first match ends the search.
 */
#include "scene/button_handlers.h"

#include "screens/page_manager.h"
#include "services/android_share.h"

namespace lumora {

const ButtonHandler* FindButtonHandler(std::string_view name) {
    for (const ButtonHandler& h : kButtonHandlers)
        if (h.name == name) return &h;
    return nullptr;
}

bool CallHandler(std::string_view name) {
    if (const ButtonHandler* h = FindButtonHandler(name)) {
        // A controller name without a live controller stops here with false; the home page's table
        // is not tried.
        if (!ManagerController::Ins) return false;
        ((*ManagerController::Ins).*(h->handler))();
        return true;
    }
    for (const HomePageHandler& h : kHomePageHandlers) {
        if (h.name != name) continue;
        if (!PageManager::Instance || !PageManager::Instance->HomePage) return false;
        ((*PageManager::Instance->HomePage).*(h.handler))();
        return true;
    }
    // Without a live share component this name falls through to false.
    if (name == "TakeScreenShot" && AndroidShare::Instance) {
        AndroidShare::Instance->StartCoroutine(AndroidShare::Instance->TakeScreenShot());
        return true;
    }
    return false;
}

namespace detail {
void NoButtonHandlerHasThisName() {}
}  // namespace detail

}  // namespace lumora
