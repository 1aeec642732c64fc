// The screenshot judges' one way to read a PNG: as RGBA bytes, red first, whatever the file
// holds. Prints why when it cannot and returns null; the caller frees the surface.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace lumora::desktop {

inline SDL_Surface* LoadRgbaPng(const char* file) {
    SDL_Surface* loaded = IMG_Load(file);
    if (loaded == nullptr) {
        std::fprintf(stderr, "cannot read %s: %s\n", file, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return image;
}

}  // namespace lumora::desktop
