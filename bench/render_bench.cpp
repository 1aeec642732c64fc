// The desktop renderer on SDL's software renderer at 1080 × 1920, the slowest way the game can
// draw: one frame of the largest board (16 × 12 with its ring, level 19) while a match is in
// progress (lightning, a breaking pair, sparks), one played frame (game step and drawing), the
// slowest played frame of a level start (the home page fading out over the dealt board), a
// match, a shuffle and an overlay opening (the pause panel), each beside a plain full redraw,
// and the time from nothing to the first drawn frame (engine, assets, scene, first draw).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "desktop/asset_loader.h"
#include "desktop/desktop_test_support.h"
#include "desktop/sdl_app.h"
#include "desktop/sdl_renderer.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/log.h"
#include "engine/ui_system.h"
#include "play/manager_controller.h"
#include "presentation/templates.h"
#include "scene/game_session.h"

namespace {

using lumora::desktop::SdlRenderer;
using lumora::desktop::ViewRect;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kLargestBoardLevel = 19;

// A software target of the full screen size.
struct Target : lumora::desktop::testing::SoftwareTarget {
    Target() : SoftwareTarget(kWidth, kHeight) {}
};

// One run of the game, as the desktop program starts it, drawn into a target.
struct Game {
    explicit Game(const Target& screen)
        : target(screen.renderer),
          session(Config()),
          engine(&session.GetEngine()),
          controller(&session.Controller()),
          run(&session.Runner()) {
        renderer = std::make_unique<SdlRenderer>(target, lumora::desktop::DefaultFontFile());
        renderer->SetScreen(screen.surface);
        renderer->WorldList().SetParticleSortingOrder(lumora::SortingOrder::kFlyingPicture);
    }
    ~Game() { renderer.reset(); }

    static lumora::GameSessionConfig Config() {
        static const lumora::desktop::FolderAssets assets(lumora::desktop::DefaultAssetsDir());
        return {.screenWidth = kWidth, .screenHeight = kHeight, .seed = 7, .assets = &assets};
    }
    void Draw() { renderer->Draw(*engine, ViewRect{0, 0, kWidth, kHeight}); }

    void Tap(lumora::Point cell) {
        const engine::Vector2 screen =
            engine->MainCamera()->WorldToScreenPoint(controller->CellPosition(cell.Row, cell.Col));
        engine->GetInput().QueuePointerDown(screen);
        engine->GetInput().QueuePointerUp(screen);
        run->Frames(1);
    }

    // Plays into the largest board and taps a joinable pair; the frames that follow show the
    // lightning, the breaking tiles and their sparks.
    bool StartMatch() {
        run->Frames(1);
        session.StartAtLevel(kLargestBoardLevel);
        run->Seconds(1.0f);
        if (!controller->CheckCanEat()) return false;
        const lumora::Point a = controller->Hint1->P;
        const lumora::Point b = controller->Hint2->P;
        controller->RemoveHint();
        Tap(a);
        Tap(b);
        run->Frames(3);
        return true;
    }

    // One played frame (game step, drawing, flush) and how long it took, in seconds.
    double TimedFrame() {
        const auto start = std::chrono::steady_clock::now();
        engine->Frame(1.0f / 60.0f);
        Draw();
        SDL_RenderFlush(target);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The slowest of `frames` played frames; `first`, when given, gets the first one's time.
    double WorstOf(int frames, double* first = nullptr) {
        double worst = 0;
        for (int i = 0; i < frames; ++i) {
            const double t = TimedFrame();
            if (i == 0 && first != nullptr) *first = t;
            worst = std::max(worst, t);
        }
        return worst;
    }
    // Into the largest level from a warm home page, played until it is at rest.
    bool Settle() {
        WorstOf(30);
        session.StartAtLevel(kLargestBoardLevel);
        WorstOf(120);
        return true;
    }
    // Taps a joinable pair, each tap its own played frame.
    bool TapPair() {
        if (!controller->CheckCanEat()) return false;
        const lumora::Point a = controller->Hint1->P;
        const lumora::Point b = controller->Hint2->P;
        controller->RemoveHint();
        for (lumora::Point p : {a, b}) {
            const engine::Vector2 screen =
                engine->MainCamera()->WorldToScreenPoint(controller->CellPosition(p.Row, p.Col));
            engine->GetInput().QueuePointerDown(screen);
            engine->GetInput().QueuePointerUp(screen);
            TimedFrame();
        }
        return true;
    }
    bool TapButton(const std::string& name) {
        for (const engine::UiButtonInfo& b : engine->Ui().CollectButtons()) {
            if (b.name != name || !b.reachable) continue;
            const engine::Vector2 centre{b.screenRect.x + b.screenRect.width * 0.5f,
                                         b.screenRect.y + b.screenRect.height * 0.5f};
            engine->GetInput().QueuePointerDown(centre);
            engine->GetInput().QueuePointerUp(centre);
            return true;
        }
        return false;
    }

    SDL_Renderer* target;
    lumora::GameSession session;
    engine::Engine* engine;
    lumora::ManagerController* controller;
    engine::FrameRunner* run;
    std::unique_ptr<SdlRenderer> renderer;
};

void BM_DrawLargestBoardMidMatch(benchmark::State& state) {
    Target target;
    Game game(target);
    if (!game.StartMatch()) {
        state.SkipWithError("no joinable pair on the board");
        return;
    }
    game.Draw();  // loads every picture once
    game.renderer->FinishPrefetch();
    for (auto _ : state) {
        game.Draw();
        SDL_RenderFlush(target.renderer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawLargestBoardMidMatch)->Unit(benchmark::kMillisecond);

void BM_PlayedFrameOfLargestBoard(benchmark::State& state) {
    Target target;
    Game game(target);
    if (!game.StartMatch()) {
        state.SkipWithError("no joinable pair on the board");
        return;
    }
    game.Draw();
    game.renderer->FinishPrefetch();
    for (auto _ : state) {
        game.engine->Frame(1.0f / 60.0f);
        game.Draw();
        SDL_RenderFlush(target.renderer);
    }
}
BENCHMARK(BM_PlayedFrameOfLargestBoard)->Unit(benchmark::kMillisecond);

// The worst frames of a moment of play, drawn as the game draws them (the still part of each
// frame from its layer) and, in the same iteration, by a plain full redraw of every frame (a
// game of the same seed; one game at a time, as a session owns the game's statics). The time
// is the project's slowest frame (the mean over the iterations); the counters give it again
// (`worst_ms`), the slowest of all iterations (`worst_of_all_ms`), the moment's first frame
// (`first_ms`, where an overlay's pictures and labels would be made), the full redraw's
// slowest frame and the ratio of the two.
template <typename Lead, typename Moment>
void WorstFrames(benchmark::State& state, Lead lead, Moment moment, int frames) {
    Target target;
    double fullSum = 0;
    double ratioSum = 0;
    double worstSum = 0;
    double worstOfAll = 0;
    double firstSum = 0;
    for (auto _ : state) {
        double worst[2] = {0, 0};
        double first = 0;
        for (int layered = 1; layered >= 0; --layered) {
            Game game(target);
            game.renderer->SetLayer(layered == 1);
            // The game's first frame starts decoding every picture on a thread of its own,
            // done 150-165 ms later on a core to spare: well within the second or more a
            // player spends on the page before. Pinned to one core, the thread would share
            // it with the frames leading up to the moment and the frames measured, so it is
            // finished first.
            game.WorstOf(1);
            game.renderer->FinishPrefetch();
            const bool led = lead(game);
            if (!led || !moment(game)) {
                state.SkipWithError("the game did not reach the moment");
                return;
            }
            worst[layered] = game.WorstOf(frames, layered == 1 ? &first : nullptr);
        }
        state.SetIterationTime(worst[1]);
        worstSum += worst[1];
        worstOfAll = std::max(worstOfAll, worst[1]);
        firstSum += first;
        fullSum += worst[0];
        ratioSum += worst[1] / worst[0];
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["worst_ms"] = worstSum / n * 1000;
    state.counters["worst_of_all_ms"] = worstOfAll * 1000;
    state.counters["first_ms"] = firstSum / n * 1000;
    state.counters["full_redraw_ms"] = fullSum / n * 1000;
    state.counters["vs_full_redraw"] = ratioSum / n;
}

// From the home page, drawn and warm, into the largest level: the page fades out while the
// board's tiles arrive. The slowest frame of the first 1.5 s.
void BM_WorstFrameOfLevelStart(benchmark::State& state) {
    WorstFrames(
        state, [](Game& g) { g.WorstOf(60); return true; },
        [](Game& g) {
            g.session.StartAtLevel(kLargestBoardLevel);
            return true;
        },
        90);
}
BENCHMARK(BM_WorstFrameOfLevelStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The largest level, settled: a joinable pair is tapped. The slowest frame of the 1.5 s after
// the second tap (lightning, the pair breaking, sparks, the layer made anew).
void BM_WorstFrameOfMatch(benchmark::State& state) {
    WorstFrames(state, [](Game& g) { return g.Settle(); }, [](Game& g) { return g.TapPair(); },
                90);
}
BENCHMARK(BM_WorstFrameOfMatch)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The largest level, settled: the shuffle button deals the tiles anew (every tile moves).
void BM_WorstFrameOfShuffle(benchmark::State& state) {
    WorstFrames(
        state, [](Game& g) { return g.Settle(); },
        [](Game& g) { return g.TapButton("ButtonSwapClick"); }, 90);
}
BENCHMARK(BM_WorstFrameOfShuffle)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The largest level, settled: the pause button opens its panel over the board. The slowest
// frame of the first second.
void BM_WorstFrameOfOverlayOpening(benchmark::State& state) {
    WorstFrames(
        state, [](Game& g) { return g.Settle(); },
        [](Game& g) { return g.TapButton("ButtonPauseClick"); }, 60);
}
BENCHMARK(BM_WorstFrameOfOverlayOpening)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State& state) {
    Target target;
    for (auto _ : state) {
        auto game = std::make_unique<Game>(target);
        game->run->Frames(1);
        game->Draw();
        SDL_RenderFlush(target.renderer);
        state.PauseTiming();  // tearing the game down is not part of starting it
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetSink({});
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TTF_Quit();
    IMG_Quit();
    return 0;
}
