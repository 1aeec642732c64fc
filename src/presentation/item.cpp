#include "presentation/item.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/particle_burst.h"
#include "engine/tween.h"
#include "presentation/board_art.h"
#include "presentation/break_effect.h"

namespace lumora {

void Item::OnCreate() {
    // A template may leave the wiring to the tile; it finds its parts on its own object.
    engine::SceneObject& self = Object();
    if (!Face) Face = self.GetComponent<engine::SpriteRenderer>();
    if (!Collider) Collider = self.GetComponent<engine::BoxCollider2D>();
    if (!FlashAni) FlashAni = self.GetComponent<engine::Animator>();
    if (!Charater) {
        for (engine::SceneObject* child : self.Children())
            if (auto* picture = child->GetComponentInChildren<lumora::Charater>()) {
                Charater = picture;
                break;
            }
    }
}

void Item::OnEnable() {
    if (Collider) Collider->SetEnabled(true);
    GetEngine().Tweens().Scale(GetTransform(), engine::Vector3::One(), kShowSeconds);
    StartCoroutine(IEEnableCollider());
}

engine::Routine Item::IEEnableCollider() {
    if (Collider) Collider->SetEnabled(false);
    co_await engine::WaitForSeconds(kShowSeconds);
    if (Collider) Collider->SetEnabled(true);
}

void Item::InitItem(int loai) {
    engine::TweenManager& tweens = GetEngine().Tweens();
    tweens.KillTweens(&GetTransform());
    // A swap killed above can no longer clear the moving flag; a tile starting on a new board
    // is not moving.
    IsMoving = false;
    GetTransform().SetLocalEulerAngles({0, 0, 0});
    Loai = loai;
    if (Charater) Charater->InitCharater(loai);
    // A break fades the face out and nothing else brings it back, so a tile reused from the
    // pool is made opaque here; a fade still running is stopped first or it would finish the
    // job afterwards.
    if (Face) {
        tweens.KillTweens(Face.Get());
        Face->SetColor(engine::Color::White());
    }
}

void Item::Select() {
    engine::TweenManager& tweens = GetEngine().Tweens();
    tweens.Kill(_wobble);
    GetTransform().SetLocalEulerAngles({0, 0, kSwingDegrees});
    _wobble = tweens.Rotate(GetTransform(), {0, 0, -kSwingDegrees}, kSwingSeconds)
                  .SetLoops(-1, engine::LoopType::Yoyo)
                  .SetEase(engine::Ease::OutSine)
                  .Id();
    if (Charater) Charater->LiecMat();
}

void Item::Deselect() {
    if (Charater) Charater->State = CharaterStates::None;
    // Only the wobble stops. A hinted or selected tile may be sliding or swapping at the same
    // time; killing every tween of its transform would leave it stranded between two cells,
    // drawn and touchable away from the cell the board holds it in, and still marked moving.
    GetEngine().Tweens().Kill(_wobble);
    _wobble = engine::kNoTween;
    GetTransform().SetLocalEulerAngles({0, 0, 0});
}

void Item::MoveTo(engine::Vector3 target, float seconds, std::function<void()> done) {
    engine::TweenManager& tweens = GetEngine().Tweens();
    if (tweens.IsRunning(_move)) IsMoving = false;
    tweens.Kill(_move);
    engine::TweenRef move = tweens.Move(GetTransform(), target, seconds);
    if (done) move.OnComplete(std::move(done));
    _move = move.Id();
}

void Item::EatItem() {
    engine::TweenManager& tweens = GetEngine().Tweens();
    const engine::Vector3 position = GetTransform().Position();
    if (const BoardArt* art = BoardArt::For(GetEngine())) {
        BreakEffect& sparks =
            GamePool<BreakEffect>::Spawn(GetEngine(), art->BreakTemplate(), position);
        // A fresh clone is switched on (and bursts) before the pool places it, so its first
        // sparks leave from the template's spot; bursting again starts them here.
        if (auto* burst = sparks.Object().GetComponent<engine::ParticleBurst>()) burst->Play();
    } else {
        engine::Log::Warning("Item: no board art registered, breaking without sparks");
    }
    if (Collider) Collider->SetEnabled(false);
    if (Face) tweens.Color(*Face, engine::Color::Clear(), kFadeSeconds);

    // A selected tile's wobble would keep writing before the swing, which would then start from
    // wherever the wobble had got to instead of from +15.
    tweens.Kill(_wobble);
    GetTransform().SetLocalEulerAngles({0, 0, kSwingDegrees});
    // Two yoyo cycles: over to -15 and back to +15, then the tile is done.
    engine::Handle<Item> self = this;
    tweens.Rotate(GetTransform(), {0, 0, -kSwingDegrees}, kSwingSeconds)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnComplete([self] {
            if (self) self->EndBreak();
        });
}

void Item::EndBreak() {
    const BoardArt* art = BoardArt::For(GetEngine());
    if (art != nullptr && art->ShowBirdFly() && Charater) {
        lumora::Charater& flying = GamePool<lumora::Charater>::Spawn(
            GetEngine(), art->FlyingTemplate(), GetTransform().Position());
        flying.Bay(Charater->CharSprites);
    }
    Recycle();
}

void Item::PlayFlash() {
    if (FlashAni) FlashAni->Play(kFlashState);
}

}  // namespace lumora
