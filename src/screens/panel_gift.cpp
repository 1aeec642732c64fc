#include "screens/panel_gift.h"

#include "ads/game_services_manager.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "play/manager_controller.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "services/sound_controller.h"
#include "settings/context.h"

namespace lumora {
namespace {

void Show(const engine::Handle<engine::Button>& button, bool on) {
    if (button) button->Object().SetActive(on);
}

void Show(const engine::Handle<engine::SceneObject>& object, bool on) {
    if (object) object->SetActive(on);
}

void HideOverlay() {
    if (GameBoard* board = GamePage::Board()) board->Hide(nullptr);
}

}  // namespace

void PanelGift::OnStart() {
    engine::Handle<PanelGift> self = this;
    auto bind = [&](engine::Handle<engine::Button>& button, void (PanelGift::*handler)()) {
        if (button)
            button->AddListener([self, handler] {
                if (self) ((*self).*handler)();
            });
    };
    bind(buttonClose, &PanelGift::OnClickClose);
    bind(buttonClaim, &PanelGift::OnClickClaim);
    bind(buttonAd, &PanelGift::OnClickDouble);
}

void PanelGift::OnEnable() {
    Show(buttonAd, false);
    Show(buttonClaim, false);
    Show(buttonClose, false);
    Show(objectSearch, false);
    Show(objectSwap, false);
    Show(objectGift, true);
    SoundController::Play(&SoundController::FinishSound);
    StartCoroutine(IEStart());
    _showClose = StartCoroutine(IEShowClose());
}

engine::Routine PanelGift::IEStart() {
    co_await engine::WaitForSeconds(0.5f);
    Show(buttonAd, true);
}

engine::Routine PanelGift::IEShowClose() {
    co_await engine::WaitForSeconds(2.5f);
    Show(buttonClose, true);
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
    idGift = GetEngine().RulesRandom().Range(0, 2);
    Show(objectSearch, idGift == 0);
    Show(objectSwap, idGift == 1);
    Show(objectGift, false);
    Show(buttonClaim, true);
    Show(buttonAd, false);
    Show(buttonClose, false);
    GameServicesManager::ShowBanner();
    StopCoroutine(_showClose);
}

void PanelGift::SetReward() {
    ManagerController* mc = ManagerController::Ins.Get();
    if (mc == nullptr) return;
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
