/*
 * Both directions kill the tweens on the canvas group before starting their own fade, so the
 * latest call wins and a page without a group just switches on or off.
 */
#include "screens/page_pase.h"

#include "engine/engine.h"
#include "engine/tween.h"

namespace lumora {

void PagePase::ShowPage() {
    auto& tweens = GetEngine().Tweens();
    if (Canvas) tweens.KillTweens(Canvas.Get());
    _leaving = false;
    Object().SetActive(true);
    if (!Canvas) return;
    TakeInput(true);
    Canvas->SetAlpha(0);
    tweens.Fade(*Canvas, 1, 0.3f);
}

void PagePase::HidePage() {
    _leaving = true;
    if (!Canvas) {
        Object().SetActive(false);
        return;
    }
    TakeInput(false);
    auto& tweens = GetEngine().Tweens();
    tweens.KillTweens(Canvas.Get());
    // The completion holds a handle, so it does nothing if the page object is gone by the end of
    // the fade.
    engine::Handle<engine::SceneObject> self = &Object();
    tweens.Fade(*Canvas, 0, 0.3f).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void PagePase::TakeInput(bool on) {
    if (Canvas) Canvas->SetInteractable(on);
}

}  // namespace lumora
