/*
 * Sets up the large-picture view; closing deactivates the object before raising the event, so
 * listeners already find the popup switched off.
 */
#include "promotion/panel_promotion.h"

#include "engine/scene_object.h"
#include "promotion/game_delegate.h"
#include "promotion/promotion_cache.h"

namespace lumora {

PanelPromotion::PanelPromotion()
    : PromotionView({&AppPromotionData::fullImage, promotion::kPictureFolder, "", false,
                     "SHOW_POPUP", "CLICK_POPUP"}) {}

void PanelPromotion::Close() {
    Object().SetActive(false);
    GameDelegate::OnPanelPromotionClose.Raise();
}

}  // namespace lumora
