/*
 * Tests the capture and the toast notice on a software renderer that draws into a plain surface,
 * so the outcome can be checked pixel by pixel without a window. Frame supplies the picture to
 * draw, and PixelAt reads colours back from that surface or from a reloaded PNG.
 */
#include "desktop/sdl_screen_capture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/desktop_test_support.h"
#include "desktop/sdl_app.h"
#include "desktop/sdl_handles.h"
#include "desktop/sdl_toast.h"

namespace lumora::desktop {
namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb PixelAt(SDL_Surface* surface, int x, int y) {
    // Converted first, so one set of shifts fits whatever format the surface or the loaded PNG
    // has. RGB888 takes four bytes a pixel with red in bits 16 to 23: 0x00C80000 gives {200, 0,
    // 0}. The coordinates must lie inside the surface.
    const SurfacePtr rgb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0));
    const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}

// A 100 x 200 software target, as the offscreen game draws; the view is a 60 x 120 part of it.
class SdlScreenCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 100, 200, 32, SDL_PIXELFORMAT_RGB888));
        ASSERT_TRUE(surface);
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        ASSERT_TRUE(renderer);
        TTF_Init();
    }
    void TearDown() override { TTF_Quit(); }
    // Bars in grey, the view in `color` with a white square at its top-left corner.
    std::function<void()> Frame(SDL_Color color) {
        // The colour is captured by value, since the callback runs after Frame has returned; the
        // fixture itself must still be alive then.
        return [this, color] {
            SDL_Renderer* r = renderer.get();
            SDL_SetRenderDrawColor(r, 128, 128, 128, 255);
            SDL_RenderClear(r);
            SDL_SetRenderDrawColor(r, color.r, color.g, color.b, 255);
            const SDL_Rect v{view.x, view.y, view.width, view.height};
            SDL_RenderFillRect(r, &v);
            SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
            const SDL_Rect corner{view.x, view.y, 10, 10};
            SDL_RenderFillRect(r, &corner);
        };
    }

    // Declared before the renderer that draws into it, so it is destroyed after that renderer.
    SurfacePtr surface;
    RendererPtr renderer;
    const ViewRect view{20, 40, 60, 120};
    const testing::ScratchDir dir;
};

TEST_F(SdlScreenCaptureTest, TheViewIsWrittenAsAPngReplacingTheLastCapture) {
    const std::string path = dir.File("myScreenShot.png");
    // Both rounds write to the same path, so finding blue in the second shows that the first file
    // was replaced.
    for (const SDL_Color color : {SDL_Color{200, 0, 0, 255}, SDL_Color{0, 0, 200, 255}}) {
        std::string error;
        ASSERT_TRUE(CaptureDrawing(renderer.get(), 100, 200, view, Frame(color), path, error))
            << error;
        const SurfacePtr shot(IMG_Load(path.c_str()));
        ASSERT_TRUE(shot) << IMG_GetError();
        EXPECT_EQ(shot->w, 60);
        EXPECT_EQ(shot->h, 120);
        // Pixel (2, 2) of the picture is (22, 42) of the frame, inside the white square that
        // starts at (20, 40). A read that ignored the view's offset would find the grey bars here.
        EXPECT_EQ(PixelAt(shot.get(), 2, 2), (Rgb{255, 255, 255}));
        // The last pixel, (59, 119), is (79, 159) of the frame, the view's far corner.
        EXPECT_EQ(PixelAt(shot.get(), 59, 119), (Rgb{color.r, color.g, color.b}));
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // The window's own target is the renderer's again, untouched by the capture.
    EXPECT_EQ(SDL_GetRenderTarget(renderer.get()), nullptr);
    // The surface starts out zeroed and (50, 100) lies inside the view, so a frame drawn to the
    // window's target by mistake would have coloured it.
    EXPECT_EQ(PixelAt(surface.get(), 50, 100), (Rgb{0, 0, 0}));
}

TEST_F(SdlScreenCaptureTest, AFailedCaptureSaysWhyAndLeavesNoFile) {
    std::string error;
    // The parent folder does not exist, so drawing and encoding succeed and it is the write that
    // fails.
    const std::string nowhere = (dir.Path() / "no-such-folder" / "shot.png").string();
    EXPECT_FALSE(
        CaptureDrawing(renderer.get(), 100, 200, view, Frame({1, 2, 3, 255}), nowhere, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(
        CaptureDrawing(nullptr, 100, 200, view, Frame({1, 2, 3, 255}), dir.File("a.png"), error));
    EXPECT_EQ(error, "nothing is drawn yet");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a.png"));
}

TEST_F(SdlScreenCaptureTest, ANoticeShowsForTwoSecondsOverTheLowerPartOfTheView) {
    SdlToast toast(DefaultFontFile());
    const auto t0 = SdlToast::Clock::now();
    EXPECT_FALSE(toast.Visible(t0));
    toast.Show("Link copied", t0);
    // The times are passed in, so nothing has to sleep. The pair 1999 and 2000 fixes the end as
    // exclusive: at exactly two seconds the notice is gone.
    const struct {
        std::chrono::milliseconds after;
        bool visible;
    } times[] = {{std::chrono::milliseconds(0), true},
                 {std::chrono::milliseconds(1999), true},
                 {std::chrono::milliseconds(2000), false}};
    for (const auto& t : times) {
        SCOPED_TRACE(t.after.count());
        EXPECT_EQ(toast.Visible(t0 + t.after), t.visible);
        // The frame is drawn afresh for each time, or the notice from the round before would still
        // be on the surface.
        Frame({0, 200, 0, 255})();
        toast.Draw(renderer.get(), view, t0 + t.after);
        // The strip's middle, at four fifths of the view's height; the top stays the view's.
        const Rgb middle =
            PixelAt(surface.get(), view.x + view.width / 2, view.y + view.height * 8 / 10);
        // The point is (50, 136): 20 + 60 / 2 across and 40 + 120 * 8 / 10 down. It must differ
        // from the plain green exactly while the notice is visible.
        EXPECT_EQ(middle == (Rgb{0, 200, 0}), !t.visible);
        EXPECT_EQ(PixelAt(surface.get(), view.x + 30, view.y + 20), (Rgb{0, 200, 0}));
    }
}

}  // namespace
}  // namespace lumora::desktop
