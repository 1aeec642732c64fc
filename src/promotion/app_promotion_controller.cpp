/*
 * Feeds icon settings to the shared promotion view and wires the close button to hide it.
 */
#include "promotion/app_promotion_controller.h"

#include "engine/button.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "promotion/promotion_cache.h"

namespace lumora {

AppPromotionController::AppPromotionController()
    : PromotionView({&AppPromotionData::image, promotion::kIconFolder,
                     "<color=yellow>Install</color>\n", true, "SHOW_CROSS_ICON",
                     "CLICK_CROSS_ICON"}) {}

void AppPromotionController::OnCreate() {
    PromotionView::OnCreate();
    if (buttonClose)
        buttonClose->AddListener([self = engine::Handle<AppPromotionController>(this)] {
            // The handle turns empty once the view is destroyed, so a late click does nothing.
            if (self) self->OnClickClose();
        });
}

void AppPromotionController::OnClickClose() {
    GetTransform().SetLocalScale({0, 0, 0});
    // Never reset, so ReportsImpressions stays false from here on.
    _closed = true;
}

}  // namespace lumora
