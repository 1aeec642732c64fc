#include "presentation/charater.h"

#include "engine/engine.h"
#include "engine/tween.h"
#include "presentation/board_art.h"

namespace lumora {

void Charater::OnCreate() {
    (void)&_statics;  // keeps the statics reset linked in
    if (!Render) Render = Object().GetComponent<engine::SpriteRenderer>();
}

void Charater::Show(const std::vector<std::shared_ptr<const engine::Sprite>>& frames) {
    if (!Render) return;
    Render->SetSprite(frames.empty() ? nullptr : frames.front());
}

void Charater::InitCharater(int loai) {
    State = CharaterStates::None;
    SprIndex = 0;
    const BoardArt* board = BoardArt::For(GetEngine());
    const CharaterSprites* art = board != nullptr ? board->ArtFor(loai) : nullptr;
    CharSprites = art != nullptr ? *art : CharaterSprites{};
    Show(CharSprites.LiecMat);
}

void Charater::LiecMat() {
    MaxTime = 0.2f;
    SprIndex = 0;
    State = CharaterStates::Liec;
}

void Charater::Bay(const CharaterSprites& sprite) {
    // A flight is looks only: the rules stream is left alone, so the deal does not depend on
    // how many pictures flew. Drawn in this order (side, then height) so a seed always sends a
    // picture the same way.
    engine::Random& random = GetEngine().LooksRandom();
    const float x = random.Range(0, 2) == 0 ? 8.0f : -8.0f;
    const float y = static_cast<float>(random.Range(-5, 5));
    BayTo(sprite, {x, y});
}

void Charater::BayTo(const CharaterSprites& sprite, engine::Vector2 target) {
    CharSprites = sprite;
    Show(CharSprites.Bay);
    MaxTime = 0.1f;
    SprIndex = 0;
    State = CharaterStates::Bay;

    engine::Transform& transform = GetTransform();
    // A picture taken back mid-flight (the board cleared) may still have its old flight; left
    // running, that one's arrival would recycle this flight.
    GetEngine().Tweens().KillTweens(&transform);
    transform.SetLocalScale(target.x < 0 ? LeftScale : RightScale);
    // A constant speed: a picture leaving from the board's edge arrives sooner than one from
    // the far side.
    const float seconds = engine::Vector2::Distance(transform.Position().XY(), target) / kFlySpeed;
    engine::Handle<Charater> self = this;
    GetEngine()
        .Tweens()
        .Move(transform, engine::Vector3{target.x, target.y, 0}, seconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            if (self) self->Recycle();
        });
}

}  // namespace lumora
