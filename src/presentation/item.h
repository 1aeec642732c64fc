// A board tile: its face, its picture (a child Charater), the collider a tap finds, and the
// looks of being shown, selected and matched. The game controller spawns, places and drives
// tiles; board rules never see them. What happens after a match past the tile's own animation
// (the flying picture, the break effect) comes from the board owner through BoardArt.
#pragma once

#include <functional>

#include "board/point.h"
#include "engine/animator.h"
#include "engine/handle.h"
#include "engine/physics2d.h"
#include "engine/routine.h"
#include "engine/sprite_renderer.h"
#include "engine/tween.h"
#include "presentation/charater.h"
#include "presentation/game_pool.h"

namespace lumora {

class Item : public GamePool<Item> {
  public:
    bool IsMoving = false;
    engine::Handle<engine::Animator> FlashAni;
    engine::Handle<lumora::Charater> Charater;
    Point P{0, 0};
    engine::Handle<engine::BoxCollider2D> Collider;
    int Loai = 0;
    // The tile's face, the picture whose colour a match fades out.
    engine::Handle<engine::SpriteRenderer> Face;

    // The name of FlashAni's clip.
    static constexpr const char* kFlashState = "flash";

    // Makes the tile show type `loai`, level and fully visible, ending any wobble or break
    // without its completion (so a break cut short never recycles the tile).
    void InitItem(int loai);
    // Starts the selected wobble, an endless swing between +15 and -15 degrees, and lifts the
    // tile (it grows a little) so the player's own choice stands out from a hint.
    void Select();
    // A hinted tile: the same wobble, not lifted, with its face pulsing a warm glow.
    void ShowHint();
    // Stops the wobble (without completing it), the lift and the glow, and sets the tile level.
    void Deselect();
    // A short sideways shake of the picture: "these two do not join". The tile stays in its
    // cell and keeps catching taps.
    void Shake();
    // Breaks the tile: sparks at its place, the face fades out, a short double swing, then
    // EndBreak. The tile stops catching taps at once.
    void EatItem();
    // The end of a break: sends the picture flying when the board owner wants that, then returns
    // the tile to its pool.
    void EndBreak();
    // Keeps the collider off for the first 0.2 s of a showing, so a tap cannot catch a tile that
    // is still popping in.
    engine::Routine IEEnableCollider();
    // Plays the flash clip from its start (the controller's idle flash sweep).
    void PlayFlash();
    // Slides the tile to `target` (a slide after a match, a shuffle swap), replacing a move it
    // is still making: one tile has one destination. A swap that is cut short this way no longer
    // counts as moving. `done` runs when the move arrives.
    void MoveTo(engine::Vector3 target, float seconds, std::function<void()> done = {});

    static constexpr float kShowSeconds = 0.2f;
    static constexpr float kSwingDegrees = 15.0f;
    static constexpr float kSwingSeconds = 0.2f;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kLiftScale = 1.14f;
    static constexpr float kLiftSeconds = 0.1f;
    static constexpr engine::Color kGlowColor{1.0f, 0.82f, 0.3f, 1.0f};
    static constexpr float kGlowSeconds = 0.45f;
    static constexpr float kShakeSeconds = 0.36f;
    // How far the picture swings either way, in world units (a tile is about 0.7 wide).
    static constexpr float kShakeDistance = 0.09f;

  protected:
    void OnCreate() override;
    void OnEnable() override;

  private:
    // The running wobble, so that selecting again (or breaking) starts from +15 instead of
    // from wherever the wobble has got to.
    engine::TweenId _wobble = engine::kNoTween;
    engine::TweenId _move = engine::kNoTween;
    engine::TweenId _lift = engine::kNoTween;
    engine::TweenId _glow = engine::kNoTween;
    engine::TweenId _shake = engine::kNoTween;
};

}  // namespace lumora
