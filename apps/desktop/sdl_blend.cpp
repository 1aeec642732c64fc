/*
 * Blends, fades, copies and tints blocks of 32-bit pixels in integer arithmetic, and measures
 * whether the first three give the same colours as SDL's blits. Except in the plain copy,
 * EachPixel walks the rows, handing runs of four pixels to an SSE2 kernel and the rest of a row to
 * a scalar function, so the two must compute the same sums. TryAgainstSdl runs both sides over one
 * random ground, and SdlBlendsAlike keeps the verdict. Tinting is outside that measurement.
 */
#include "desktop/sdl_blend.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

#include "desktop/sdl_handles.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumora::desktop {
namespace {

// Shifts each product down on its own before adding, so white over white at alpha 128 gives 127 +
// 126 = 253, where one shift of the whole sum would give 254. A sum is at most 254, so no channel
// carries into the next.
Uint32 BlendPixel(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    // Both ends need their own answer: the sums would turn a target channel of 100 into 100 · 255
    // >> 8 = 99 at alpha 0, and a picture's 255 into 254 at alpha 255.
    if (a == 0) return d;
    if (a == 255) return s;
    const Uint32 ia = 255 - a;
    Uint32 out = (((255 * a) >> 8) + (((d >> 24) * ia) >> 8)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const Uint32 sc = (s >> shift) & 0xFF;
        const Uint32 dc = (d >> shift) & 0xFF;
        out |= (((sc * a) >> 8) + ((dc * ia) >> 8)) << shift;
    }
    return out;
}

// The weights add up to 256, so equal channels stay equal: 200 over 100 at alpha 77 gives (15400 +
// 17900) >> 8 = 130. The picture's top byte is not read.
Uint32 FadePixel(Uint32 s, Uint32 d, Uint32 alpha) {
    // d + ((s − d)·alpha >> 8) rounded down is (s·alpha + d·(256 − alpha)) >> 8.
    Uint32 out = alpha == 128 ? 0 : d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const Uint32 sc = (s >> shift) & 0xFF;
        const Uint32 dc = (d >> shift) & 0xFF;
        out |= ((sc * alpha + dc * (256 - alpha)) >> 8) << shift;
    }
    return out;
}

// Works `one(s, d)` (a pixel of the picture over one of the target, giving the new target
// pixel) over the w × h block, calling `four(s, d)` instead for each run of four pixels of a
// row where the processor has vectors of them.
template <typename Four, typename One>
void EachPixel(const Uint32* src, int srcPitch, PixelBlock dst, int w, int h,
               [[maybe_unused]] Four&& four, One&& one) {
    for (int y = 0; y < h; ++y) {
        const Uint32* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        Uint32* d = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch;
        int x = 0;
#if defined(__SSE2__)
        // A row of 259 pixels gives 64 runs of four and leaves three pixels to `one`. Stopping at
        // x + 4 <= w keeps the kernel inside the row.
        for (; x + 4 <= w; x += 4) four(s + x, d + x);
#endif
        for (; x < w; ++x) d[x] = one(s[x], d[x]);
    }
}

}  // namespace

void BlendOver(const Uint32* src, int srcPitch, PixelBlock dst, int w, int h) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i lanes255 = _mm_set1_epi16(255);
    // In a pixel's four 16-bit lanes (blue, green, red, alpha): the colour lanes, and 255 in
    // the alpha lane, which is multiplied by 255 in place of the pixel's alpha.
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    // Works two pixels widened to 16-bit lanes. The products reach 255 · 255 = 65025, which fits a
    // lane only as an unsigned number, hence the logical shifts; each is shifted before the
    // addition, as in BlendPixel.
    auto half = [&](__m128i s16, __m128i d16) {
        // Selector 0xFF copies lane 3, the alpha, across all four lanes of its pixel.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        const __m128i sa = _mm_or_si128(_mm_and_si128(a, colourLanes), alphaLane);
        const __m128i da = _mm_sub_epi16(lanes255, a);
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, sa), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(d16, da), 8));
    };
    auto four = [&](const Uint32* s, Uint32* d) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i alpha = _mm_srli_epi32(sv, 24);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, full);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        // Runs wholly opaque or wholly clear (most of a tile) take no sums.
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sv);
            return;
        }
        if (_mm_movemask_epi8(clear) == 0xFFFF) return;
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        // The low two pixels and the high two are widened apart and packed back in the same order.
        // No lane exceeds 254, so the pack's saturation changes nothing.
        __m128i out =
            _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                             half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
        // In a mixed run the sums can come out one short at alpha 255 and 0, as in BlendPixel, so
        // those pixels are taken from the picture and the target instead.
        out = _mm_or_si128(_mm_and_si128(opaque, sv), _mm_andnot_si128(opaque, out));
        out = _mm_or_si128(_mm_and_si128(clear, dv), _mm_andnot_si128(clear, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
    };
#else
    auto four = [](const Uint32*, Uint32*) {};
#endif
    EachPixel(src, srcPitch, dst, w, h, four, BlendPixel);
}

void FadeOver(const Uint32* src, int srcPitch, PixelBlock dst, int w, int h, Uint8 alpha) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i sa = _mm_set1_epi16(alpha);
    const __m128i da = _mm_set1_epi16(static_cast<short>(256 - alpha));
    // SDL's own half-and-half fade clears the unused byte; other fades keep it.
    const __m128i unused = _mm_set1_epi32(alpha == 128 ? 0 : static_cast<int>(0xFF000000u));
    const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
    // s·alpha + d·(256 − alpha) is at most 255 · 256: it fits a 16-bit lane.
    auto half = [&](__m128i s16, __m128i d16) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, sa), _mm_mullo_epi16(d16, da)),
                              8);
    };
    auto four = [&](const Uint32* s, Uint32* d) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i out =
            _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                             half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
        // The sums ran over the top byte too; the masks drop that result and put the target's own
        // byte, or zero, in its place, as FadePixel does.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_or_si128(_mm_and_si128(colours, out), _mm_and_si128(unused, dv)));
    };
#else
    auto four = [](const Uint32*, Uint32*) {};
#endif
    EachPixel(src, srcPitch, dst, w, h, four,
              [alpha](Uint32 s, Uint32 d) { return FadePixel(s, d, alpha); });
}

void CopyOver(const Uint32* src, int srcPitch, PixelBlock dst, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const Uint32* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        Uint32* d = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch;
        for (int x = 0; x < w; ++x) d[x] = s[x] | 0xFF000000u;
    }
}

void MultiplyColours(PixelBlock pixels, int w, int h, Uint32 rgb) {
    // Not masked, so the top byte of `rgb` must be zero: anything there would raise the red
    // multiplier above 255.
    const Uint32 mr = rgb >> 16;
    const Uint32 mg = (rgb >> 8) & 0xFF;
    const Uint32 mb = rgb & 0xFF;
    // t / 255 rounded down is (t + 1 + (t >> 8)) >> 8 for every product of two bytes.
    auto over255 = [](Uint32 t) { return (t + 1 + (t >> 8)) >> 8; };
    auto one = [&](Uint32 p, Uint32) {
        return (p & 0xFF000000u) | (over255(((p >> 16) & 0xFF) * mr) << 16) |
               (over255(((p >> 8) & 0xFF) * mg) << 8) | over255((p & 0xFF) * mb);
    };
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    // Blue, green, red and alpha lanes; the alpha times 255 over 255 is the alpha.
    const __m128i by = _mm_set_epi16(255, static_cast<short>(mr), static_cast<short>(mg),
                                     static_cast<short>(mb), 255, static_cast<short>(mr),
                                     static_cast<short>(mg), static_cast<short>(mb));
    auto half = [&](__m128i p16) {
        const __m128i t = _mm_mullo_epi16(p16, by);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, ones), _mm_srli_epi16(t, 8)), 8);
    };
    auto four = [&](const Uint32* s, Uint32* d) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_packus_epi16(half(_mm_unpacklo_epi8(p, zero)),
                                          half(_mm_unpackhi_epi8(p, zero))));
    };
#else
    auto four = [](const Uint32*, Uint32*) {};
#endif
    // Source and target are the same block, which works because each pixel, or run of four, is
    // read in full before its own place is written.
    EachPixel(pixels.pixels, pixels.pitch, pixels, w, h, four, one);
}

namespace {

// Tries the three calls against SDL's blits onto a small target of `format`.
bool TryAgainstSdl(Uint32 format) {
    constexpr int kW = 256;  // every alpha along a row
    constexpr int kH = 24;
    SurfacePtr see{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)};
    SurfacePtr solid{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888)};
    SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format)};
    if (!see || !solid || !target) return false;
    // A fixed start gives the same pixels on each run. It must not be zero, from which the shifts
    // and XORs yield only zero.
    Uint32 seed = 0x2545F491u;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    auto pixels = [](SDL_Surface* s) { return static_cast<Uint32*>(s->pixels); };
    const int pitch = see->pitch / 4;
    std::vector<Uint32> ground(static_cast<std::size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            pixels(see.get())[y * pitch + x] = (static_cast<Uint32>(x) << 24) | (next() >> 8);
            pixels(solid.get())[y * pitch + x] = next() >> 8;
            ground[static_cast<std::size_t>(y) * kW + x] = next();
        }
    std::vector<Uint32> ours(ground.size());
    // Starts both sides from the same ground, since blending depends on what lies beneath, then
    // lets SDL blit onto `target` and `draw` work on `ours`. Rows are copied one by one because
    // the surface may pad them while `ours` is packed.
    auto same = [&](SDL_Surface* picture, const auto& draw) {
        for (int y = 0; y < kH; ++y) {
            std::memcpy(pixels(target.get()) + y * (target->pitch / 4), &ground[y * kW], kW * 4);
            std::memcpy(&ours[y * kW], &ground[y * kW], kW * 4);
        }
        if (SDL_BlitSurface(picture, nullptr, target.get(), nullptr) != 0) return false;
        draw(PixelBlock{ours.data(), kW});
        // The unused byte of an RGB888 pixel is no part of the picture.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (((pixels(target.get())[y * (target->pitch / 4) + x] ^ ours[y * kW + x]) &
                     0x00FFFFFF) != 0)
                    return false;
        return true;
    };
    SDL_SetSurfaceBlendMode(see.get(), SDL_BLENDMODE_BLEND);
    if (!same(see.get(), [&](PixelBlock to) { BlendOver(pixels(see.get()), pitch, to, kW, kH); }))
        return false;
    SDL_SetSurfaceBlendMode(solid.get(), SDL_BLENDMODE_BLEND);
    for (Uint8 alpha : {Uint8{1}, Uint8{77}, Uint8{128}, Uint8{200}, Uint8{254}}) {
        SDL_SetSurfaceAlphaMod(solid.get(), alpha);
        if (!same(solid.get(), [&](PixelBlock to) {
                FadeOver(pixels(solid.get()), pitch, to, kW, kH, alpha);
            }))
            return false;
    }
    // Without this the last blit would still fade at alpha 254 and could not match a plain copy.
    SDL_SetSurfaceAlphaMod(solid.get(), 255);
    SDL_SetSurfaceBlendMode(solid.get(), SDL_BLENDMODE_NONE);
    return same(solid.get(),
                [&](PixelBlock to) { CopyOver(pixels(solid.get()), pitch, to, kW, kH); });
}

}  // namespace

// The verdict, good or bad, is kept in a static map, so the trial blits run on the first call for
// RGB888 only; other formats are refused before the map is touched.
bool SdlBlendsAlike(Uint32 format) {
    if (format != SDL_PIXELFORMAT_RGB888) return false;
    static std::map<Uint32, bool> measured;
    auto it = measured.find(format);
    if (it == measured.end()) it = measured.emplace(format, TryAgainstSdl(format)).first;
    return it->second;
}

}  // namespace lumora::desktop
