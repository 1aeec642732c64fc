// The still part of a frame is drawn once into a layer and shown from there; the frames of a
// real game drawn that way must be the frames drawn in full, through a page change, a match
// (tiles leave, the layer must be made anew), a shuffle (every tile moves; once they settle they
// are drawn into the layer as it is), the pause panel and the home page again (both prepared
// ahead while hidden) and the idle flash sweep (drawn between each tile and its picture, so the
// layer is drawn again around it). So must the frames
// drawn on a target that keeps its pixels, where each frame draws again only where it differs
// from the one before. The game's own blending draws the copies of both of those (SDL draws
// what goes into their layers); the frames drawn in full are SDL's alone.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "desktop/asset_loader.h"
#include "desktop/desktop_test_support.h"
#include "desktop/sdl_app.h"
#include "desktop/sdl_blend.h"
#include "desktop/sdl_renderer.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui_system.h"
#include "play/manager_controller.h"
#include "presentation/templates.h"
#include "scene/game_session.h"

namespace lumora::desktop {
namespace {

constexpr int kW = 270;
constexpr int kH = 480;

// The same game drawn as the game draws it and in full.
using Target = testing::SoftwareTarget;

class SdlRendererLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
        ASSERT_NE(layeredTarget.renderer, nullptr);
        ASSERT_NE(fullTarget.renderer, nullptr);
        ASSERT_NE(keptTarget.renderer, nullptr);
        session = std::make_unique<GameSession>(
            GameSessionConfig{.screenWidth = kW, .screenHeight = kH, .seed = 7, .assets = &assets});
        engine = &session->GetEngine();
        layered = std::make_unique<SdlRenderer>(layeredTarget.renderer, DefaultFontFile());
        full = std::make_unique<SdlRenderer>(fullTarget.renderer, DefaultFontFile());
        full->SetLayer(false);
        kept = std::make_unique<SdlRenderer>(keptTarget.renderer, DefaultFontFile());
        kept->SetKeepsPixels(true);
        layered->SetScreen(layeredTarget.surface);
        kept->SetScreen(keptTarget.surface);
        for (SdlRenderer* r : {layered.get(), full.get(), kept.get()})
            r->WorldList().SetParticleSortingOrder(SortingOrder::kFlyingPicture);
    }
    void TearDown() override {
        layered.reset();
        full.reset();
        kept.reset();
        session.reset();
        TTF_Quit();
    }

    // Plays `frames` frames, drawing each all three ways; the frames whose pixels differ from
    // the frame drawn in full, over the layer or on the kept target.
    int Play(int frames) {
        int unlike = 0;
        for (int i = 0; i < frames; ++i) {
            engine->Frame(1.0f / 60.0f);
            for (SdlRenderer* r : {layered.get(), full.get(), kept.get()}) r->Draw(*engine, view);
            for (Target* t : {&layeredTarget, &fullTarget, &keptTarget})
                SDL_RenderFlush(t->renderer);
            if (!SamePixels(layeredTarget, fullTarget) || !SamePixels(keptTarget, fullTarget))
                ++unlike;
            if (!kept->DrewWhole()) {
                long long area = 0;
                for (const SDL_Rect& r : kept->DrawnRegions())
                    area += static_cast<long long>(r.w) * r.h;
                largestPart = std::max(largestPart, area);
            }
        }
        return unlike;
    }
    static bool SamePixels(const Target& first, const Target& second) {
        const SDL_Surface& a = *first.surface;
        const SDL_Surface& b = *second.surface;
        for (int y = 0; y < kH; ++y) {
            const auto* ra =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a.pixels) + y * a.pitch);
            const auto* rb =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.pixels) + y * b.pitch);
            for (int x = 0; x < kW; ++x)
                if ((ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF)) return false;
        }
        return true;
    }
    void Tap(engine::Vector2 screen) {
        engine->GetInput().QueuePointerDown(screen);
        engine->GetInput().QueuePointerUp(screen);
    }
    void TapCell(Point cell) {
        Tap(engine->MainCamera()->WorldToScreenPoint(
            session->Controller().CellPosition(cell.Row, cell.Col)));
    }
    bool TapButton(const std::string& name) {
        for (const engine::UiButtonInfo& b : engine->Ui().CollectButtons()) {
            if (b.name != name || !b.reachable) continue;
            Tap({b.screenRect.x + b.screenRect.width * 0.5f,
                 b.screenRect.y + b.screenRect.height * 0.5f});
            return true;
        }
        return false;
    }

    // The work the kept target (a player's window without a graphics card) did over a
    // moment: scene walks in its most walked frame, and pixels written in all its frames.
    struct Work {
        std::uint64_t mostWalks = 0;
        long long pixels = 0;
    };
    Work PlayCounting(int frames) {
        Work work;
        for (int i = 0; i < frames; ++i) {
            const std::uint64_t walks = kept->GetStats().walks;
            Play(1);
            work.mostWalks = std::max(work.mostWalks, kept->GetStats().walks - walks);
            if (kept->DrewWhole()) {
                work.pixels += static_cast<long long>(kW) * kH;
            } else {
                for (const SDL_Rect& r : kept->DrawnRegions())
                    work.pixels += static_cast<long long>(r.w) * r.h;
            }
        }
        return work;
    }

    const FolderAssets assets{DefaultAssetsDir()};
    Target layeredTarget{kW, kH};
    Target fullTarget{kW, kH};
    Target keptTarget{kW, kH};
    std::unique_ptr<GameSession> session;
    engine::Engine* engine = nullptr;
    std::unique_ptr<SdlRenderer> layered;
    std::unique_ptr<SdlRenderer> full;
    std::unique_ptr<SdlRenderer> kept;
    long long largestPart = 0;  // the most pixels a frame drawn in part drew on the kept target
    ViewRect view{0, 0, kW, kH};
};

TEST_F(SdlRendererLayerTest, FramesOverTheLayerAreTheFramesDrawnInFull) {
    EXPECT_EQ(Play(60), 0) << "home page";
    EXPECT_GT(layered->LayerCalls(), 0u) << "a still home page is drawn from its layer";

    session->StartAtLevel(19);
    EXPECT_EQ(Play(120), 0) << "level start";
    const std::size_t settled = layered->LayerCalls();
    EXPECT_GT(settled, SdlRenderer::kLayerLeastCalls) << "the board at rest is in the layer";

    ManagerController& controller = session->Controller();
    ASSERT_TRUE(controller.CheckCanEat());
    const Point a = controller.Hint1->P;
    const Point b = controller.Hint2->P;
    controller.RemoveHint();
    const std::uint64_t mended = layered->GetStats().layersMended;
    TapCell(a);
    EXPECT_EQ(Play(1), 0);
    TapCell(b);
    const std::uint64_t over = layered->GetStats().framesOverLayer;
    EXPECT_EQ(Play(120), 0) << "match";
    EXPECT_GT(layered->GetStats().layersMended, mended) << "the layer is kept without the pair";
    EXPECT_GE(layered->GetStats().framesOverLayer - over, 110u)
        << "the lightning and the breaking pair are drawn over the kept layer";

    const std::uint64_t grown = layered->GetStats().layersGrown;
    ASSERT_TRUE(TapButton("ButtonSwapClick"));
    EXPECT_EQ(Play(120), 0) << "shuffle";
    EXPECT_GT(layered->GetStats().layersGrown, grown)
        << "the settled tiles drawn into the layer as it is";

    ASSERT_TRUE(TapButton("ButtonPauseClick"));
    EXPECT_EQ(Play(60), 0) << "pause panel";

    // Back to the home page, whose pictures and labels were made ahead while it was hidden.
    ASSERT_TRUE(TapButton("ButtonHomeClick"));
    EXPECT_EQ(Play(90), 0) << "home page again";
    if (SdlBlendsAlike(SDL_PIXELFORMAT_RGB888)) {
        EXPECT_GT(layered->GetStats().ownCopies, 1000u)
            << "the game blended the copies on screen itself";
        EXPECT_GT(kept->GetStats().ownCopies, 1000u);
    } else {
        EXPECT_EQ(layered->GetStats().ownCopies, 0u)
            << "an SDL that blends otherwise draws every copy";
    }
    EXPECT_EQ(full->GetStats().ownCopies, 0u);
}

// A guard on work, not time: each moment of play on a player's window draws within these
// bounds, in whole-target frames' worth of pixels over the moment and scene walks in a frame.
// Counted, so the same on any machine; a rule that draws more than it must shows here.
TEST_F(SdlRendererLayerTest, EachMomentOfPlayWritesAndWalksWithinItsBounds) {
    constexpr long long kTarget = static_cast<long long>(kW) * kH;
    Play(60);
    struct Moment {
        const char* name;
        std::function<bool()> begin;
        int frames;
        double mostTargets;  // pixels written over the moment, in whole targets
    };
    ManagerController* controller = nullptr;
    Point second{};
    const Moment moments[] = {
        {"level start",
         [&] {
             session->StartAtLevel(19);
             return true;
         },
         120, 22.0},
        {"match",
         [&] {
             controller = &session->Controller();
             if (!controller->CheckCanEat()) return false;
             const Point a = controller->Hint1->P;
             second = controller->Hint2->P;
             controller->RemoveHint();
             TapCell(a);
             Play(1);
             TapCell(second);
             return true;
         },
         120, 5.0},
        {"shuffle", [&] { return TapButton("ButtonSwapClick"); }, 120, 14.0},
        {"pause panel", [&] { return TapButton("ButtonPauseClick"); }, 60, 24.0},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(m.begin());
        const Work work = PlayCounting(m.frames);
        const double targets = static_cast<double>(work.pixels) / kTarget;
        std::printf("%s: %.2f targets of pixels over %d frames, at most %llu walks a frame\n",
                    m.name, targets, m.frames, static_cast<unsigned long long>(work.mostWalks));
        EXPECT_LE(targets, m.mostTargets);
        EXPECT_LE(work.mostWalks, 2u) << "Draw walks once to measure the calls, once to draw them";
    }
}

TEST_F(SdlRendererLayerTest, TheHomePageHopDrawsOnlyTheHoppingCharacter) {
    EXPECT_EQ(Play(120), 0) << "the page's entrance";
    const std::uint64_t inPart = kept->GetStats().framesInPart;
    largestPart = 0;
    EXPECT_EQ(Play(180), 0) << "three characters hop";
    EXPECT_GT(kept->GetStats().framesInPart, inPart + 6);
    // A character's tile is 150 of the reference's 1080 points wide: its column of the page.
    EXPECT_GT(largestPart, 0);
    EXPECT_LT(largestPart, kW * kH / 20);

    // Under something drawn over the frame (an ad), every frame is drawn whole.
    kept->SetCoveredAreas({SDL_Rect{0, 0, kW, kH}});
    const std::uint64_t uncovered = kept->GetStats().framesInPart;
    EXPECT_EQ(Play(240), 0);
    EXPECT_EQ(kept->GetStats().framesInPart, uncovered);
}

TEST_F(SdlRendererLayerTest, WithBarsAroundTheViewTheBarsStayAsTheyAre) {
    // A window of another shape than the view, as while a banner shows.
    view = ViewRect{6, 4, kW - 12, kH - 30};
    engine->SetScreenSize(view.width, view.height);
    EXPECT_EQ(Play(240), 0) << "home page";
    session->StartAtLevel(19);
    EXPECT_EQ(Play(120), 0) << "level start";
    const std::uint64_t inPart = kept->GetStats().framesInPart;
    session->Controller().FlashAll();
    EXPECT_EQ(Play(60), 0) << "flash sweep";
    EXPECT_GT(kept->GetStats().framesInPart, inPart);
}

TEST_F(SdlRendererLayerTest, AFrameCapturedIntoATextureIsWholeAndTheTargetStaysRight) {
    session->StartAtLevel(19);
    EXPECT_EQ(Play(120), 0) << "level start";
    // A picture of the frame to share is drawn into a texture of its own, as the game does.
    TexturePtr picture(SDL_CreateTexture(keptTarget.renderer, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_TARGET, kW, kH));
    ASSERT_TRUE(picture);
    ASSERT_EQ(SDL_SetRenderTarget(keptTarget.renderer, picture.get()), 0);
    kept->Draw(*engine, view);
    Target read{kW, kH};
    ASSERT_EQ(SDL_RenderReadPixels(keptTarget.renderer, nullptr, SDL_PIXELFORMAT_RGB888,
                                   read.surface->pixels, read.surface->pitch),
              0);
    ASSERT_EQ(SDL_SetRenderTarget(keptTarget.renderer, nullptr), 0);
    EXPECT_TRUE(SamePixels(read, fullTarget)) << "the whole frame, not what changed";

    session->Controller().FlashAll();
    EXPECT_EQ(Play(30), 0) << "the frames after it, on the target";
}

TEST_F(SdlRendererLayerTest, AFlashSweepUnderThePicturesIsTheFrameDrawnInFull) {
    session->StartAtLevel(19);
    EXPECT_EQ(Play(120), 0) << "level start";
    ASSERT_GT(layered->LayerCalls(), SdlRenderer::kLayerLeastCalls);
    const std::uint64_t patched = layered->GetStats().framesPatched;
    const std::uint64_t over = layered->GetStats().framesOverLayer;

    session->Controller().FlashAll();
    EXPECT_EQ(Play(90), 0) << "flash sweep";
    // While few tiles flash, the frame is the layer with those tiles drawn again.
    EXPECT_GT(layered->GetStats().framesPatched, patched + 5);
    EXPECT_GT(layered->GetStats().framesOverLayer, over + 30);
    EXPECT_GT(kept->GetStats().framesInPart, 30u) << "the sweep redraws the flashing tiles only";
}

}  // namespace
}  // namespace lumora::desktop
