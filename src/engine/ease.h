// Easing curves for tweens: they map a tween's linear progress (0 to 1) to how far along the
// way its value is. Used by the TweenManager; any other animation code may call Evaluate too.
// The curves only shape progress; looping, delays and timing are the tween's business.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    OutSine,
    OutQuad,  // the default when a tween names none
    OutBack,  // overshoots the end a little, then settles
    InOutBack,
};

// The eased progress at linear progress t in [0, 1]; every curve gives 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

}  // namespace engine
