// The desktop backend's drawing calls: the engine's colours, meshes and picture parts turned
// into SDL_Renderer calls. Nothing here decides what to draw or where; the engine's geometry
// and layout have done that. Every call that puts pixels on the target goes through here, so
// that a measuring pass can add the same calls to a frame signature instead of drawing them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "desktop/frame_signature.h"
#include "desktop/sdl_textures.h"
#include "engine/geometry.h"
#include "engine/math.h"

namespace lumora::desktop {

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

    // The pixels a call may touch on the target, as a half-open box (whole target for a
    // clear); conservative, for telling whether two calls can be drawn in either order.
    struct Box {
        int x0, y0, x1, y1;
        bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    // While `signature` is set, the calls below add what they would draw to it and draw
    // nothing, and each call's own digest and box go to `calls` and `boxes` when those are
    // set; null draws again. `exact` gets, for each call, whether drawing it clipped to a
    // rectangle puts the same pixels inside that rectangle as drawing it whole (a GPU's
    // scissor always does; the software renderer only for copies it need not stretch).
    void Measure(FrameSignature* signature, std::vector<std::uint64_t>* calls = nullptr,
                 std::vector<Box>* boxes = nullptr, std::vector<char>* exact = nullptr) {
        _signature = signature;
        _calls = calls;
        _boxes = boxes;
        _exact = exact;
        _viewHash = 0;
    }
    bool Measuring() const { return _signature != nullptr; }
    // The software renderer's own target, when it is an RGB888 surface in memory (an
    // offscreen surface or the window's): copies onto it that need no stretching, of
    // pictures whose pixels can be read (see SdlTextures' streamed copies), are then
    // blended here (SdlBlend) rather than by SDL, where this machine's SDL gives the same
    // pixels. Null (the default) leaves every copy to SDL.
    void SetScreen(SDL_Surface* screen);
    // Copies drawn so by SdlBlend so far.
    std::uint64_t OwnCopies() const { return _ownCopies; }
    // While on (and not measuring), the calls below draw nothing and only make what drawing
    // them would make first: tinted copies, fitted copies, solid fills (see
    // SdlTextures::SetAhead, which should be on with it).
    void SetAhead(bool on) { _ahead = on; }

    // A drawing walk over the frame may draw only some of its calls, by their place in the
    // frame (`draw[i]`: the i-th call is drawn): `Into` draws them into `layer` (cleared
    // first) and leaves the target as it was afterwards, `Over` shows `layer` over the whole
    // target first and draws them over it. Without a layer every call is drawn.
    // `Onto` draws them into `layer` as it is.
    enum class Walk { All, Into, Over, Onto };
    void BeginWalk(Walk walk = Walk::All, SDL_Texture* layer = nullptr,
                   const std::vector<char>* draw = nullptr);
    // A walk that draws the calls marked in `draw` again inside `regions` only (target
    // pixels, not meeting each other): each call once for every region its box (`boxes[i]`,
    // as measured) meets, clipped to that region. Over what is on the target, that puts the
    // frame's own pixels in the regions when every call meeting one is marked.
    void BeginPatch(const std::vector<char>* draw, const std::vector<Box>* boxes,
                    const std::vector<Box>* regions);
    // The same into `layer`, the regions cleared to black first, as a layer made anew starts.
    void BeginPatchOnto(SDL_Texture* layer, const std::vector<char>* draw,
                        const std::vector<Box>* boxes, const std::vector<Box>* regions);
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
    // Copy of a picture whose size is being animated (a tile growing in), settled at
    // `settledW` × `settledH`: on the software renderer it is stretched from its copy fitted
    // at the settled size where that is smaller than the picture itself, since SDL's software
    // stretch of a picture it blends first converts all of the picture's pixels (a 128-pixel
    // picture shown at 40 costs by its 128 × 128). Those copies are made a few a frame
    // (SdlTextures::FittedSoon); a row of copies growing in step is drawn as Copy draws it.
    void CopyGrowing(SDL_Texture* texture, const SDL_FRect& dst, double angle, int flip,
                     int settledW, int settledH);
    void FillRect(const engine::Rect& screen, engine::Color color, float alpha);

    // The digest of the calls `calls` makes, taken as a measuring walk takes a frame's,
    // drawing nothing; the walk under way (measuring or drawing) goes on as it was.
    std::uint64_t DigestOf(const std::function<void()>& calls);
    // Draws every call `paint` makes into `texture` (a target of `w` × `h`, cleared to
    // opaque black first) as into a view of that size at the target's corner; the walk under
    // way, the target, its view and clipping go on as they were.
    void DrawInto(SDL_Texture* texture, int w, int h, const std::function<void()>& paint);
    // Plain's copy of all of `texture`, whose digest also holds `contents`: what a texture
    // drawn anew (DrawInto) holds, so that one texture holding other pixels is another call.
    void PlainOf(SDL_Texture* texture, const SDL_FRect& dst, std::uint64_t contents);

  private:
    FrameSignature& BeginCall(std::uint64_t kind);
    // Ends a measured call that may touch `box` (in the current view's coordinates).
    void EndCall(const Box& box);
    void EndCall();  // the whole target
    static Box AlignedBox(const SDL_FRect& r);
    static Box LooseBox(float x0, float y0, float x1, float y1);
    // Whether the next call of the walk is drawn.
    bool Admit();
    // Draws the next call of the walk with `draw()`, if it is drawn: once, or in a patch walk
    // once for each region it meets.
    template <typename F>
    void Emit(F&& draw);
    // The clip rectangle of the current view cut to `region` (target pixels), in the view's
    // coordinates; false when nothing of the view is left.
    bool ClipTo(const Box& region, SDL_Rect& clip) const;
    // Marks the call being measured as drawn the same clipped or not.
    void Exact(bool exact) { _callExact = exact; }
    // Adds a copy of `texture` (as tinted) to the signature, or draws it.
    void CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                int flip);
    void DrawCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                  int flip);
    // What the software renderer copies in place of `texture` as tinted, and whether without
    // blending; the tinted copy is made here when there is none yet.
    SDL_Texture* Drawn(SDL_Texture* texture, bool& unblended);
    // The pieces a copy of all of `texture` into `dst` is drawn as (see SdlTextures::Split):
    // a see-through picture copied unstretched, perhaps tinted or faded; null otherwise.
    const std::vector<SdlTextures::Piece>* PiecesFor(SDL_Texture* texture, const SDL_Rect* src,
                                                     const SDL_FRect& dst, double angle, int flip);
    // Draws the copy onto the screen surface with SdlBlend, as SDL would draw it; false when
    // it is SDL's to draw.
    bool OwnCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
    // The part `part` of the ARGB8888 picture `pixels` (tw × th, `pitch` bytes a row)
    // stretched smoothly to w × h into the corner of `_stretched`, as SDL stretches it.
    bool Stretch(void* pixels, int pitch, int tw, int th, const SDL_Rect& part, int w, int h);
    void DrawFill(const SDL_FRect& dst, SDL_Color c);
    // The solid picture a fill of `dst` in `c` is copied from, or null when it is filled.
    SDL_Texture* SolidFor(const SDL_FRect& dst, SDL_Color c);

    SDL_Renderer* _renderer;
    SdlTextures& _textures;
    FrameSignature* _signature = nullptr;
    std::vector<std::uint64_t>* _calls = nullptr;
    FrameSignature _call;            // the call being measured
    std::uint64_t _viewHash = 0;     // the view it is drawn in
    std::optional<SDL_Rect> _viewport;
    std::optional<SDL_Rect> _clip;
    std::vector<Box>* _boxes = nullptr;
    std::vector<char>* _exact = nullptr;
    bool _callExact = true;
    bool _ahead = false;
    std::uint64_t _contents = 0;     // added to the next copy's digest
    Walk _walk = Walk::All;
    bool _patch = false;
    const std::vector<Box>* _patchBoxes = nullptr;
    const std::vector<Box>* _regions = nullptr;
    const std::vector<char>* _draw = nullptr;
    std::size_t _index = 0;          // of the next call in the walk
    SDL_Texture* _screenTarget = nullptr;  // the target while a layer is drawn into
    std::vector<SDL_Vertex> _vertices;  // reused for every mesh
    SDL_Surface* _screenSurface = nullptr;
    SurfacePtr _stretched;  // reused by every stretched copy
    std::uint64_t _ownCopies = 0;
};

}  // namespace lumora::desktop
