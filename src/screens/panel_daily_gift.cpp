/*
 * Runs one opening of the daily gift, from the panel coming on to the grant. Enabling resets the
 * offer, hides the three buttons and starts two timers, which show the video button after 0.5 s
 * and the close button after 2.5 s. The end of the video, Claim and Close all lead to SetReward,
 * where _granted lets one grant through for each opening. That is why Claim after a video finds
 * the gift paid and only closes.
 */
#include "screens/panel_daily_gift.h"

#include "engine/button.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "play/manager_controller.h"
#include "screens/daily_gift_record.h"
#include "screens/panel_buttons.h"
#include "services/sound_controller.h"
#include "settings/context.h"

namespace lumora {

// BindClick adds a listener at each call, so binding in OnEnable would make a click on a reopened
// panel run its handler more than once.
void PanelDailyGift::OnStart() {
    BindClick(buttonClose, *this, &PanelDailyGift::OnClickClose);
    BindClick(buttonClaim, *this, &PanelDailyGift::OnClickClaim);
    BindClick(buttonDouble, *this, &PanelDailyGift::OnClickDouble);
}

void PanelDailyGift::OnEnable() {
    isDouble = false;
    _granted = false;
    ShowButton(buttonDouble, false);
    ShowButton(buttonClaim, false);
    ShowButton(buttonClose, false);
    if (textNumberSwap) textNumberSwap->SetText("1");
    SoundController::Play(&SoundController::FinishSound);
    StartCoroutine(IEStart());
    _showClose = StartCoroutine(IEShowClose());
}

engine::Routine PanelDailyGift::IEStart() {
    co_await engine::WaitForSeconds(0.5f);
    ShowButton(buttonDouble, true);
}

engine::Routine PanelDailyGift::IEShowClose() {
    co_await engine::WaitForSeconds(2.5f);
    ShowButton(buttonClose, true);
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
    ShowButton(buttonClaim, true);
    if (textNumberSwap) textNumberSwap->SetText("2");
    ShowButton(buttonDouble, false);
    ShowButton(buttonClose, false);
    // A video that ends before the 2.5 s are up leaves this timer pending, and it would bring the
    // close button back beside Claim.
    StopCoroutine(_showClose);
    // The watched video is paid now: a close or a pause before Claim must not take it back.
    SetReward();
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
    // Set only after the controller is found, so an attempt without one leaves the offer open to a
    // later call.
    _granted = true;
    const int shuffles = isDouble ? 2 : 1;
    engine::Log::Info(engine::Str("Daily gift: ", shuffles, " shuffle", shuffles > 1 ? "s" : ""));
    // The day's gift is taken in the same flush that banks it.
    DailyGiftRecord::Taken(GetEngine().Prefs(), DateTime::Now());
    mc->BankShuffles(shuffles);
}

}  // namespace lumora
