#include "presentation/my_lightning.h"

#include <cmath>
#include <cstddef>

#include "engine/engine.h"

namespace lumora {

void MyLightning::OnCreate() {
    if (!Line) Line = Object().GetComponent<engine::LineRenderer>();
}

void MyLightning::SetLine(int /*Num*/, engine::Vector2 s, engine::Vector2 e) {
    _hor = std::fabs(s.x - e.x) > kHorizontalThreshold;
    StartPos = s;
    EndPos = e;
    Redraw();
    Invoke(&MyLightning::Remove, kLifetime);
}

void MyLightning::OnUpdate() {
    Redraw();
}

void MyLightning::Remove() {
    Recycle();
}

void MyLightning::Redraw() {
    const engine::Vector2 span = EndPos - StartPos;
    Num = static_cast<int>(span.Magnitude() / kSpacing);
    count = 0;
    if (!Line) return;
    engine::LineRenderer& line = *Line;
    if (Num < 2) {
        // Too short for a zigzag: a plain stroke between the ends.
        Distance = span;
        line.SetPositionCount(2);
        line.SetPosition(0, StartPos);
        line.SetPosition(1, EndPos);
        return;
    }
    Distance = span / static_cast<float>(Num);
    // Redrawn every frame while the bolt shows: a draw from the rules stream here would make
    // the next deal depend on the frame rate.
    engine::Random& random = GetEngine().LooksRandom();
    const auto last = static_cast<std::size_t>(Num - 1);
    line.SetPositionCount(last + 1);
    line.SetPosition(0, StartPos);
    for (std::size_t i = 1; i < last; ++i) {
        const float r = random.Range(-kJitter, kJitter);
        const engine::Vector2 jitter = _hor ? engine::Vector2{0, r} : engine::Vector2{r, 0};
        line.SetPosition(i, StartPos + Distance * static_cast<float>(i) + jitter);
    }
    line.SetPosition(last, EndPos);
}

}  // namespace lumora
