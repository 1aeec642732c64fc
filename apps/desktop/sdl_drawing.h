// The desktop backend's drawing calls: the engine's colours, meshes and picture parts turned
// into SDL_Renderer calls. Nothing here decides what to draw or where; the engine's geometry
// and layout have done that. Every call that puts pixels on the target goes through here, so
// that a measuring pass can add the same calls to a frame signature instead of drawing them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "desktop/frame_signature.h"
#include "engine/geometry.h"
#include "engine/math.h"

namespace lumora::desktop {

class SdlTextures;

// A colour channel 0..1 as a byte, rounded.
Uint8 Byte(float v);
SDL_Color ToSdl(engine::Color c, float alpha = 1);
SDL_BlendMode ToSdl(engine::BlendMode mode);
SDL_FRect ToFRect(const engine::Rect& r);
// Sets the colour and alpha `texture` is multiplied by when it is drawn.
void Tint(SDL_Texture* texture, engine::Color c, float alpha);

class SdlDrawing {
  public:
    SdlDrawing(SDL_Renderer* renderer, SdlTextures& textures)
        : _renderer(renderer), _textures(textures) {}

    // While `signature` is set, the calls below add what they would draw to it and draw
    // nothing, and each call's own digest goes to `calls` when that is set; null draws again.
    void Measure(FrameSignature* signature, std::vector<std::uint64_t>* calls = nullptr) {
        _signature = signature;
        _calls = calls;
        _viewHash = 0;
    }
    bool Measuring() const { return _signature != nullptr; }

    // A picture of the first `calls` calls of a frame, drawn once and then shown in their
    // place: `build` draws them into `texture` and then shows it, otherwise they are skipped
    // and `texture` shown instead. The texture covers the whole target. A null texture: none.
    struct Layer {
        SDL_Texture* texture = nullptr;
        int calls = 0;
        bool build = false;
    };
    // Around a drawing walk over the frame.
    void BeginWalk(const Layer& layer);
    void EndWalk();

    // Fills the whole target with `color`, unblended.
    void Clear(SDL_Color color);
    // The viewport and clip rectangle of the calls that follow (null: the whole target).
    void SetView(const SDL_Rect* viewport, const SDL_Rect* clip);
    // Copies the part `src` (null: all) of `texture`, as tinted, into `dst`.
    void Plain(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
    // Draws `mesh` with `texture` (null: plain colour) untinted, in the renderer's current
    // draw blend mode for untextured meshes.
    void Mesh(SDL_Texture* texture, const engine::Mesh& mesh);
    // Copies the part `source` (picture fractions, y down) of `texture` into `screen`.
    void Part(SDL_Texture* texture, const engine::Rect& source, const engine::Rect& screen);
    // Copies all of `texture` into `dst`, turned by `angle` degrees and mirrored by `flip`,
    // through a fitted copy where one pays off. `steady` says the size is not being animated.
    void Copy(SDL_Texture* texture, const SDL_FRect& dst, double angle, int flip, bool steady);
    void FillRect(const engine::Rect& screen, engine::Color color, float alpha);

  private:
    FrameSignature& BeginCall(std::uint64_t kind);
    void EndCall();
    // Whether the next call is drawn (not one of a layer already made); shows the layer
    // before the first call after it.
    bool Admit();
    void ShowLayer();
    // Adds a copy of `texture` (as tinted) to the signature, or draws it.
    void CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                int flip);

    SDL_Renderer* _renderer;
    SdlTextures& _textures;
    FrameSignature* _signature = nullptr;
    std::vector<std::uint64_t>* _calls = nullptr;
    FrameSignature _call;            // the call being measured
    std::uint64_t _viewHash = 0;     // the view it is drawn in
    std::optional<SDL_Rect> _viewport;
    std::optional<SDL_Rect> _clip;
    Layer _layer;
    int _index = 0;  // of the next call in the walk
    bool _layerShown = false;
    SDL_Texture* _screen = nullptr;  // the target while a layer is made
    std::vector<SDL_Vertex> _vertices;  // reused for every mesh
};

}  // namespace lumora::desktop
