/*
 * Plays one clip at a time by adding up frame time and handing the clip's callback its normalized
 * position. Play delivers the first sample, 0, itself; OnUpdate delivers the later ones and goes
 * idle after the sample at 1. The current clip is held as an index into the states, which are
 * replaced in place, so the index stays good.
 */
#include "engine/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

void Animator::AddState(std::string name, float seconds, Sample onSample) {
    // A negative length becomes 0, which NormalizedTime reads as already at 1, so such a clip ends
    // on its first counted update.
    const float length = std::max(0.0f, seconds);
    for (State& s : _states) {
        if (s.name == name) {
            s.length = length;
            s.onSample = std::move(onSample);
            return;
        }
    }
    _states.push_back({std::move(name), length, std::move(onSample)});
}

bool Animator::HasState(std::string_view name) const {
    return std::any_of(_states.begin(), _states.end(),
                       [&](const State& s) { return s.name == name; });
}

void Animator::Play(std::string_view name) {
    _current = -1;
    _elapsed = 0;
    ++_plays;
    if (name == kIdle) return;
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].name == name) {
            _current = static_cast<int>(i);
            _startFrame = GetEngine().Time().FrameCount();
            // Runs last, so the callback already sees this clip as the current one.
            if (_states[i].onSample) _states[i].onSample(0.0f);
            return;
        }
    }
    Log::Warning(Str("Animator on ", Object().Name(), ": no state named ", name));
}

std::string_view Animator::CurrentState() const {
    return _current < 0 ? kIdle : std::string_view(_states[_current].name);
}

float Animator::NormalizedTime() const {
    if (_current < 0) return 0;
    const float length = _states[_current].length;
    return length > 0 ? std::min(1.0f, _elapsed / length) : 1.0f;
}

float Animator::Value() const {
    if (_current < 0) return 0;
    constexpr float kTwoPi = 6.28318530717958647692f;
    return 0.5f - 0.5f * std::cos(kTwoPi * NormalizedTime());
}

void Animator::OnUpdate() {
    if (_current < 0 || GetEngine().Time().FrameCount() == _startFrame) return;
    _elapsed += GetEngine().Time().DeltaTime();
    const std::uint64_t plays = _plays;
    // Capped at 1: a 1 s clip at 0.9 s plus a 0.25 s frame samples 1, not 1.15.
    const float t = NormalizedTime();
    if (const Sample& sample = _states[_current].onSample) sample(t);
    // The callback may have played a clip (this one again, or another); that one runs on.
    if (t >= 1.0f && _plays == plays) _current = -1;
}

}  // namespace engine
