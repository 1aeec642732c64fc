// What an idle window costs on SDL's software renderer at 540 × 960 (the size bench/idle_cpu.sh
// opens): a frame that changes nothing (a game step and the measuring walk, which is all the
// window does then), and the frames that do change while nobody plays (the home page's
// characters hopping, the flash running across the resting board of level 19), drawn only
// where they changed on a target that keeps its pixels, as the window's own surface does, beside
// the same frames drawn whole. Part of lumora_bench_render (its main is render_bench.cpp's).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "desktop/asset_loader.h"
#include "desktop/desktop_test_support.h"
#include "desktop/sdl_app.h"
#include "desktop/sdl_renderer.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "play/manager_controller.h"
#include "presentation/templates.h"
#include "scene/game_session.h"

namespace {

using lumora::desktop::SdlRenderer;
using lumora::desktop::ViewRect;
using Target = lumora::desktop::testing::SoftwareTarget;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr ViewRect kView{0, 0, kWidth, kHeight};

lumora::GameSessionConfig Config() {
    static const lumora::desktop::FolderAssets assets(lumora::desktop::DefaultAssetsDir());
    return {.screenWidth = kWidth, .screenHeight = kHeight, .seed = 7, .assets = &assets};
}

// A renderer drawing into `target` as the game's does into its window's surface, blending the
// copies onto it itself.
std::unique_ptr<SdlRenderer> MakeRenderer(const Target& target) {
    auto renderer =
        std::make_unique<SdlRenderer>(target.renderer, lumora::desktop::DefaultFontFile());
    renderer->SetScreen(target.surface);
    renderer->WorldList().SetParticleSortingOrder(lumora::SortingOrder::kFlyingPicture);
    return renderer;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The resting board of the largest level, a few seconds after its start.
void IntoLevel(lumora::GameSession& session) {
    session.Runner().Frames(1);
    session.StartAtLevel(19);
    session.Runner().Seconds(3.0f);
}

void BM_IdleFrameNotDrawn(benchmark::State& state) {
    Target target(kWidth, kHeight);
    lumora::GameSession session(Config());
    engine::Engine& engine = session.GetEngine();
    auto renderer = MakeRenderer(target);
    IntoLevel(session);
    renderer->Draw(engine, kView);
    renderer->FinishPrefetch();
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(renderer->Measure(engine, kView));
    }
}
BENCHMARK(BM_IdleFrameNotDrawn)->Unit(benchmark::kMicrosecond);

// Plays `frames` frames after `moment`, drawing those whose signature changed (as the window
// does) once only where they changed and once whole, each timed with its flush. The time is the
// mean frame drawn where it changed; the counters give the whole frame's and the ratio.
template <typename Lead, typename Moment>
void ChangedFrames(benchmark::State& state, Lead lead, Moment moment, int frames) {
    Target kept(kWidth, kHeight);
    Target whole(kWidth, kHeight);
    lumora::GameSession session(Config());
    engine::Engine& engine = session.GetEngine();
    auto inPart = MakeRenderer(kept);
    inPart->SetKeepsPixels(true);
    auto full = MakeRenderer(whole);
    full->SetLayer(false);
    lead(session);
    for (SdlRenderer* r : {inPart.get(), full.get()}) {
        r->Draw(engine, kView);
        r->FinishPrefetch();
    }
    double partSum = 0;
    double wholeSum = 0;
    double drawn = 0;
    for (auto _ : state) {
        moment(session);
        double part = 0;
        double all = 0;
        int changed = 0;
        std::uint64_t shown = full->Measure(engine, kView);
        for (int i = 0; i < frames; ++i) {
            engine.Frame(1.0f / 60.0f);
            const std::uint64_t signature = full->Measure(engine, kView);
            if (signature == shown) continue;
            shown = signature;
            ++changed;
            auto start = std::chrono::steady_clock::now();
            inPart->Draw(engine, kView);
            SDL_RenderFlush(kept.renderer);
            part += Seconds(start);
            start = std::chrono::steady_clock::now();
            full->Draw(engine, kView);
            SDL_RenderFlush(whole.renderer);
            all += Seconds(start);
        }
        if (changed == 0) {
            state.SkipWithError("nothing changed");
            return;
        }
        state.SetIterationTime(part / changed);
        partSum += part / changed;
        wholeSum += all / changed;
        drawn += changed;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["whole_ms"] = wholeSum / n * 1000;
    state.counters["vs_whole"] = partSum / wholeSum;
    state.counters["frames_drawn"] = drawn / n;
}

// The home page, its entrance over: 1.4 s, in which one character hops.
void BM_HomePageHopFrame(benchmark::State& state) {
    ChangedFrames(
        state, [](lumora::GameSession& s) { s.Runner().Seconds(1.5f); },
        [](lumora::GameSession&) {}, 84);
}
BENCHMARK(BM_HomePageHopFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The resting board of level 19: the flash runs across it.
void BM_FlashSweepFrame(benchmark::State& state) {
    ChangedFrames(
        state, IntoLevel, [](lumora::GameSession& s) { s.Controller().FlashAll(); }, 90);
}
BENCHMARK(BM_FlashSweepFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
