#include "presentation/item.h"

#include <cmath>
#include <memory>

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
    if (Charater) {
        tweens.Kill(_shake);
        const engine::Vector3 at = Charater->GetTransform().LocalPosition();
        Charater->GetTransform().SetLocalPosition({0, at.y, at.z});
        Charater->InitCharater(loai);
    }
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
    tweens.Kill(_lift);
    _lift = tweens.Scale(GetTransform(), engine::Vector3::One() * kLiftScale, kLiftSeconds).Id();
}

void Item::ShowHint() {
    Select();
    engine::TweenManager& tweens = GetEngine().Tweens();
    tweens.Kill(_lift);
    _lift = engine::kNoTween;
    GetTransform().SetLocalScale(engine::Vector3::One());
    if (!Face) return;
    tweens.Kill(_glow);
    Face->SetColor(engine::Color::White());
    _glow = tweens.Color(*Face, kGlowColor, kGlowSeconds)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetEase(engine::Ease::OutSine)
                .Id();
}

void Item::Deselect() {
    if (Charater) Charater->State = CharaterStates::None;
    // Only the wobble stops. A hinted or selected tile may be sliding or swapping at the same
    // time; killing every tween of its transform would leave it stranded between two cells,
    // drawn and touchable away from the cell the board holds it in, and still marked moving.
    engine::TweenManager& tweens = GetEngine().Tweens();
    tweens.Kill(_wobble);
    _wobble = engine::kNoTween;
    GetTransform().SetLocalEulerAngles({0, 0, 0});
    if (tweens.IsRunning(_lift) || GetTransform().LocalScale().x > 1.0f) {
        tweens.Kill(_lift);
        _lift = tweens.Scale(GetTransform(), engine::Vector3::One(), kLiftSeconds).Id();
    }
    if (tweens.IsRunning(_glow)) {
        tweens.Kill(_glow);
        if (Face) Face->SetColor(engine::Color::White());
    }
    _glow = engine::kNoTween;
}

void Item::Shake() {
    if (!Charater) return;
    engine::TweenManager& tweens = GetEngine().Tweens();
    engine::Transform& picture = Charater->GetTransform();
    if (tweens.IsRunning(_shake)) tweens.Kill(_shake);
    // The picture rests at the middle of its tile; a shake cut short restarts from there.
    const engine::Vector3 rest = {0, picture.LocalPosition().y, picture.LocalPosition().z};
    // Three swings either way, dying out, and back to the middle of the tile at the end.
    engine::Handle<lumora::Charater> target = Charater;
    auto place = [target, rest](float t) {
        if (!target) return;
        const float swing = std::sin(t * 6.0f * 3.14159265f) * (1.0f - t) * kShakeDistance;
        target->GetTransform().SetLocalPosition({rest.x + swing, rest.y, rest.z});
    };
    auto progress = std::make_shared<float>(0.0f);
    _shake = tweens
                 .Float(
                     &picture, Charater->Life(), [progress] { return *progress; },
                     [progress, place](float t) {
                         *progress = t;
                         place(t);
                     },
                     1.0f, kShakeSeconds)
                 .SetEase(engine::Ease::Linear)
                 .Id();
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
