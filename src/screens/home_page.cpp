#include "screens/home_page.h"

#include "ads/ad_controller.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/tween.h"
#include "promotion/game_delegate.h"
#include "promotion/panel_promotion.h"
#include "screens/daily_gift_record.h"
#include "screens/panel_daily_gift.h"
#include "services/android_share.h"
#include "settings/context.h"
#include "settings/data_manager.h"
#include "settings/store_links.h"

namespace lumora {

void HomePageAnimation::OnCreate() {
    if (_title) pTitle = _title->AnchoredPosition();
}

// Despite the name, this grows the elements into view, each starting a little after the one
// before. The callback hangs on the share element's tween, which ends at 0.4 + 0.3 = 0.7 s, so it
// is called only when that element is set.
void HomePageAnimation::RunAnimationOut(Action callBack) {
    engine::TweenManager& tweens = GetEngine().Tweens();
    auto grow = [&](engine::Handle<engine::RectTransform>& element, float delay) {
        engine::Transform& t = element->GetTransform();
        // Set at once rather than by the tween, so the element stays invisible during its delay.
        t.SetLocalScale({0, 0, 0});
        return tweens.Scale(t, {1, 1, 1}, 0.3f).SetDelay(delay);
    };
    if (_title) grow(_title, 0);
    if (_play) grow(_play, 0.1f);
    if (_continue) grow(_continue, 0.2f);
    if (_rate) grow(_rate, 0.3f);
    if (_more) grow(_more, 0.4f);
    if (_share)
        grow(_share, 0.4f).OnComplete([callBack = std::move(callBack)] {
            if (callBack) callBack();
        });
}

// Plays nothing; the callback runs before this returns.
void HomePageAnimation::RunAnimationIn(Action callBack) {
    if (callBack) callBack();
}

void HomePage::OnStart() {
    _promotionClose =
        GameDelegate::OnPanelPromotionClose.Subscribe([self = engine::Handle<HomePage>(this)] {
            if (self) self->OnPanelPromotionClose();
        });
    if (Ani) Ani->RunAnimationOut(nullptr);
}

void HomePage::OnDestroy() {
    // The subscription is made in OnStart, so a page destroyed before it started has none to
    // remove.
    if (_promotionClose) GameDelegate::OnPanelPromotionClose.Unsubscribe(*_promotionClose);
    _promotionClose.reset();
}

engine::Button* HomePage::PanelCloseButton() const {
    // The daily gift opens only once the popup has closed, so at most one of them is open.
    auto shown = [](const engine::Handle<engine::Button>& button) {
        return button && button->Object().ActiveInHierarchy() ? button.Get() : nullptr;
    };
    if (panelDailyLogin && panelDailyLogin->ActiveInHierarchy())
        if (const PanelDailyGift* gift = panelDailyLogin->GetComponent<PanelDailyGift>())
            return shown(gift->buttonClose);
    if (panelPromotion && panelPromotion->ActiveInHierarchy())
        if (const PanelPromotion* popup = panelPromotion->GetComponent<PanelPromotion>())
            return shown(popup->buttonClose);
    return nullptr;
}

void HomePage::OnPanelPromotionClose() {
    CheckDailyGift();
}

engine::Routine HomePage::IEShowBanner() {
    co_await engine::WaitForSecondsRealtime(0.3f);
    if (DataManager::IsFirstTimePlay()) {
        // No panel on the very first visit.
        engine::Log::Info("First Time Play");
        AdController::Instance(GetEngine()).ShowBanner();
        DataManager::SetIsFirstTimePlay(false);
        co_return;
    }
    co_await engine::WaitForSeconds(0.5f);
    co_await engine::WaitForSeconds(0.2f);
    // A Play or Continue tapped in the meantime has the page on its way out: whatever opened
    // now would go with it, unseen.
    if (Leaving()) co_return;
    // A daily gift left open when the app closed comes back before any chance is drawn.
    if (DailyGiftRecord::OpenOffer(GetEngine().Prefs()))
        CheckDailyGift();
    else
        OfferPanel();
}

void HomePage::OfferPanel() {
    // The looks stream: an offer must never change the boards a seed deals.
    engine::Random& random = GetEngine().LooksRandom();
    // Two separate draws: the first decides whether to offer anything, the second what. With a
    // start share of 0.5 and a cross share of 0.4, draws of 0.3 and 0.7 check the gift, 0.3 and
    // 0.2 open the promotion, and a first draw of 0.5 offers nothing.
    if (random.Value() >= DataManager::PercentShowStart()) return;
    if (random.Value() > DataManager::PercentShowCross())
        CheckDailyGift();
    else if (panelPromotion)
        panelPromotion->SetActive(true);
}

void HomePage::ShowPage() {
    PagePase::ShowPage();
    if (Ani) Ani->RunAnimationOut(nullptr);
}

void HomePage::OnButtonMoregameClick() {
    OpenStoreAddress(StoreLinks::Current().Developer);
}

void HomePage::OnButtonShareClick() {
    if (!AndroidShare::CanShare()) return;
    AndroidShare::ShareText(kShareSubject, kShareTitle, StoreLinks::Current().AppPage());
}

void HomePage::CheckDailyGift() {
    if (Leaving() || !panelDailyLogin) return;
    engine::PrefsStore& prefs = GetEngine().Prefs();
    const DateTime now = DateTime::Now();
    if (!DailyGiftRecord::Due(prefs, now)) return;
    panelDailyLogin->SetActive(true);
    DailyGiftRecord::Shown(prefs, now);
}

void HomePage::OnEnable() {
    // The game context starts once per run. On that first visit the continue button shows only
    // for a saved game; on later visits it always shows.
    bool showContinue = true;
    if (!Context::isInit) {
        Context::Init();
        AdController::Instance(GetEngine()).StartFirstLoads();
        showContinue = false;
    }
    engine::PrefsStore& prefs = GetEngine().Prefs();
    if (!prefs.GetString("matrix", "").empty() || prefs.GetInt("curLevel", 0) >= 1)
        showContinue = true;
    if (buttonContinue) buttonContinue->SetActive(showContinue);
    StartCoroutine(IEShowBanner());
}

}  // namespace lumora
