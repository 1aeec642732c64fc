// Whole frames of play on the largest level's board (16 x 12 cells, ring included), run headless
// through the game's own scene: the frames right after a match (lightning, breaking tiles,
// sparks, the board sliding), an idle frame, and the controller's shuffle pass. The frame
// benchmarks also count the heap allocations of every measured frame; the game aims for none.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "alloc_counter.h"
#include "board/point.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "play/manager_controller.h"
#include "scene/game_session.h"

namespace lumora {
namespace {

constexpr int kLevel = 18;
constexpr int kRows = 16;
constexpr int kCols = 12;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Frames measured after each match: the lightning lives 0.2 s (12 frames), so every one of
// them still has it on screen besides the breaking tiles.
constexpr int kFramesPerMatch = 10;
// Below this many tiles a new board is dealt, so matches keep coming from a crowded board.
constexpr int kMinTiles = 40;

// One headless run of the game on the 16 x 12 board, past the home page and the tutorial.
class PlaySession {
  public:
    PlaySession()
        : _session({.seed = 7, .frameSeconds = kFrameSeconds}),
          _engine(&_session.GetEngine()),
          _mc(&_session.Controller()),
          _run(&_session.Runner()) {
        _run->Frames(2);
        _engine->Prefs().SetInt("ShowTUT", 1);
        _mc->ButtonHomePlayClick();
        _run->Seconds(0.5f);
        NewBoard();
    }
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Whether the board is the full 16 x 12 one and the level clock runs.
    bool Ready() const {
        return _mc->NumRow == kRows && _mc->NumColl == kCols &&
               _mc->NumItem == (kRows - 2) * (kCols - 2) && _mc->IsPlaying();
    }

    ManagerController& Controller() { return *_mc; }
    void Frame() { _engine->Frame(kFrameSeconds); }
    void Settle(float seconds) { _run->Seconds(seconds); }

    // Deals a new full board and lets its tiles pop in; the level clock starts again.
    void NewBoard() {
        _mc->SetLevel(kLevel);
        _mc->CreateNewGame(true);
        _run->Seconds(0.6f);
    }

    // Lets the last match's slides and any shuffle settle, then taps the first joinable pair, as
    // a player who spots it would. The match happens in the frame of the second tap; with
    // `matchFrame` the allocations of that frame are counted into it. False when no match came
    // of it.
    bool MakeMatch(bench::AllocTotals* matchFrame = nullptr) {
        if (_mc->NumItem < kMinTiles) NewBoard();
        bool found = false;
        for (int wait = 0; wait < 5 && !found; ++wait) {
            _run->Seconds(0.6f);
            // Not while a shuffle may still follow: a match then lets the shuffle's next pass
            // run during the board's slides, which leaves tiles drawn away from their cells
            // (and the next taps missing).
            found = !_mc->IsSwaping() && _mc->CheckCanEat();
        }
        if (!found) return false;
        const Point a = _mc->Hint1->P;
        const Point b = _mc->Hint2->P;
        _mc->RemoveHint();
        const int before = _mc->NumItem;
        Tap(a);
        if (matchFrame != nullptr) bench::StartCountingAllocs();
        Tap(b);
        if (matchFrame != nullptr) {
            const bench::AllocTotals counted = bench::StopCountingAllocs();
            matchFrame->Count += counted.Count;
            matchFrame->Bytes += counted.Bytes;
        }
        return _mc->NumItem == before - 2;
    }

  private:
    void Tap(Point cell) {
        const engine::Vector2 screen =
            _engine->MainCamera()->WorldToScreenPoint(_mc->CellPosition(cell.Row, cell.Col));
        _engine->GetInput().QueuePointerDown(screen);
        _engine->GetInput().QueuePointerUp(screen);
        Frame();
    }

    GameSession _session;
    engine::Engine* _engine;
    ManagerController* _mc;
    engine::FrameRunner* _run;
};

// Whether the counting operator new is the one this program uses: without it every count reads
// zero, which would pass for the goal.
bool AllocCounterLinked() {
    bench::StartCountingAllocs();
    std::vector<int> probe;
    probe.reserve(16);
    benchmark::DoNotOptimize(probe.data());
    return bench::StopCountingAllocs().Count == 1;
}

// A frame of play while a match runs its course. Every kFramesPerMatch frames a new match is
// made outside the timing. The allocations of the measured frames become counters; with
// LUMORA_BENCH_ALLOC_SITES=1 their call stacks are recorded and written out at the end.
void BM_FrameDuringMatch(benchmark::State& state) {
    if (!AllocCounterLinked()) {
        state.SkipWithError("allocations are not being counted");
        return;
    }
    PlaySession session;
    if (!session.Ready()) {
        state.SkipWithError("the 16 x 12 board did not come up");
        return;
    }
    const bool sites = bench::AllocSitesRequested();
    bench::AllocTotals steady;
    bench::AllocTotals matchFrames;
    std::int64_t matches = 0;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            // Only the measured frames' stacks are wanted.
            bench::SetAllocSiteRecording(false);
            const bool matched = session.MakeMatch(&matchFrames);
            if (sites) bench::SetAllocSiteRecording(true);
            state.ResumeTiming();
            if (!matched) {
                state.SkipWithError("a tapped pair did not match");
                break;
            }
            ++matches;
            left = kFramesPerMatch;
        }
        bench::StartCountingAllocs();
        session.Frame();
        const bench::AllocTotals counted = bench::StopCountingAllocs();
        steady.Count += counted.Count;
        steady.Bytes += counted.Bytes;
        --left;
    }
    bench::SetAllocSiteRecording(false);
    using benchmark::Counter;
    state.counters["allocs_per_frame"] =
        Counter(static_cast<double>(steady.Count), Counter::kAvgIterations);
    state.counters["bytes_per_frame"] =
        Counter(static_cast<double>(steady.Bytes), Counter::kAvgIterations);
    if (matches > 0)
        state.counters["allocs_match_frame"] =
            static_cast<double>(matchFrames.Count) / static_cast<double>(matches);
}
BENCHMARK(BM_FrameDuringMatch);

// A frame on a full, settled board with nothing happening but the clock and the idle flashes,
// for comparison. A new board is dealt every 100 s of game time, before the level clock can
// run out.
void BM_FrameIdle(benchmark::State& state) {
    if (!AllocCounterLinked()) {
        state.SkipWithError("allocations are not being counted");
        return;
    }
    PlaySession session;
    if (!session.Ready()) {
        state.SkipWithError("the 16 x 12 board did not come up");
        return;
    }
    constexpr int kFramesPerBoard = 6000;
    const bool sites = bench::AllocSitesRequested();
    bench::AllocTotals total;
    int frames = 0;
    for (auto _ : state) {
        if (++frames == kFramesPerBoard) {
            state.PauseTiming();
            bench::SetAllocSiteRecording(false);
            session.NewBoard();
            frames = 0;
            state.ResumeTiming();
        }
        if (sites) bench::SetAllocSiteRecording(true);
        bench::StartCountingAllocs();
        session.Frame();
        total.Count += bench::StopCountingAllocs().Count;
    }
    bench::SetAllocSiteRecording(false);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(total.Count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameIdle);

// The controller's shuffle (RandomMap) up to its first wait: the pass over the full board,
// each swap exchanging two tiles in the grid and starting their two move tweens. Between
// passes the tweens finish and the routine ends, outside the timing; a new board is dealt
// every 1000 passes (about 400 s of game time), before the level clock can run out.
void BM_ControllerShufflePass(benchmark::State& state) {
    PlaySession session;
    if (!session.Ready()) {
        state.SkipWithError("the 16 x 12 board did not come up");
        return;
    }
    ManagerController& mc = session.Controller();
    constexpr int kPassesPerBoard = 1000;
    bench::AllocTotals total;
    int passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Now and then a pass deals a full board with no joinable pair, and the controller
        // rightly shuffles again: wait for that to end too, up to a bound.
        session.Settle(0.4f);
        for (int more = 0; mc.IsSwaping() && more < 25; ++more) session.Settle(0.4f);
        if (++passes == kPassesPerBoard) {
            session.NewBoard();
            passes = 0;
        }
        if (mc.IsSwaping() || mc.NumItem != (kRows - 2) * (kCols - 2)) {
            state.SkipWithError("the board did not settle between passes");
            break;
        }
        state.ResumeTiming();
        bench::StartCountingAllocs();
        mc.StartCoroutine(mc.RandomMap());
        const bench::AllocTotals counted = bench::StopCountingAllocs();
        total.Count += counted.Count;
    }
    state.counters["allocs_per_pass"] =
        benchmark::Counter(static_cast<double>(total.Count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ControllerShufflePass);

}  // namespace
}  // namespace lumora
