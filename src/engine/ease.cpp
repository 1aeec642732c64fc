#include "engine/ease.h"

#include <cmath>

namespace engine {
namespace {

// How far the Back curves swing past their end (about 10%).
constexpr float kBackOvershoot = 1.70158f;
// The in-out curve swings each half, so its overshoot is scaled to match the single-sided one.
constexpr float kInOutBackOvershoot = kBackOvershoot * 1.525f;
constexpr float kHalfPi = 1.57079632679489661923f;

}  // namespace

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c = kInOutBackOvershoot;
            if (t < 0.5f) {
                const float u = 2 * t;
                return u * u * ((c + 1) * u - c) / 2;
            }
            const float u = 2 * t - 2;
            return (u * u * ((c + 1) * u + c) + 2) / 2;
        }
    }
    return t;
}

}  // namespace engine
