/*
 * Compares game time with the start mark each frame and, once past the delay, activates its object
 * and stops checking.
 */
#include "promotion/load_app_controller.h"

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "settings/context.h"

namespace lumora {

void LoadAppController::OnUpdate() {
    if (isLoadApp) return;
    if (GetEngine().Time().Time() - Context::timeStartGame <= timeToShowAppPromotion) return;
    isLoadApp = true;
    if (app) app->SetActive(true);
}

}  // namespace lumora
