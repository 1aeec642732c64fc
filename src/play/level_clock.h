// The clock of one level: the elapsed time against the limit, the score window that makes a fast
// match worth more, and the revive offers used. A plain value with the time rules as functions of
// the frame time; the game controller owns one and acts on what it answers (opening the revive
// offer, the loss, the time bar), so the rules test without a scene.
#pragma once

namespace lumora {

// What a reached time limit leads to.
enum class TimeUp { ReviveOffer, Loss };

struct LevelClock {
    // Seconds of play elapsed in the level against its limit; negative after a revive.
    float CurTime = 0;
    // Seconds the level has been played, revives included: what its end reports. CurTime cannot
    // tell it, as a revive sets CurTime back.
    float PlayTime = 0;
    // The level's time limit, in seconds.
    float MaxTime = 60;
    // Seconds left in the score window, and its length. The window is not reset between levels.
    float ScoreTime = 10;
    int MaxScoreTime = 10;
    // Revive offers made in this level.
    int NumberRevive = 0;
    // Set once the board is cleared: the level is won, so the limit no longer counts and the
    // elapsed time stands still while the win test waits.
    bool Stopped = false;

    // A revive gives back this share of the limit, and never less than the minimum.
    static constexpr float kReviveShare = 0.2f;
    static constexpr float kReviveMinimum = 15;

    // A new board: no time used and no revive offered.
    void StartLevel() {
        CurTime = 0;
        PlayTime = 0;
        NumberRevive = 0;
        Stopped = false;
    }
    // A saved board back in play: its elapsed time, limit and time played; the revives used
    // stay as they are.
    void RestoreLevel(float curTime, float maxTime, float playTime) {
        CurTime = curTime;
        MaxTime = maxTime;
        PlayTime = playTime;
        Stopped = false;
    }
    // The last pair is matched: the time is no longer up against the player.
    void Stop() { Stopped = true; }

    // The first half of a processed frame: the score window shrinks by `dt`. True when the time
    // is up, judged on the time before this frame is added; never once the clock is stopped.
    bool BeginFrame(float dt);
    // Whether a time-up opens a revive offer (counting it) while fewer than `revivesAllowed` have
    // been made in this level, or is the loss.
    TimeUp OnTimeUp(int revivesAllowed);
    // The second half of the frame: the time bar's fill (1 full, 0 at the limit) from the time
    // before this frame, then the elapsed and the played time grow by `dt` unless the clock is
    // stopped.
    float EndFrame(float dt);

    // The points of a match: the whole seconds left in the window, at least 1 once it has run
    // out, and 0 while less than one second is left. Reopens the window and takes back the time
    // a revive lent beyond the level's start.
    int ScoreMatch();

    // More time after a watched video: the elapsed time goes back by kReviveShare of the limit,
    // at least kReviveMinimum seconds.
    void Revive();
};

}  // namespace lumora
