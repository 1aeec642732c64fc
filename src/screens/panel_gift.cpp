/*
 * Runs one opening of the level gift inside the board overlay. Enabling shows the closed gift and
 * starts the timers for the video and close buttons. A finished video draws the kind of gift,
 * reveals it and pays it at once. Claim and Close also go through SetReward, where _granted stops
 * a second payment, and then ask the board to hide the overlay.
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
    _granted = false;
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
            // The gift may have been closed, and granted, while the video played.
            if (self && self->Object().ActiveInHierarchy() && !self->_granted) self->OnAdComplete();
        },
        "level_gift");
}

void PanelGift::OnAdComplete() {
    // Drawn before SetReward below, which pays by idGift. The value outlasts this opening: after a
    // 1 here, closing the next gift without a video grants a shuffle.
    idGift = GetEngine().RulesRandom().Range(0, 2);
    Show(objectSearch, idGift == 0);
    Show(objectSwap, idGift == 1);
    Show(objectGift, false);
    ShowButton(buttonClaim, true);
    ShowButton(buttonAd, false);
    ShowButton(buttonClose, false);
    GameServicesManager::ShowBanner();
    // Otherwise a video that ends within 2.5 s of the opening would be followed by the close
    // button coming back.
    StopCoroutine(_showClose);
    // The watched video is paid now: a close or a pause before Claim must not take it back.
    SetReward();
}

void PanelGift::SetReward() {
    if (_granted) return;
    ManagerController* mc = ManagerController::Ins.Get();
    if (mc == nullptr) return;
    _granted = true;
    // The arguments are hints, then shuffles: idGift 0 gives (1, 0) and idGift 1 gives (0, 1).
    mc->KeepLevelGift(idGift != 0 ? 0 : 1, idGift != 0 ? 1 : 0);
}

void PanelGift::OnClickClaim() {
    // After a video this returns at _granted, so the tap only hides the overlay.
    SetReward();
    HideOverlay();
}

void PanelGift::OnClickClose() {
    SetReward();
    HideOverlay();
}

}  // namespace lumora
