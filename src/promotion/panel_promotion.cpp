#include "promotion/panel_promotion.h"

#include <algorithm>

#include "engine/canvas_group.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "promotion/game_delegate.h"
#include "promotion/get_app_promotion.h"
#include "promotion/promotion_cache.h"

namespace lumora {

PanelPromotion::PanelPromotion()
    : PromotionView({&AppPromotionData::fullImage, promotion::kPictureFolder, "", false,
                     "SHOW_POPUP", "CLICK_POPUP", /*checksSource=*/true}) {}

void PanelPromotion::Close() {
    Object().SetActive(false);
    GameDelegate::OnPanelPromotionClose.Raise();
}

void PanelPromotion::OnEnable() {
    if (_leftUnseen) {
        _leftUnseen = false;
        Object().SetActive(false);
        return;
    }
    _tried.clear();
    _seen = false;
    SetVisible(false);
    if (!SetUpNextRecord()) {
        engine::Log::Info("Promotion popup: no app to show; not opened");
        Close();
    }
}

void PanelPromotion::OnDisable() {
    // Still switched on itself: the page went, not the popup.
    _leftUnseen = !_seen && Object().ActiveSelf();
}

bool PanelPromotion::SetUpNextRecord() {
    const std::vector<AppPromotionData>& list = GetAppPromotion::Instance(GetEngine()).listAppData;
    // The weighted list is made at each opening from the catalogue as it stands: the popup is
    // built before the remote configuration has filled the catalogue.
    listAppID.clear();
    std::vector<int> others;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const AppPromotionData& r = list[i];
        if (!Shows(r) || std::find(_tried.begin(), _tried.end(), r.id) != _tried.end()) continue;
        others.push_back(static_cast<int>(i));
        for (int n = 0, count = std::min(r.score, kMostScoreCounted); n < count; ++n)
            listAppID.push_back(static_cast<int>(i));
    }
    if (others.empty()) return false;
    // Records without a score are never the first pick, but one of them is better than an
    // empty popup.
    const std::vector<int>& from = listAppID.empty() ? others : listAppID;
    const int size = static_cast<int>(from.size());
    currentDataIndex = from[static_cast<std::size_t>(GetEngine().LooksRandom().Range(0, size))];
    const AppPromotionData& record = list[static_cast<std::size_t>(currentDataIndex)];
    _tried.push_back(record.id);
    SetupData(record);
    timeOutApp = kRotationSeconds;
    return true;
}

void PanelPromotion::OnPictureShown() {
    _seen = true;
    SetVisible(true);
}

void PanelPromotion::OnPictureMissing() {
    // On screen already, the popup keeps the picture it has.
    if (_seen) return;
    if (SetUpNextRecord()) return;
    engine::Log::Info("Promotion popup: no picture to show; not opened");
    Close();
}

void PanelPromotion::SetVisible(bool on) {
    if (!canvasGroup) return;
    canvasGroup->SetAlpha(on ? 1 : 0);
    canvasGroup->SetBlocksRaycasts(on);
}

}  // namespace lumora
