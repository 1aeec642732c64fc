/*
 * Renders a frame a second time into an off-screen texture, reads one rectangle of it back into a
 * surface and saves that as a PNG. CaptureDrawing switches the renderer's target only for the draw
 * and the read, then passes the surface to WritePngAtomically. There SDL_image encodes into a
 * string through a custom stream, and the file is touched only after the whole picture has been
 * encoded.
 */
#include "desktop/sdl_screen_capture.h"

#include <SDL_image.h>

#include <cstring>

#include "desktop/sdl_handles.h"
#include "platform/desktop_files.h"

namespace lumora::desktop {
namespace {

// An SDL stream that appends what is written to a string: IMG_SavePNG_RW encodes into it.
SDL_RWops* StringWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The stream only borrows the string, so `out` must outlive it; closing the stream frees the
    // SDL_RWops and leaves the string to its owner.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
        // The encoder only asks where it is.
        const auto* s = static_cast<std::string*>(self->hidden.unknown.data1);
        return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(s->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

}  // namespace

bool WritePngAtomically(SDL_Surface* surface, const std::string& pngPath, std::string& error) {
    std::string png;
    SDL_RWops* out = StringWriter(png);
    // With freedst set, SDL_image closes the stream itself, which runs the close callback above,
    // so it must not be freed again here.
    if (out == nullptr || IMG_SavePNG_RW(surface, out, /*freedst=*/1) != 0) {
        error = std::string("cannot encode the picture: ") + IMG_GetError();
        return false;
    }
    return platform::WriteFileAtomically(pngPath, png, error);
}

bool CaptureDrawing(SDL_Renderer* renderer, int outputWidth, int outputHeight, const ViewRect& view,
                    const std::function<void()>& draw, const std::string& pngPath,
                    std::string& error) {
    // Refused before any SDL object is made, so `draw` does not run and the target stays as it
    // was.
    if (renderer == nullptr || view.width <= 0 || view.height <= 0) {
        error = "nothing is drawn yet";
        return false;
    }
    const TexturePtr target(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, outputWidth, outputHeight));
    const SurfacePtr pixels(
        SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!target || !pixels) {
        error = std::string("cannot make the capture's target: ") + SDL_GetError();
        return false;
    }
    SDL_Texture* const previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, target.get()) != 0) {
        error = std::string("cannot draw into a texture: ") + SDL_GetError();
        return false;
    }
    draw();
    const SDL_Rect area{view.x, view.y, view.width, view.height};
    // SDL_RenderReadPixels reads the current target, so this has to stand between draw() and the
    // switch back.
    const int read = SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                                          pixels->pitch);
    // Switched back before `read` is checked, so that a failed read also leaves the renderer on
    // its previous target, and before `target` is destroyed on return.
    SDL_SetRenderTarget(renderer, previous);
    if (read != 0) {
        error = std::string("cannot read the frame back: ") + SDL_GetError();
        return false;
    }
    return WritePngAtomically(pixels.get(), pngPath, error);
}

}  // namespace lumora::desktop
