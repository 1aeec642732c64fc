// The software target's own copies of pictures it need not stretch: the pixels SDL's
// software blitter puts on a 32-bit target, worked four at a time. SDL blends a see-through
// picture one pixel at a time (about 1.5 ns a pixel here: 140 tile faces are 1.6 ms of a
// frame at 1080 × 1920) and fades an opaque one two channels at a time; these do the same
// sums on whole vectors of pixels. They are used only where SdlBlendsAlike says this
// machine's SDL gives exactly their pixels, so a frame drawn partly by SDL (into a layer)
// and partly here (onto the screen) is one picture.
#pragma once

#include <SDL.h>

namespace lumora::desktop {

// A block of 32-bit pixels: `pitch` is in pixels.
struct PixelBlock {
    Uint32* pixels;
    int pitch;
};

// A see-through ARGB8888 picture of w × h blended over an RGB888 target, as SDL blends
// (SDL_BLENDMODE_BLEND, no colour or alpha multiplier): each colour channel
// (s·a >> 8) + (d·(255 − a) >> 8), the alpha (255·a >> 8) + (d·(255 − a) >> 8); a pixel of
// alpha 0 leaves the target as it is and one of alpha 255 replaces it.
void BlendOver(const Uint32* src, int srcPitch, PixelBlock dst, int w, int h);
// An opaque RGB888 picture at alpha `alpha` (1..254) over an RGB888 target, as SDL fades one:
// each channel d + ((s − d)·alpha >> 8) rounded down (the unused byte as SDL leaves it).
void FadeOver(const Uint32* src, int srcPitch, PixelBlock dst, int w, int h, Uint8 alpha);
// An opaque RGB888 picture drawn unblended onto an RGB888 target: its colours, the unused
// byte set to 255.
void CopyOver(const Uint32* src, int srcPitch, PixelBlock dst, int w, int h);

// Each pixel's colour channels (ARGB8888, w × h) times those of `rgb` (0xRRGGBB), as SDL
// multiplies a tinted picture's: the product over 255, rounded down; the alpha kept.
void MultiplyColours(PixelBlock pixels, int w, int h, Uint32 rgb);

// Whether SDL's own blits from ARGB8888 (blended) and RGB888 (faded, copied) pictures onto
// a target of `format` give exactly the colours of the three calls above, tried on pixels
// that cover every alpha. Only an RGB888 target (the window's format here) is tried; false for
// any other. Measured once.
bool SdlBlendsAlike(Uint32 format);

}  // namespace lumora::desktop
