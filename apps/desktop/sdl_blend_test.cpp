#include "desktop/sdl_blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "desktop/sdl_handles.h"

namespace lumora::desktop {
namespace {

Uint32* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

// Every colour value against every alpha, over grounds of several shades, on a target whose
// rows are not a multiple of four pixels wide (the vector loops' tails): SDL's blit of
// `picture` and `ours` must put the same colours there.
template <typename Ours>
void ExpectSdlPixels(SDL_Surface* picture, const Ours& ours) {
    const int w = picture->w;
    const int h = picture->h;
    SurfacePtr sdl{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)};
    ASSERT_TRUE(sdl);
    std::vector<Uint32> own(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 shade = static_cast<Uint32>((x * 7 + y * 13) & 0xFF);
            const Uint32 ground = 0xFF000000u | (shade << 16) | ((255 - shade) << 8) | (y & 0xFF);
            Row(sdl.get(), y)[x] = ground;
            own[static_cast<std::size_t>(y) * w + x] = ground;
        }
    ASSERT_EQ(SDL_BlitSurface(picture, nullptr, sdl.get(), nullptr), 0);
    ours(PixelBlock{own.data(), w});
    int unlike = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (((Row(sdl.get(), y)[x] ^ own[static_cast<std::size_t>(y) * w + x]) & 0xFFFFFF) != 0)
                ++unlike;
    EXPECT_EQ(unlike, 0);
}

// On x86-64, SDL 2.26 blends with the sums worked out here whatever the processor; elsewhere it
// may not, and then the game leaves every copy to SDL (the comparisons below are skipped).
TEST(SdlBlendTest, ThisMachinesSdlBlendsAsTheGameDoes) {
#if defined(__x86_64__)
    EXPECT_TRUE(SdlBlendsAlike(SDL_PIXELFORMAT_RGB888));
#endif
    EXPECT_FALSE(SdlBlendsAlike(SDL_PIXELFORMAT_RGB565)) << "only the window's format is tried";
}

#define SKIP_UNLESS_SDL_BLENDS_ALIKE()                                                   \
    if (!SdlBlendsAlike(SDL_PIXELFORMAT_RGB888))                                         \
    GTEST_SKIP() << "this SDL blends otherwise: the game leaves every copy to it"


TEST(SdlBlendTest, BlendingMatchesSdlForEveryAlphaAndColour) {
    SKIP_UNLESS_SDL_BLENDS_ALIKE();
    // x: the alpha; y: the colour, each channel its own.
    constexpr int kW = 256 + 3;
    constexpr int kH = 256;
    SurfacePtr picture{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)};
    ASSERT_TRUE(picture);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const auto a = static_cast<Uint32>(x & 0xFF);
            const auto v = static_cast<Uint32>(y);
            Row(picture.get(), y)[x] = (a << 24) | (v << 16) | ((v ^ 0x5A) << 8) | (255 - v);
        }
    SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
    ExpectSdlPixels(picture.get(), [&](PixelBlock to) {
        BlendOver(Row(picture.get(), 0), picture->pitch / 4, to, kW, kH);
    });
}

TEST(SdlBlendTest, FadingAndCopyingMatchSdlAtEveryAlpha) {
    SKIP_UNLESS_SDL_BLENDS_ALIKE();
    constexpr int kW = 259;
    constexpr int kH = 64;
    SurfacePtr picture{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888)};
    ASSERT_TRUE(picture);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            Row(picture.get(), y)[x] = static_cast<Uint32>((x << 16) ^ (y << 10) ^ (x * y));
    SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
    for (int alpha = 1; alpha < 255; ++alpha) {
        SCOPED_TRACE(alpha);
        SDL_SetSurfaceAlphaMod(picture.get(), static_cast<Uint8>(alpha));
        ExpectSdlPixels(picture.get(), [&](PixelBlock to) {
            FadeOver(Row(picture.get(), 0), picture->pitch / 4, to, kW, kH,
                     static_cast<Uint8>(alpha));
        });
    }
    SDL_SetSurfaceAlphaMod(picture.get(), 255);
    SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_NONE);
    ExpectSdlPixels(picture.get(), [&](PixelBlock to) {
        CopyOver(Row(picture.get(), 0), picture->pitch / 4, to, kW, kH);
    });
}

TEST(SdlBlendTest, ColoursAreMultipliedAsSdlMultipliesThem) {
    // Every channel value in every channel, against a table of multipliers.
    constexpr int kW = 256 + 3;
    for (Uint32 rgb : {0x000000u, 0xFFFFFFu, 0x010203u, 0x80FF7Fu, 0x123456u, 0xFEFDFCu}) {
        SCOPED_TRACE(rgb);
        std::vector<Uint32> pixels(kW);
        for (int x = 0; x < kW; ++x) {
            const auto v = static_cast<Uint32>(x & 0xFF);
            pixels[x] = ((255 - v) << 24) | (v << 16) | ((v ^ 0x5A) << 8) | (255 - v);
        }
        const std::vector<Uint32> before = pixels;
        MultiplyColours(PixelBlock{pixels.data(), kW}, kW, 1, rgb);
        int unlike = 0;
        for (int x = 0; x < kW; ++x) {
            const Uint32 p = before[x];
            Uint32 expected = p & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
                expected |= (((p >> shift) & 0xFF) * ((rgb >> shift) & 0xFF) / 255) << shift;
            if (pixels[x] != expected) ++unlike;
        }
        EXPECT_EQ(unlike, 0);
    }
}

}  // namespace
}  // namespace lumora::desktop
