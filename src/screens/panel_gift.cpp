/*
 * Reveals and grants the gift on the board's overlay. Each opening starts with the closed gift and
 * no buttons; the video button follows after 0.5 s and close after 2.5 s. The video's callback
 * draws the kind into idGift, shows its object and leaves claim as the one button. Claim and close
 * both run SetReward, then hide the overlay.
 */
#include "screens/panel_gift.h"

#include "ads/game_services_manager.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "play/manager_controller.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/panel_buttons.h"
#include "services/sound_controller.h"
#include "settings/context.h"

namespace lumora {
namespace {

void Show(const engine::Handle<engine::SceneObject>& object, bool on) {
    if (object) object->SetActive(on);
}

void HideOverlay() {
    if (GameBoard* board = GamePage::Board()) board->Hide(nullptr);
}

}  // namespace

void PanelGift::OnStart() {
    BindClick(buttonClose, *this, &PanelGift::OnClickClose);
    BindClick(buttonClaim, *this, &PanelGift::OnClickClaim);
    BindClick(buttonAd, *this, &PanelGift::OnClickDouble);
}

void PanelGift::OnEnable() {
    ShowButton(buttonAd, false);
    ShowButton(buttonClaim, false);
    ShowButton(buttonClose, false);
    Show(objectSearch, false);
    Show(objectSwap, false);
    Show(objectGift, true);
    SoundController::Play(&SoundController::FinishSound);
    StartCoroutine(IEStart());
    _showClose = StartCoroutine(IEShowClose());
}

engine::Routine PanelGift::IEStart() {
    co_await engine::WaitForSeconds(0.5f);
    ShowButton(buttonAd, true);
}

engine::Routine PanelGift::IEShowClose() {
    co_await engine::WaitForSeconds(2.5f);
    ShowButton(buttonClose, true);
}

void PanelGift::OnClickDouble() {
    engine::Handle<PanelGift> self = this;
    Context::PlayVideoAd(
        [self] {
            if (self) self->OnAdComplete();
        },
        "level_gift");
}

void PanelGift::OnAdComplete() {
    // The number picks the object shown below and later the count SetReward raises, so what the
    // player sees and what is granted agree.
    idGift = GetEngine().RulesRandom().Range(0, 2);
    Show(objectSearch, idGift == 0);
    Show(objectSwap, idGift == 1);
    Show(objectGift, false);
    ShowButton(buttonClaim, true);
    ShowButton(buttonAd, false);
    ShowButton(buttonClose, false);
    GameServicesManager::ShowBanner();
    // Stops the timer that would bring the close button back when the video's callback comes
    // within the first 2.5 s.
    StopCoroutine(_showClose);
}

void PanelGift::SetReward() {
    ManagerController* mc = ManagerController::Ins.Get();
    if (mc == nullptr) return;
    // Zero adds a search, anything else a random: with idGift at 1 and a random count of 3, the
    // count becomes 4.
    if (idGift != 0)
        mc->SetNumRandom(mc->NumRandom() + 1);
    else
        mc->SetNumSearch(mc->NumSearch() + 1);
}

void PanelGift::OnClickClaim() {
    SetReward();
    HideOverlay();
}

void PanelGift::OnClickClose() {
    SetReward();
    HideOverlay();
}

}  // namespace lumora
