// The desktop renderer on SDL's software renderer at 1080 × 1920, the slowest way the game can
// draw: one frame of the largest board (16 × 12 with its ring, level 19) while a match is in
// progress (lightning, a breaking pair, sparks), one played frame (game step and drawing), and
// the time from nothing to the first drawn frame (engine, assets, scene, first draw).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "desktop/sdl_app.h"
#include "desktop/sdl_renderer.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/log.h"
#include "engine/statics.h"
#include "play/manager_controller.h"
#include "presentation/templates.h"
#include "settings/engine_binding.h"

namespace {

using lumora::desktop::SdlRenderer;
using lumora::desktop::ViewRect;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kLargestBoardLevel = 19;

// A software target of the full screen size.
struct Target {
    Target() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// One run of the game, as the desktop program starts it, drawn into a target.
struct Game {
    explicit Game(SDL_Renderer* target) {
        engine::Statics::ResetAll();
        engine =
            std::make_unique<engine::Engine>(engine::EngineConfig{kWidth, kHeight, 7, nullptr});
        binding.emplace(*engine);
        controller = &lumora::desktop::LoadGame(*engine, lumora::desktop::DefaultAssetsDir());
        renderer = std::make_unique<SdlRenderer>(target, lumora::desktop::DefaultFontFile());
        renderer->WorldList().SetParticleSortingOrder(lumora::SortingOrder::kFlyingPicture);
        run = std::make_unique<engine::FrameRunner>(*engine);
    }
    ~Game() {
        renderer.reset();
        run.reset();
        binding.reset();
        engine.reset();
        engine::Statics::ResetAll();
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
        lumora::desktop::StartAtLevel(*controller, kLargestBoardLevel);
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

    std::unique_ptr<engine::Engine> engine;
    std::optional<lumora::EngineBinding> binding;
    lumora::ManagerController* controller = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<engine::FrameRunner> run;
};

void BM_DrawLargestBoardMidMatch(benchmark::State& state) {
    Target target;
    Game game(target.renderer);
    if (!game.StartMatch()) {
        state.SkipWithError("no joinable pair on the board");
        return;
    }
    game.Draw();  // loads every picture once
    for (auto _ : state) {
        game.Draw();
        SDL_RenderFlush(target.renderer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawLargestBoardMidMatch)->Unit(benchmark::kMillisecond);

void BM_PlayedFrameOfLargestBoard(benchmark::State& state) {
    Target target;
    Game game(target.renderer);
    if (!game.StartMatch()) {
        state.SkipWithError("no joinable pair on the board");
        return;
    }
    game.Draw();
    for (auto _ : state) {
        game.engine->Frame(1.0f / 60.0f);
        game.Draw();
        SDL_RenderFlush(target.renderer);
    }
}
BENCHMARK(BM_PlayedFrameOfLargestBoard)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State& state) {
    Target target;
    for (auto _ : state) {
        auto game = std::make_unique<Game>(target.renderer);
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
