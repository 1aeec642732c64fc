// A tile type's picture: the child of a board tile that shows it, and the same component on the
// picture that flies off the board after a match. The tile (Item) drives it; which sprites a
// type has comes from the board owner through BoardArt. Drawing is the SpriteRenderer's job.
#pragma once

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/sprite_renderer.h"
#include "engine/statics.h"
#include "presentation/charater_sprites.h"
#include "presentation/game_pool.h"

namespace lumora {

enum class CharaterStates { Bay = 0, Liec = 1, None = 2 };

class Charater : public GamePool<Charater> {
  public:
    CharaterStates State = CharaterStates::None;
    CharaterSprites CharSprites;
    // The renderer on this object; found there at creation when the template leaves it unset.
    engine::Handle<engine::SpriteRenderer> Render;
    // Frame timing of the picture's animation. Nothing advances it: only the first frame of a
    // list is ever shown, so these only record which look the picture is in.
    float CountTime = 0;
    static inline float MaxTime = 0.02f;
    int SprIndex = 0;
    static inline engine::Vector3 LeftScale{-1, 1, 1};
    static inline engine::Vector3 RightScale{1, 1, 1};
    engine::Vector2 _nextPos;

    // Shows tile type `loai` as it sits on the board. A type the board owner has no art for
    // (or no owner registered) shows nothing.
    void InitCharater(int loai);
    // Marks the picture as glanced at (its tile is selected); the look does not change.
    void LiecMat();
    // Shows the flight picture of `sprite` and sends this object flying from where it is to
    // either side of the screen at a random height, facing its way; it goes back to its pool
    // when it arrives.
    void Bay(const CharaterSprites& sprite);
    // As Bay, towards a chosen world point instead of a random one.
    void BayTo(const CharaterSprites& sprite, engine::Vector2 target);

    // The world units per second a flying picture covers.
    static constexpr float kFlySpeed = 5.0f;

  protected:
    void OnCreate() override;

  private:
    void Show(const std::vector<std::shared_ptr<const engine::Sprite>>& frames);

    static void ResetStatics() { MaxTime = 0.02f; }
    inline static engine::Statics::Registrar _statics{&ResetStatics};
};

}  // namespace lumora
