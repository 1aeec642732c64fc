#include "play/level_clock.h"

#include <algorithm>

namespace lumora {

bool LevelClock::BeginFrame(float dt) {
    ScoreTime -= dt;
    return !Stopped && CurTime >= MaxTime;
}

TimeUp LevelClock::OnTimeUp(int revivesAllowed) {
    if (NumberRevive < revivesAllowed) {
        ++NumberRevive;
        return TimeUp::ReviveOffer;
    }
    return TimeUp::Loss;
}

float LevelClock::EndFrame(float dt) {
    const float fill = 1 - CurTime / MaxTime;
    if (!Stopped) {
        CurTime += dt;
        PlayTime += dt;
    }
    return fill;
}

int LevelClock::ScoreMatch() {
    // A window that has run out still pays one point; a window with less than one second left
    // pays nothing, as its whole seconds are cut off.
    if (ScoreTime <= 0) ScoreTime = 1;
    const int points = static_cast<int>(ScoreTime);
    ScoreTime = static_cast<float>(MaxScoreTime);
    if (CurTime < 0) CurTime = 0;
    return points;
}

void LevelClock::Revive() {
    CurTime -= std::max(MaxTime * kReviveShare, kReviveMinimum);
}

}  // namespace lumora
