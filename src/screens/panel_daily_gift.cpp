#include "screens/panel_daily_gift.h"

#include "engine/button.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "play/manager_controller.h"
#include "services/sound_controller.h"
#include "settings/context.h"

namespace lumora {
namespace {

void Show(const engine::Handle<engine::Button>& button, bool on) {
    if (button) button->Object().SetActive(on);
}

}  // namespace

void PanelDailyGift::OnStart() {
    engine::Handle<PanelDailyGift> self = this;
    auto bind = [&](engine::Handle<engine::Button>& button, void (PanelDailyGift::*handler)()) {
        if (button)
            button->AddListener([self, handler] {
                if (self) ((*self).*handler)();
            });
    };
    bind(buttonClose, &PanelDailyGift::OnClickClose);
    bind(buttonClaim, &PanelDailyGift::OnClickClaim);
    bind(buttonDouble, &PanelDailyGift::OnClickDouble);
}

void PanelDailyGift::OnEnable() {
    isDouble = false;
    _granted = false;
    Show(buttonDouble, false);
    Show(buttonClaim, false);
    Show(buttonClose, false);
    if (textNumberSwap) textNumberSwap->SetText("1");
    SoundController::Play(&SoundController::FinishSound);
    StartCoroutine(IEStart());
    _showClose = StartCoroutine(IEShowClose());
}

engine::Routine PanelDailyGift::IEStart() {
    co_await engine::WaitForSeconds(0.5f);
    Show(buttonDouble, true);
}

engine::Routine PanelDailyGift::IEShowClose() {
    co_await engine::WaitForSeconds(2.5f);
    Show(buttonClose, true);
}

void PanelDailyGift::OnClickDouble() {
    engine::Handle<PanelDailyGift> self = this;
    Context::PlayVideoAd(
        [self] {
            // The panel may have been closed, and its gift granted, while the video played.
            if (self && self->Object().ActiveInHierarchy() && !self->_granted) self->OnDouble();
        },
        "double_daily_reward");
}

void PanelDailyGift::OnDouble() {
    isDouble = true;
    Show(buttonClaim, true);
    if (textNumberSwap) textNumberSwap->SetText("2");
    Show(buttonDouble, false);
    Show(buttonClose, false);
    StopCoroutine(_showClose);
}

void PanelDailyGift::OnClickClaim() {
    Leave();
}

void PanelDailyGift::OnClickClose() {
    Leave();
}

void PanelDailyGift::Leave() {
    Object().SetActive(false);
    SetReward();
}

void PanelDailyGift::SetReward() {
    if (_granted) return;
    ManagerController* mc = ManagerController::Ins.Get();
    if (mc == nullptr) {
        engine::Log::Error("Daily gift with no game controller: nothing granted");
        return;
    }
    _granted = true;
    const int shuffles = isDouble ? 2 : 1;
    engine::Log::Info(engine::Str("Daily gift: ", shuffles, " shuffle", shuffles > 1 ? "s" : ""));
    mc->BankShuffles(shuffles);
}

}  // namespace lumora
