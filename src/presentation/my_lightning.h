// The lightning drawn along one straight segment of a match's path for a moment. The game
// controller spawns one per segment and calls SetLine; it then flickers (a fresh zigzag every
// frame) and goes back to its pool by itself. The LineRenderer draws the points.
#pragma once

#include "engine/handle.h"
#include "engine/line_renderer.h"
#include "engine/math.h"
#include "presentation/game_pool.h"

namespace lumora {

class MyLightning : public GamePool<MyLightning> {
  public:
    // The renderer on this object; found there at creation when the template leaves it unset.
    engine::Handle<engine::LineRenderer> Line;
    // The points of the current zigzag, the step between them along the segment, and its ends.
    int Num = 5;
    engine::Vector2 Distance, StartPos, EndPos;
    int count = 0;
    // Whether the segment runs across: its zigzag then shakes up and down, else sideways.
    bool _hor = false;

    // World units between the points of the zigzag along the segment.
    static constexpr float kSpacing = 0.087f;
    // How far an inner point may stray across the segment, either way.
    static constexpr float kJitter = 0.15f;
    // A segment whose ends differ by more than this in x counts as running across.
    static constexpr float kHorizontalThreshold = 0.2f;
    static constexpr float kLifetime = 0.2f;

    // Draws the segment from `s` to `e` at once (it shows in the frame of the match) and
    // returns the lightning to its pool kLifetime later. The count is worked out from the
    // segment's length; `Num` is only there for the caller's sake and is not used.
    void SetLine(int Num, engine::Vector2 s, engine::Vector2 e);
    // Returns the lightning to its pool.
    void Remove();

  protected:
    void OnCreate() override;
    void OnUpdate() override;

  private:
    void Redraw();
};

}  // namespace lumora
