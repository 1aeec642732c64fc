// A 64-bit digest of everything a frame sends to the SDL renderer: each drawing call with its
// texture, rectangles, angle, tint, blend mode, viewport and clip. Two frames with the same
// digest put the same pixels on screen, so the app draws and presents a frame only when its
// digest differs from the last one shown.
//
// Positions and sizes count in whole pixels, rounded down: the software renderer truncates
// them to whole pixels, so each step it makes is a step of the digest, while a timer bar
// creeping by a hundredth of a pixel a frame is not (a GPU may place such a picture between
// pixels; less than a pixel of movement is not worth a frame). Mesh corners count in
// sixteenths, as the triangle rasteriser places them finer; angles and colours count exactly.
#pragma once

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace lumora::desktop {

// What a texture is drawn with: its colour and alpha multipliers and its blend mode.
struct TextureState {
    Uint8 r = 255;
    Uint8 g = 255;
    Uint8 b = 255;
    Uint8 a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;

    static TextureState Of(SDL_Texture* texture) {
        TextureState s;
        SDL_GetTextureColorMod(texture, &s.r, &s.g, &s.b);
        SDL_GetTextureAlphaMod(texture, &s.a);
        SDL_GetTextureBlendMode(texture, &s.mode);
        return s;
    }
    // The multipliers as 0xRRGGBBAA.
    Uint32 Tint() const { return (Uint32{r} << 24) | (Uint32{g} << 16) | (Uint32{b} << 8) | a; }
    void ApplyTo(SDL_Texture* texture) const {
        SDL_SetTextureColorMod(texture, r, g, b);
        SDL_SetTextureAlphaMod(texture, a);
        SDL_SetTextureBlendMode(texture, mode);
    }
};

class FrameSignature {
  public:
    std::uint64_t Value() const { return _hash; }

    // Each value goes in through the splitmix64 finaliser, so that nearby values (a rectangle
    // one step to the side) land far apart.
    void Add(std::uint64_t v) { _hash = Mix(_hash ^ Mix(v + 0x9E3779B97F4A7C15ull)); }
    void AddPointer(const void* p) { Add(reinterpret_cast<std::uintptr_t>(p)); }
    void AddExact(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Add(bits);
    }
    // `v` in steps of 1/`steps` of a pixel.
    void AddPixels(float v, float steps = 1) {
        Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v * steps))));
    }
    void AddRect(const SDL_FRect& r) {
        AddPixels(r.x);
        AddPixels(r.y);
        AddPixels(r.w);
        AddPixels(r.h);
    }
    void AddRect(const SDL_Rect* r) {
        if (r == nullptr) {
            Add(0xFFFFFFFFull);
            return;
        }
        for (int v : {r->x, r->y, r->w, r->h}) Add(static_cast<std::uint64_t>(v));
    }
    // A texture's own number, given the first time it is counted: a texture made where a
    // freed one was gets another, so a signature tells the two pictures apart.
    static std::uint64_t Serial(SDL_Texture* texture) {
        void* held = SDL_GetTextureUserData(texture);
        if (held == nullptr) {
            static std::uintptr_t next = 0;
            held = reinterpret_cast<void*>(++next);
            SDL_SetTextureUserData(texture, held);
        }
        return reinterpret_cast<std::uintptr_t>(held);
    }
    // Which texture is drawn (its address and number) and with what: its colour and alpha
    // multipliers and its blend mode.
    void AddTextureState(SDL_Texture* texture) {
        AddPointer(texture);
        if (texture == nullptr) return;
        Add(Serial(texture));
        const TextureState state = TextureState::Of(texture);
        Add(state.Tint());
        Add(static_cast<std::uint64_t>(state.mode));
    }
    // What plain shapes are drawn with: the draw colour and blend mode.
    void AddDrawState(SDL_Renderer* renderer) {
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        Uint8 a = 0;
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
        SDL_GetRenderDrawBlendMode(renderer, &mode);
        Add((Uint32{r} << 24) | (Uint32{g} << 16) | (Uint32{b} << 8) | a);
        Add(static_cast<std::uint64_t>(mode));
    }

  private:
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t _hash = 0xCBF29CE484222325ull;
};

}  // namespace lumora::desktop
