/*
 * Keeps one popup object in a static handle and refills it for each new message. Init comes first:
 * it clones the template when the handle is empty and switches the object on, which is what leads
 * to OnEnable and its fade. A Show method must follow, because Init leaves texts, buttons and
 * callbacks as they were. The three named variants all end in ShowPopup and differ only in which
 * of the no and close buttons they ask for. The callbacks live in inherited members.
 */
#include "screens/confirm_popup.h"

#include <utility>

#include "engine/button.h"
#include "engine/canvas_group.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/statics.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "settings/engine_binding.h"

namespace lumora {
namespace {

// The handle is static and would outlast the run that filled it, so its reset is registered during
// static initialisation.
const engine::Statics::Registrar kRegistrar{&ConfirmPopup::ResetStatics};

constexpr float kFadeFrom = 0.25f;

// How far apart the yes and no buttons stand when both show, in canvas units.
constexpr float kButtonSpread = 190;

// An unset handle is skipped, so a template may leave a button out.
void SetShown(const engine::Handle<engine::Button>& button, bool on) {
    if (button) button->Object().SetActive(on);
}

// Changes x alone; y stays where the template placed the button.
void SetButtonX(const engine::Handle<engine::Button>& button, float x) {
    if (!button) return;
    if (auto* rect = button->Object().GetComponent<engine::RectTransform>()) {
        const engine::Vector2 at = rect->AnchoredPosition();
        rect->SetAnchoredPosition({x, at.y});
    }
}

}  // namespace

void ConfirmPopup::ResetStatics() {
    _instance.Reset();
}

ConfirmPopup* ConfirmPopup::Init(engine::Engine& engine) {
    if (!_instance) {
        const engine::Template<engine::SceneObject> made = engine.GetResources().LoadTemplate(path);
        if (!made) {
            engine::Log::Error(std::string("ConfirmPopup: no template at ") + path);
            return nullptr;
        }
        engine::SceneObject& clone = made.Instantiate(engine);
        // The handle doubles as the check: a clone without the component leaves it empty, so the
        // useless clone is destroyed and the next Init tries the template again.
        _instance = clone.GetComponent<ConfirmPopup>();
        if (!_instance) {
            engine::Log::Error(std::string("ConfirmPopup: the template at ") + path +
                               " has no ConfirmPopup");
            engine.Destroy(clone);
            return nullptr;
        }
    }
    // Runs for a reused popup as well as a new clone, since an earlier use may have left the
    // object switched off.
    _instance->Object().SetActive(true);
    return _instance.Get();
}

ConfirmPopup* ConfirmPopup::Init() {
    engine::Engine* engine = EngineBinding::Bound();
    if (engine == nullptr) {
        engine::Log::Error("ConfirmPopup with no engine bound: no popup");
        return nullptr;
    }
    return Init(*engine);
}

void ConfirmPopup::OnEnable() {
    BasePopup::OnEnable();
    if (!canvasGroup) return;
    auto& tweens = GetEngine().Tweens();
    // A fade left from an earlier opening would otherwise drive the same alpha as the new one.
    tweens.KillTweens(canvasGroup.Get());
    // Never from fully transparent: a group at alpha 0 lets taps through, and the popup takes
    // them from the moment it shows.
    canvasGroup->SetAlpha(kFadeFrom);
    // Goes from 0.25 to 1 in 0.2 s. SetUpdate(true) makes the tween ignore the time scale, so the
    // popup also appears while play is paused.
    tweens.Fade(*canvasGroup, 1, 0.2f).SetUpdate(true);
}

void ConfirmPopup::ShowPopup(const std::string& title, const std::string& message,
                             Action callBackYes, Action callBackNo, const std::string& stringYes,
                             const std::string& stringNo, Action callBackClose, bool isShowClose,
                             bool isShowNo) {
    // The instance is shared, so each call sets all three buttons again; a button hidden by the
    // previous message would otherwise stay hidden.
    SetShown(buttonYes, true);
    SetShown(buttonNo, isShowNo);
    SetShown(buttonClose, isShowClose);
    // One button stands in the middle, two side by side.
    SetButtonX(buttonYes, isShowNo ? -kButtonSpread : 0);
    // Set even when the no button is hidden. With both showing, yes stands at -190 and no at 190;
    // alone, yes stands at 0.
    SetButtonX(buttonNo, kButtonSpread);
    // A null callback overwrites too, so an action from an earlier message cannot run for this
    // one.
    this->callBackClose = std::move(callBackClose);
    this->callBackYes = std::move(callBackYes);
    this->callBackNo = std::move(callBackNo);
    // Title and message have no fallback: an empty string blanks the text.
    if (textTitle) textTitle->SetText(title);
    if (textMessage) textMessage->SetText(message);
    if (textYes) textYes->SetText(stringYes.empty() ? "Yes" : stringYes);
    if (textNo) textNo->SetText(stringNo.empty() ? "No" : stringNo);
}

void ConfirmPopup::ShowPopupYesNoWithClose(const std::string& title, const std::string& message,
                                           Action callBackYes, Action callBackNo,
                                           const std::string& stringYes,
                                           const std::string& stringNo, Action callBackClose) {
    // The two flags are close, then no, the reverse of the order in which the callbacks are
    // passed.
    ShowPopup(title, message, std::move(callBackYes), std::move(callBackNo), stringYes, stringNo,
              std::move(callBackClose), true, true);
}

void ConfirmPopup::ShowPopupConfirmWithClose(const std::string& title, const std::string& message,
                                             Action callBackYes, Action callBackNo,
                                             const std::string& stringYes,
                                             const std::string& stringNo, Action callBackClose) {
    ShowPopup(title, message, std::move(callBackYes), std::move(callBackNo), stringYes, stringNo,
              std::move(callBackClose), true, false);
}

void ConfirmPopup::ShowConfirmBox(const std::string& title, const std::string& message,
                                  Action callBackYes, Action callBackNo,
                                  const std::string& stringYes, const std::string& stringNo,
                                  Action callBackClose) {
    // The no and close callbacks are still stored although neither button shows.
    ShowPopup(title, message, std::move(callBackYes), std::move(callBackNo), stringYes, stringNo,
              std::move(callBackClose), false, false);
}

}  // namespace lumora
