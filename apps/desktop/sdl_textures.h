// The desktop backend's textures: every sprite's picture by its source, loaded on first use and
// again when the sprite is a newer generation than the one held; stand-ins for missing art; and,
// on the software renderer, copies of pictures already stretched to the size they are drawn at.
// SdlRenderer owns it; like the renderer, it must go before the SDL_Renderer it loads into.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "desktop/sdl_handles.h"
#include "desktop/view_layout.h"

namespace engine {
struct Sprite;
}

namespace lumora::desktop {

// Sets `texture` to blend over what is below and scale smoothly, as every picture does.
SDL_Texture* Prepared(SDL_Texture* texture);
// A prepared texture of `surface`, or null. A picture whose every pixel is fully opaque is
// stored without an alpha channel: the same pixels, but SDL's software renderer copies and
// fades such a picture many times faster than one it must blend pixel by pixel.
TexturePtr ToTexture(SDL_Renderer* renderer, SurfacePtr surface);
// Whether `texture` has no alpha channel, so that drawing it unfaded hides what is below.
bool Opaque(SDL_Texture* texture);

class SdlTextures {
  public:
    // Pixels of pictures kept ready at their drawn size for the software renderer.
    static constexpr std::size_t kFittedPixelLimit = 8u << 20;

    explicit SdlTextures(SDL_Renderer* renderer);
    SdlTextures(const SdlTextures&) = delete;
    SdlTextures& operator=(const SdlTextures&) = delete;

    // Marks a new frame drawn into `view`: fitted copies unused the longest go first, and
    // making one puts the view's viewport and clip back afterwards.
    void BeginFrame(const ViewRect& view);
    bool Software() const { return _software; }

    // The picture of `sprite`, or null when its source cannot be read. A texture loaded for an
    // older generation of the sprite is replaced, and every copy made of it dropped.
    SDL_Texture* For(const engine::Sprite& sprite);
    // On the software renderer, `source` stretched to w × h and mirrored by `flip`, so that
    // drawing it is a plain copy; elsewhere, and past the pixel budget, null.
    SDL_Texture* Fitted(SDL_Texture* source, int w, int h, int flip);
    // `source` stretched over the whole view once per view size (software renderer only;
    // elsewhere null): stretching it anew each frame is the renderer's slowest copy.
    SDL_Texture* ViewBackdrop(SDL_Texture* source, int w, int h);
    // Made here when the assets have none.
    SDL_Texture* GeneratedBackdrop();
    SDL_Texture* GeneratedSpark();

    std::size_t Count() const { return _textures.size(); }
    // Textures made so far, of every kind: a new one may reuse a freed one's address.
    std::uint64_t Made() const { return _made; }
    std::size_t FittedPixels() const { return _fittedPixels; }

  private:
    struct Entry {
        TexturePtr texture;  // null: unreadable
        std::uint64_t generation = 0;
    };
    struct FittedKey {
        SDL_Texture* source;
        int width;
        int height;
        int flip;
        bool operator==(const FittedKey&) const = default;
    };
    struct FittedKeyHash {
        std::size_t operator()(const FittedKey& k) const;
    };
    struct FittedEntry {
        TexturePtr texture;
        std::uint64_t lastUsed = 0;
    };

    TexturePtr Load(const std::string& source);
    TexturePtr MakePlaceholder(const std::string& source);
    // Drops whatever was made from `texture`, before it is destroyed.
    void ForgetCopiesOf(SDL_Texture* texture);

    SDL_Renderer* _renderer;
    bool _software = false;
    std::uint64_t _frame = 0;
    std::uint64_t _made = 0;
    ViewRect _view;
    std::unordered_map<std::string, Entry> _textures;  // by source
    std::unordered_map<FittedKey, FittedEntry, FittedKeyHash> _fitted;
    std::size_t _fittedPixels = 0;
    TexturePtr _generatedBackdrop;
    TexturePtr _generatedSpark;
    TexturePtr _viewBackdrop;
    SDL_Texture* _viewBackdropSource = nullptr;
    int _viewBackdropWidth = 0;
    int _viewBackdropHeight = 0;
};

}  // namespace lumora::desktop
