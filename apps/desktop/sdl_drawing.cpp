/*
 * Turns draw calls into SDL renderer calls, in one of three modes: with _signature set a call is
 * only hashed and its box recorded, with _ahead set only the pictures it needs are made, and
 * otherwise it is drawn. Real drawing passes through Emit, which numbers the calls and, in a walk
 * or patch, drops or clips them by number, so their order must match the lists given. DrawCopy
 * picks a route for a picture: pieces, a tinted copy, pixels written to the screen surface, or
 * SDL's copy. SetView keeps the view so that detours can put it back.
 */
#include "desktop/sdl_drawing.h"

#include <algorithm>
#include <cmath>

#include "desktop/sdl_blend.h"
#include "desktop/sdl_textures.h"

namespace lumora::desktop {
namespace {

// Fills of this many pixels or more go through a solid picture on the software renderer.
constexpr int kSolidFillPixels = 128 * 128;

}  // namespace

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The two alphas are multiplied before the one rounding: 0.5 · 0.5 gives 63.75, so 64.
SDL_Color ToSdl(engine::Color c, float alpha) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha)};
}

SDL_BlendMode ToSdl(engine::BlendMode mode) {
    return mode == engine::BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SDL_FRect ToFRect(const engine::Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// The multipliers stay on the texture, where the copy methods read them back with
// TextureState::Of; set them before the copy they are meant for.
void Tint(SDL_Texture* texture, engine::Color c, float alpha) {
    SDL_SetTextureColorMod(texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(texture, Byte(c.a * alpha));
}

// Sets the draw colour even when only counting, because the signature is taken from the renderer's
// draw state. A clear has no picture to make ready, so an ahead pass skips it.
void SdlDrawing::Clear(SDL_Color color) {
    if (_ahead && _signature == nullptr) return;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    if (_signature != nullptr) {
        FrameSignature& call = BeginCall(1);
        call.AddDrawState(_renderer);
        Exact(true);
        EndCall();
        return;
    }
    // A clear ignores the clip rectangle: inside a region it is a fill of the region.
    Emit([&] {
        if (_patch)
            SDL_RenderFillRect(_renderer, nullptr);
        else
            SDL_RenderClear(_renderer);
    });
}

// Keeps its own copies of both rectangles, null meaning none, because the walks, Emit and DrawInto
// change the renderer's view and restore it from here. The clip is relative to the viewport, as
// SDL takes it.
void SdlDrawing::SetView(const SDL_Rect* viewport, const SDL_Rect* clip) {
    SDL_RenderSetViewport(_renderer, viewport);
    SDL_RenderSetClipRect(_renderer, clip);
    _viewport = viewport != nullptr ? std::optional<SDL_Rect>(*viewport) : std::nullopt;
    _clip = clip != nullptr ? std::optional<SDL_Rect>(*clip) : std::nullopt;
    if (_signature != nullptr) {
        // Each call that follows counts the view it is drawn in.
        FrameSignature view;
        view.AddRect(viewport);
        view.AddRect(clip);
        _viewHash = view.Value();
    }
}

// Starts the hash of one call. The kind keeps calls of different sorts apart even when their
// arguments agree, and the view's hash makes the same picture in another view a different call. A
// call counts as exactly clippable on a GPU; on the software renderer the caller must say so with
// Exact before EndCall.
FrameSignature& SdlDrawing::BeginCall(std::uint64_t kind) {
    _call = FrameSignature();
    _call.Add(kind);
    _call.Add(_viewHash);
    _callExact = !_textures.Software();
    return _call;
}

// Closes the call opened by BeginCall and appends one entry to each list that is set, so entry n
// of each belongs to the same call. Boxes are stored in target pixels: with the viewport at (10,
// 20), a box from (0, 0) to (5, 5) becomes (10, 20) to (15, 25).
void SdlDrawing::EndCall(const Box& box) {
    _signature->Add(_call.Value());
    if (_calls != nullptr) _calls->push_back(_call.Value());
    if (_exact != nullptr) _exact->push_back(_callExact ? 1 : 0);
    if (_boxes != nullptr) {
        const int dx = _viewport ? _viewport->x : 0;
        const int dy = _viewport ? _viewport->y : 0;
        _boxes->push_back({box.x0 + dx, box.y0 + dy, box.x1 + dx, box.y1 + dy});
    }
}

void SdlDrawing::EndCall() {
    // Large enough to meet any real region, yet far enough from the limit of int for the
    // viewport's offset to be added without overflow.
    constexpr int kAll = 1 << 28;
    EndCall(Box{-kAll, -kAll, kAll, kAll});
}

SdlDrawing::Box SdlDrawing::AlignedBox(const SDL_FRect& r) {
    // The software renderer covers from the corner and size cut to whole pixels; a GPU the
    // pixels whose centres the rectangle holds. The box holds both.
    auto from = [](float at) {
        // The minimum also covers negative corners: −0.7 is cut to 0 by the cast, while its first
        // pixel centre inside gives −1, so the box starts at −1.
        return std::min(static_cast<int>(at), static_cast<int>(std::ceil(at - 0.5f)));
    };
    // The far edge is exclusive. A rectangle at 2.6 of width 3.2 ends at max(2 + 3, ceil(5.3)) =
    // 6, so its box runs from 2 to 6. A width under one still counts as one pixel.
    auto to = [](float at, float size) {
        return std::max(static_cast<int>(at) + std::max(static_cast<int>(size), 1),
                        static_cast<int>(std::ceil(at + size - 0.5f)));
    };
    return {from(r.x), from(r.y), to(r.x, r.w), to(r.y, r.h)};
}

SdlDrawing::Box SdlDrawing::LooseBox(float x0, float y0, float x1, float y1) {
    // Turned pictures and triangles: a pixel more each way than they reach.
    return {static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
            static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
}

// Starts a pass over the calls in which `draw` flags, by number, the ones to draw. Into clears the
// layer and draws on it, Onto draws on it as it stands, and Over copies the layer to the current
// target and draws on top. With no layer the flags are dropped and each call is drawn. The flags
// are kept by pointer, so they must live until EndWalk.
void SdlDrawing::BeginWalk(Walk walk, SDL_Texture* layer, const std::vector<char>* draw) {
    _walk = layer != nullptr ? walk : Walk::All;
    _draw = _walk == Walk::All ? nullptr : draw;
    _index = 0;
    if (_walk == Walk::Into || _walk == Walk::Onto) {
        _screenTarget = SDL_GetRenderTarget(_renderer);
        SDL_SetRenderTarget(_renderer, layer);
        if (_walk == Walk::Into) {
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
            SDL_RenderClear(_renderer);
        }
    } else if (_walk == Walk::Over) {
        // The layer has to cover the whole target, so the view is lifted for this copy and put
        // back straight after. Blending and multipliers are reset so that the layer's pixels
        // arrive unchanged.
        SDL_RenderSetViewport(_renderer, nullptr);
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(layer, 255, 255, 255);
        SDL_SetTextureAlphaMod(layer, 255);
        SDL_RenderCopy(_renderer, layer, nullptr, nullptr);
        SDL_RenderSetViewport(_renderer, _viewport ? &*_viewport : nullptr);
        SDL_RenderSetClipRect(_renderer, _clip ? &*_clip : nullptr);
    }
}

// Redraws only `regions` of the current target, on top of what is already there; nothing is
// cleared or copied first. All three lists are kept by pointer and must live until EndWalk. Boxes
// and regions are in target pixels, the form EndCall records.
void SdlDrawing::BeginPatch(const std::vector<char>* draw, const std::vector<Box>* boxes,
                            const std::vector<Box>* regions) {
    _walk = Walk::Over;
    _draw = draw;
    _index = 0;
    _patch = true;
    _patchBoxes = boxes;
    _regions = regions;
}

// Does the same on a layer, blacking out the regions first so that see-through calls do not blend
// over their old pixels. `layer` must not be null: BeginWalk would then drop the flags and leave
// the target alone, and the regions would be blacked out there.
void SdlDrawing::BeginPatchOnto(SDL_Texture* layer, const std::vector<char>* draw,
                                const std::vector<Box>* boxes, const std::vector<Box>* regions) {
    BeginWalk(Walk::Onto, layer, draw);
    // With the view lifted, the regions' target coordinates can be filled as they are.
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    for (const Box& r : *regions) {
        const SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_RenderFillRect(_renderer, &rect);
    }
    _patch = true;
    _patchBoxes = boxes;
    _regions = regions;
}

// Returns to plain drawing. The view is set again after the target is switched back, since a
// SetView during the walk reached the layer and not the screen.
void SdlDrawing::EndWalk() {
    if (_walk == Walk::Into || _walk == Walk::Onto) {
        SDL_SetRenderTarget(_renderer, _screenTarget);
        SDL_RenderSetViewport(_renderer, _viewport ? &*_viewport : nullptr);
        SDL_RenderSetClipRect(_renderer, _clip ? &*_clip : nullptr);
    }
    _walk = Walk::All;
    _draw = nullptr;
    _patch = false;
    _patchBoxes = nullptr;
    _regions = nullptr;
}

// The gate for the drawing calls: one turned down by its flag is dropped, one outside a patch is
// drawn once, and one in a patch is drawn once for each region its box meets, clipped to it. So
// `draw` must be repeatable, and regions must not overlap, or a see-through picture would blend
// twice where they do.
template <typename F>
void SdlDrawing::Emit(F&& draw) {
    // Read before Admit moves the counter on, so that the flag and the box looked up are those of
    // the same call.
    const std::size_t index = _index;
    if (!Admit()) return;
    if (!_patch) {
        draw();
        return;
    }
    // A call with no recorded box is left out of a patch, as there is no telling which regions it
    // touches; Admit, by contrast, lets a call without a flag through.
    if (index >= _patchBoxes->size()) return;
    const Box& box = (*_patchBoxes)[index];
    bool clipped = false;
    for (const Box& region : *_regions) {
        SDL_Rect clip;
        if (!box.Meets(region) || !ClipTo(region, clip)) continue;
        SDL_RenderSetClipRect(_renderer, &clip);
        clipped = true;
        draw();
    }
    // Puts the view's own clip back, and only if a region replaced it.
    if (clipped) SDL_RenderSetClipRect(_renderer, _clip ? &*_clip : nullptr);
}

// Moves a region from target pixels into the viewport's coordinates and cuts it to the viewport
// and the clip. With a 200 × 100 viewport at (100, 50) and no clip, the region (80, 60) to (150,
// 90) becomes (−20, 10) to (50, 40), then a clip at (0, 10) of 50 × 30. Returns false, leaving
// `clip` untouched, when nothing remains.
bool SdlDrawing::ClipTo(const Box& region, SDL_Rect& clip) const {
    const int dx = _viewport ? _viewport->x : 0;
    const int dy = _viewport ? _viewport->y : 0;
    int x0 = region.x0 - dx;
    int y0 = region.y0 - dy;
    int x1 = region.x1 - dx;
    int y1 = region.y1 - dy;
    if (_viewport) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, _viewport->w);
        y1 = std::min(y1, _viewport->h);
    }
    if (_clip) {
        x0 = std::max(x0, _clip->x);
        y0 = std::max(y0, _clip->y);
        x1 = std::min(x1, _clip->x + _clip->w);
        y1 = std::min(y1, _clip->y + _clip->h);
    }
    if (x1 <= x0 || y1 <= y0) return false;
    clip = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The counter moves on even for a call that is turned down; otherwise every later call would read
// its neighbour's flag.
bool SdlDrawing::Admit() {
    const std::size_t index = _index++;
    return _draw == nullptr || index >= _draw->size() || (*_draw)[index] != 0;
}

void SdlDrawing::Plain(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
    CopyEx(texture, src, dst, 0, SDL_FLIP_NONE);
}

// Counts, prepares or draws one copy, testing the modes in that order, so a pass with a signature
// makes no pictures here.
void SdlDrawing::CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst,
                        double angle, int flip) {
    if (_signature != nullptr) {
        FrameSignature& call = BeginCall(3);
        call.AddTextureState(texture);
        call.AddRect(src);
        call.AddRect(dst);
        call.AddExact(angle);
        call.Add(static_cast<std::uint64_t>(flip));
        // Set by PlainOf for a texture whose pixels can change while its state stays the same;
        // zero adds nothing to the hash.
        if (_contents != 0) call.Add(_contents);
        if (_textures.Software() && angle == 0 && flip == SDL_FLIP_NONE && texture != nullptr) {
            // The software renderer copies a picture it need not stretch pixel for pixel,
            // so clipping cuts it exactly; a stretched one is sampled from the clipped part.
            int w = 0;
            int h = 0;
            if (src != nullptr) {
                w = src->w;
                h = src->h;
            } else {
                SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
            }
            Exact(w == static_cast<int>(dst.w) && h == static_cast<int>(dst.h));
        }
        if (angle == 0) {
            EndCall(AlignedBox(dst));
        } else {
            const float cx = dst.x + dst.w * 0.5f;
            const float cy = dst.y + dst.h * 0.5f;
            // Half the diagonal, the furthest a corner gets from the centre at any angle: a 30 ×
            // 40 picture reaches 25 pixels each way.
            const float reach = 0.5f * std::sqrt(dst.w * dst.w + dst.h * dst.h);
            EndCall(LooseBox(cx - reach, cy - reach, cx + reach, cy + reach));
        }
        return;
    }
    // The pieces a picture is drawn as are made first, with its multipliers put back after
    // (making them resets those), and before the call may be clipped to a region (making
    // them draws elsewhere and puts the view's clip back).
    const std::vector<SdlTextures::Piece>* pieces = nullptr;
    int w = 0;
    int h = 0;
    if (texture != nullptr && _textures.Software() &&
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0 &&
        w * h >= SdlTextures::kSplitLeastPixels) {
        const TextureState state = TextureState::Of(texture);
        pieces = PiecesFor(texture, src, dst, angle, flip);
        // DrawCopy asks for the pieces again and reads the picture's multipliers as it does so, so
        // they have to be back before Emit.
        state.ApplyTo(texture);
    }
    if (_ahead) {
        // Once a large copy waits for a later frame, so does the rest of the graphic.
        bool unblended = false;
        if (_textures.AheadDeferred()) return;
        if (pieces != nullptr) {
            const Uint8 alpha = TextureState::Of(texture).a;
            for (const SdlTextures::Piece& piece : *pieces) {
                // The alpha goes on before Drawn, because it is part of the tint by which a tinted
                // copy is asked for; the later real draw then asks for the same one.
                SDL_SetTextureAlphaMod(piece.texture.get(), alpha);
                Drawn(piece.texture.get(), unblended);
            }
            return;
        }
        // Called only for the tinted copy it may make; the returned texture is not needed here.
        Drawn(texture, unblended);
        return;
    }
    Emit([&] { DrawCopy(texture, src, dst, angle, flip); });
}

// Chooses the texture to draw in place of `texture`. An opaque picture at full alpha is returned
// with `unblended` set, telling the caller to switch blending off; one faded stays blended. A
// tinted see-through picture is swapped for its tinted copy, or drawn as it is if none is to be
// had.
SDL_Texture* SdlDrawing::Drawn(SDL_Texture* texture, bool& unblended) {
    unblended = false;
    if (!_textures.Software() || texture == nullptr) return texture;
    // SDL's software blend is quick only for a see-through picture drawn untinted, and an
    // opaque one needs no blending at all: the same pixels either way.
    const TextureState state = TextureState::Of(texture);
    if (state.mode == SDL_BLENDMODE_BLEND && Opaque(texture)) {
        unblended = state.a == 255;
    } else if (state.mode == SDL_BLENDMODE_BLEND && state.Tint() != 0xFFFFFFFF) {
        if (SDL_Texture* tinted = _textures.Tinted(texture, state.Tint())) return tinted;
    }
    return texture;
}

// Returns the pieces to draw instead of the whole picture, or null when it must be drawn whole: on
// a GPU, for part of a picture, turned or mirrored, stretched, small, at a negative corner, or not
// plainly blended.
const std::vector<SdlTextures::Piece>* SdlDrawing::PiecesFor(SDL_Texture* texture,
                                                             const SDL_Rect* src,
                                                             const SDL_FRect& dst, double angle,
                                                             int flip) {
    if (!_textures.Software() || texture == nullptr || src != nullptr || angle != 0 ||
        flip != SDL_FLIP_NONE || dst.x < 0 || dst.y < 0)
        return nullptr;
    // Only a copy the renderer need not stretch: the pieces, in the picture's colour, cover
    // exactly its pixels. The renderer cuts a corner to whole pixels after the viewport's
    // offset is added; neither is negative here, so each piece's corner is cut alike.
    int w = 0;
    int h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 ||
        w * h < SdlTextures::kSplitLeastPixels || static_cast<int>(dst.w) != w ||
        static_cast<int>(dst.h) != h)
        return nullptr;
    const TextureState state = TextureState::Of(texture);
    if (state.mode != SDL_BLENDMODE_BLEND) return nullptr;
    // Only the colour goes into the pieces; the alpha is left for the caller to set on each of
    // them.
    return _textures.Split(texture, state.Tint() >> 8);
}

void SdlDrawing::DrawCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst,
                          double angle, int flip) {
    if (const auto* pieces = PiecesFor(texture, src, dst, angle, flip)) {
        const Uint8 alpha = TextureState::Of(texture).a;
        for (const SdlTextures::Piece& piece : *pieces) {
            SDL_SetTextureAlphaMod(piece.texture.get(), alpha);
            const SDL_FRect at{dst.x + static_cast<float>(piece.at.x),
                               dst.y + static_cast<float>(piece.at.y),
                               static_cast<float>(piece.at.w), static_cast<float>(piece.at.h)};
            // Each piece comes back through this method, so it gets its own choice between an
            // unblended, a tinted and an own copy.
            DrawCopy(piece.texture.get(), nullptr, at, 0, SDL_FLIP_NONE);
        }
        return;
    }
    bool unblended = false;
    SDL_Texture* drawn = Drawn(texture, unblended);
    // Has to come before OwnCopy, which picks its plain copy by this mode. Drawn sets `unblended`
    // only for a picture that was in blend mode, so the line at the end restores just what was
    // there.
    if (unblended) SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_NONE);
    if (angle == 0 && flip == SDL_FLIP_NONE && OwnCopy(drawn, src, dst)) {
        ++_ownCopies;
    } else if (angle == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(_renderer, drawn, src, &dst);
    else
        SDL_RenderCopyExF(_renderer, drawn, src, &dst, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    if (unblended) SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_BLEND);
}

// Accepts a surface only if its pixels can be written directly: RGB888, no locking needed, the
// software renderer, and an SDL whose colours match. The match is tested last, so its trial blits
// run only if the rest holds. Null, or an unfit surface, turns own copies off.
void SdlDrawing::SetScreen(SDL_Surface* screen) {
    const bool usable = screen != nullptr && screen->format->format == SDL_PIXELFORMAT_RGB888 &&
                        !SDL_MUSTLOCK(screen) && _textures.Software() &&
                        SdlBlendsAlike(SDL_PIXELFORMAT_RGB888);
    _screenSurface = usable ? screen : nullptr;
    _textures.SetOwnBlending(usable);
}

// Draws a copy by writing to the screen surface itself. True means the copy is done, also when
// nothing of it shows; false means the renderer must draw it. While a layer or another texture is
// the render target it declines, since the pixels belong there and not on the screen.
bool SdlDrawing::OwnCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
    if (_screenSurface == nullptr || texture == nullptr || SDL_GetRenderTarget(_renderer) != nullptr)
        return false;
    Uint32 format = 0;
    int access = 0;
    int tw = 0;
    int th = 0;
    // Only streaming textures can be locked, and locking is how the pixels are reached below.
    if (SDL_QueryTexture(texture, &format, &access, &tw, &th) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    const TextureState state = TextureState::Of(texture);
    // The blend functions take no colour multiplier, so a picture with one is left to the
    // renderer.
    if ((state.Tint() >> 8) != 0xFFFFFF) return false;
    enum class How { Blend, Fade, Copy } how;
    if (format == SDL_PIXELFORMAT_ARGB8888 && state.mode == SDL_BLENDMODE_BLEND && state.a == 255)
        how = How::Blend;
    else if (format == SDL_PIXELFORMAT_RGB888 && state.a == 255 && state.mode == SDL_BLENDMODE_NONE)
        how = How::Copy;
    else if (format == SDL_PIXELFORMAT_RGB888 && state.mode == SDL_BLENDMODE_BLEND &&
             state.a > 0)
        how = How::Fade;
    else
        return false;
    const SDL_Rect part = src != nullptr ? *src : SDL_Rect{0, 0, tw, th};
    // The renderer cuts the corner and size to whole pixels; a corner left or above the view
    // is left to it (its cut and the view's offset then round apart).
    if (part.x < 0 || part.y < 0 || part.w <= 0 || part.h <= 0 || part.x + part.w > tw ||
        part.y + part.h > th || dst.x < 0 || dst.y < 0)
        return false;
    const int w = static_cast<int>(dst.w);
    const int h = static_cast<int>(dst.h);
    // A see-through picture drawn at another size is stretched smoothly into a picture of
    // that size and blended from there, as the renderer does it when nothing of it is
    // clipped; anything else drawn stretched is left to the renderer.
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    const bool stretched = w != part.w || h != part.h;
    if (stretched && (how != How::Blend || w <= 0 || h <= 0 ||
                      SDL_GetTextureScaleMode(texture, &scale) != 0 || scale != SDL_ScaleModeLinear))
        return false;
    float scaleX = 1;
    float scaleY = 1;
    SDL_RenderGetScale(_renderer, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1) return false;
    // What the renderer clips its copies to: the view, cut by the clip rectangle, on the
    // surface.
    SDL_Rect view;
    SDL_RenderGetViewport(_renderer, &view);
    SDL_Rect bounds{0, 0, _screenSurface->w, _screenSurface->h};
    SDL_Rect clip;
    if (!SDL_IntersectRect(&view, &bounds, &clip)) return true;  // nothing of it shows
    if (SDL_RenderIsClipEnabled(_renderer)) {
        SDL_Rect cut;
        SDL_RenderGetClipRect(_renderer, &cut);
        // SDL gives the clip relative to the viewport; it is moved onto the surface before the two
        // are cut together.
        cut.x += view.x;
        cut.y += view.y;
        if (!SDL_IntersectRect(&clip, &cut, &clip)) return true;
    }
    SDL_Rect to{view.x + static_cast<int>(dst.x), view.y + static_cast<int>(dst.y), w, h};
    // A stretched picture that would be clipped at all is declined, so the cuts below leave a
    // stretched one whole.
    if (stretched && (to.x < clip.x || to.y < clip.y || to.x + w > clip.x + clip.w ||
                      to.y + h > clip.y + clip.h))
        return false;
    int fromX = part.x;
    int fromY = part.y;
    // What is cut off the left is skipped in the picture too: with the copy at 10 and the clip
    // from 16, reading starts 6 pixels further in and the width drops by 6.
    if (to.x < clip.x) {
        fromX += clip.x - to.x;
        to.w -= clip.x - to.x;
        to.x = clip.x;
    }
    if (to.y < clip.y) {
        fromY += clip.y - to.y;
        to.h -= clip.y - to.y;
        to.y = clip.y;
    }
    to.w = std::min(to.w, clip.x + clip.w - to.x);
    to.h = std::min(to.h, clip.y + clip.h - to.y);
    if (to.w <= 0 || to.h <= 0) return true;
    // What SDL has queued goes first, in order.
    SDL_RenderFlush(_renderer);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    if (stretched) {
        if (!Stretch(pixels, pitch, tw, th, part, w, h)) {
            SDL_UnlockTexture(texture);
            return false;
        }
        // The source is now the stretched picture, which starts at the corner of its surface and
        // has its own pitch.
        pixels = _stretched->pixels;
        pitch = _stretched->pitch;
        fromX = 0;
        fromY = 0;
    }
    // SDL's pitches are in bytes; a quarter of one is the step in 32-bit pixels that the blend
    // functions expect.
    const Uint32* from = static_cast<const Uint32*>(pixels) +
                         static_cast<std::ptrdiff_t>(fromY) * (pitch / 4) + fromX;
    const int screenPitch = _screenSurface->pitch / 4;
    const PixelBlock onto{static_cast<Uint32*>(_screenSurface->pixels) +
                              static_cast<std::ptrdiff_t>(to.y) * screenPitch + to.x,
                          screenPitch};
    switch (how) {
        case How::Blend:
            BlendOver(from, pitch / 4, onto, to.w, to.h);
            break;
        case How::Fade:
            FadeOver(from, pitch / 4, onto, to.w, to.h, state.a);
            break;
        case How::Copy:
            CopyOver(from, pitch / 4, onto, to.w, to.h);
            break;
    }
    SDL_UnlockTexture(texture);
    return true;
}

// Stretches `part` smoothly into the top left w × h of _stretched, which is reused while it is
// large enough and may be larger than asked. It has at least 128 pixels each way: a request for
// 200 × 50 makes 200 × 128, and a following 50 × 200 replaces that with 128 × 200.
bool SdlDrawing::Stretch(void* pixels, int pitch, int tw, int th, const SDL_Rect& part, int w,
                         int h) {
    if (!_stretched || _stretched->w < w || _stretched->h < h) {
        _stretched.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 128), std::max(h, 128), 32,
                                                        SDL_PIXELFORMAT_ARGB8888));
        if (!_stretched) return false;
    }
    // Wraps the locked pixels without copying them, so the caller may unlock the texture only
    // after this returns.
    SurfacePtr picture{
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, tw, th, 32, pitch, SDL_PIXELFORMAT_ARGB8888)};
    SDL_Rect from = part;
    SDL_Rect into{0, 0, w, h};
    return picture && SDL_SoftStretchLinear(picture.get(), &from, _stretched.get(), &into) == 0;
}

// Colours travel in the vertices, so the texture's multipliers are reset first; a tint left from
// an earlier copy would otherwise be applied on top.
void SdlDrawing::Mesh(SDL_Texture* texture, const engine::Mesh& mesh) {
    _vertices.clear();
    for (const engine::Vertex& v : mesh.vertices)
        _vertices.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
    if (texture != nullptr) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    if (_signature != nullptr) {
        // Corners in sixteenths of a pixel, picture coordinates in 1/4096 of the picture.
        FrameSignature& call = BeginCall(4);
        call.AddTextureState(texture);
        // Without a texture the blending comes from the renderer's draw state, so that is hashed
        // instead.
        if (texture == nullptr) call.AddDrawState(_renderer);
        for (const SDL_Vertex& v : _vertices) {
            call.AddPixels(v.position.x, 16);
            call.AddPixels(v.position.y, 16);
            call.AddPixels(v.tex_coord.x, 4096);
            call.AddPixels(v.tex_coord.y, 4096);
            call.Add((Uint32{v.color.r} << 24) | (Uint32{v.color.g} << 16) |
                     (Uint32{v.color.b} << 8) | v.color.a);
        }
        for (int index : mesh.indices) call.Add(static_cast<std::uint64_t>(index));
        float x0 = 0;
        float y0 = 0;
        float x1 = 0;
        float y1 = 0;
        // The first vertex sets all four bounds; starting from the zeros would stretch the box to
        // the origin. An empty mesh keeps them and gets a tiny box there.
        for (std::size_t i = 0; i < _vertices.size(); ++i) {
            const SDL_FPoint p = _vertices[i].position;
            x0 = i == 0 ? p.x : std::min(x0, p.x);
            y0 = i == 0 ? p.y : std::min(y0, p.y);
            x1 = i == 0 ? p.x : std::max(x1, p.x);
            y1 = i == 0 ? p.y : std::max(y1, p.y);
        }
        EndCall(LooseBox(x0, y0, x1, y1));
        return;
    }
    if (_ahead) return;
    Emit([&] {
        SDL_RenderGeometry(_renderer, texture, _vertices.data(),
                           static_cast<int>(_vertices.size()), mesh.indices.data(),
                           static_cast<int>(mesh.indices.size()));
    });
}

void SdlDrawing::Part(SDL_Texture* texture, const engine::Rect& source,
                      const engine::Rect& screen) {
    int tw = 0;
    int th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const float w = static_cast<float>(tw);
    const float h = static_cast<float>(th);
    // `source` is in fractions of the picture. On one 256 pixels wide, 0.25 starts at pixel 64,
    // and a width of 0.001 rounds to 0 and is raised to 1, so the part is never empty.
    const SDL_Rect src{static_cast<int>(std::lround(source.x * w)),
                       static_cast<int>(std::lround(source.y * h)),
                       std::max(1, static_cast<int>(std::lround(source.width * w))),
                       std::max(1, static_cast<int>(std::lround(source.height * h)))};
    CopyEx(texture, &src, ToFRect(screen), 0, SDL_FLIP_NONE);
}

void SdlDrawing::Copy(SDL_Texture* texture, const SDL_FRect& dst, double angle, int flip,
                      bool steady) {
    // The software renderer stretches, mirrors and tints slowly but copies quickly, so a
    // picture drawn at one size frame after frame gets a copy of exactly that size. Pictures
    // whose size is being animated (a tile popping in) are stretched as they are, unless many
    // are drawn from the one picture (a row of tile faces growing in step).
    if (_textures.Software() && !_ahead) _textures.CountCopy(texture);
    if (_textures.Software() && (steady || _textures.Many(texture))) {
        const int w = static_cast<int>(std::lround(dst.w));
        const int h = static_cast<int>(std::lround(dst.h));
        // The tint set on the picture carries over to its copy; it is read first, as making
        // the copy resets it.
        const TextureState state = TextureState::Of(texture);
        if (SDL_Texture* fitted = _textures.Fitted(texture, w, h, flip)) {
            state.ApplyTo(fitted);
            // Keeps the centre while moving to whole pixels: 20.6 wide at 10.3 becomes 21 wide at
            // round(10.3 − 0.2) = 10. With its exact size, the fitted copy is not stretched.
            const SDL_FRect at{std::round(dst.x + (dst.w - static_cast<float>(w)) * 0.5f),
                               std::round(dst.y + (dst.h - static_cast<float>(h)) * 0.5f),
                               static_cast<float>(w), static_cast<float>(h)};
            // The mirroring is already in the fitted copy, so it must not be applied a second
            // time.
            CopyEx(fitted, nullptr, at, angle, SDL_FLIP_NONE);
            return;
        }
    }
    CopyEx(texture, nullptr, dst, angle, flip);
}

// For a picture on its way to a known final size: it is drawn from a copy of that settled size,
// stretched to `dst`, which leaves fewer pixels to read than the full picture. That pays only if
// the settled area is the smaller, so other cases go to Copy.
void SdlDrawing::CopyGrowing(SDL_Texture* texture, const SDL_FRect& dst, double angle, int flip,
                             int settledW, int settledH) {
    int w = 0;
    int h = 0;
    if (!_textures.Software() || _textures.Many(texture) || settledW <= 0 || settledH <= 0 ||
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 ||
        static_cast<long long>(settledW) * settledH >= static_cast<long long>(w) * h) {
        Copy(texture, dst, angle, flip, false);
        return;
    }
    // Copy does its own counting, so this line is reached only when Copy was not used and each
    // draw counts once.
    if (!_ahead) _textures.CountCopy(texture);
    // Read before the copy is made, which resets the picture's multipliers.
    const TextureState state = TextureState::Of(texture);
    if (SDL_Texture* fitted = _textures.FittedSoon(texture, settledW, settledH, flip)) {
        state.ApplyTo(fitted);
        CopyEx(fitted, nullptr, dst, angle, SDL_FLIP_NONE);
        return;
    }
    state.ApplyTo(texture);
    CopyEx(texture, nullptr, dst, angle, flip);
}

// The renderer's blend mode is left as the caller set it. The colour is set in each mode, as the
// signature reads it from the renderer and a plain fill draws with it.
void SdlDrawing::FillRect(const engine::Rect& screen, engine::Color color, float alpha) {
    const SDL_Color c = ToSdl(color, alpha);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
    const SDL_FRect dst = ToFRect(screen);
    if (_signature != nullptr) {
        FrameSignature& call = BeginCall(5);
        call.AddDrawState(_renderer);
        call.AddRect(dst);
        // Whole-pixel fills (and the unstretched solid copies below) clip exactly.
        Exact(true);
        EndCall(AlignedBox(dst));
        return;
    }
    if (_ahead) {
        // Called only so that the solid picture exists when the fill is really drawn.
        SolidFor(dst, c);
        return;
    }
    Emit([&] { DrawFill(dst, c); });
}

SDL_Texture* SdlDrawing::SolidFor(const SDL_FRect& dst, SDL_Color c) {
    // A large see-through fill (a page dimmed under a panel) is drawn as a faded copy of a
    // solid picture of its colour, which the software renderer blends several times faster.
    if (!_textures.Software() || c.a == 255) return nullptr;
    const int w = static_cast<int>(dst.w);
    const int h = static_cast<int>(dst.h);
    // 200 × 100 is 20000 pixels and goes through a solid picture; 150 × 100 is 15000, under the
    // 16384 of kSolidFillPixels, and is filled directly.
    if (w * h < kSolidFillPixels) return nullptr;
    // The alpha is not part of the request, since DrawFill puts it on the texture; the height is
    // capped because DrawFill repeats the picture downwards.
    return _textures.Solid((Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b, w,
                           std::min(h, SdlTextures::kSolidRows));
}

void SdlDrawing::DrawFill(const SDL_FRect& dst, SDL_Color c) {
    if (SDL_Texture* solid = SolidFor(dst, c)) {
        SDL_SetTextureAlphaMod(solid, c.a);
        // The renderer cuts a copy's corner and size to whole pixels; the bands cover just
        // those pixels, each copied unstretched.
        const float x = static_cast<float>(static_cast<int>(dst.x));
        const int y = static_cast<int>(dst.y);
        const int w = static_cast<int>(dst.w);
        const int h = static_cast<int>(dst.h);
        // A fill two and a half times kSolidRows high takes two full bands and one of half the
        // rows. The bands must not overlap, or the shared rows would be dimmed twice.
        for (int top = 0; top < h; top += SdlTextures::kSolidRows) {
            const int rows = std::min(SdlTextures::kSolidRows, h - top);
            const SDL_Rect src{0, 0, w, rows};
            const SDL_FRect band{x, static_cast<float>(y + top), static_cast<float>(w),
                                 static_cast<float>(rows)};
            SDL_RenderCopyF(_renderer, solid, &src, &band);
        }
        return;
    }
    SDL_RenderFillRectF(_renderer, &dst);
}

// Hashes what `calls` would draw, without drawing it or adding to the frame's lists. The view's
// hash starts at zero, so the digest does not depend on where the calls are drawn. It must not be
// used between a BeginCall and its EndCall, as the two share _call. A SetView inside `calls` would
// still move the renderer's view: only its hash is put back.
std::uint64_t SdlDrawing::DigestOf(const std::function<void()>& calls) {
    FrameSignature* const signature = _signature;
    std::vector<std::uint64_t>* const callList = _calls;
    std::vector<Box>* const boxes = _boxes;
    std::vector<char>* const exact = _exact;
    const std::uint64_t viewHash = _viewHash;
    const bool ahead = _ahead;
    FrameSignature digest;
    _signature = &digest;
    _calls = nullptr;
    _boxes = nullptr;
    _exact = nullptr;
    _viewHash = 0;
    _ahead = false;
    calls();
    _signature = signature;
    _calls = callList;
    _boxes = boxes;
    _exact = exact;
    _viewHash = viewHash;
    _ahead = ahead;
    return digest.Value();
}

// Runs `paint` with `texture` as the target and restores the frame's state after it, so a picture
// can be made in the middle of a pass. `paint` must not begin or end a walk: EndWalk clears
// _patchBoxes and _regions, which are not saved here.
void SdlDrawing::DrawInto(SDL_Texture* texture, int w, int h, const std::function<void()>& paint) {
    FrameSignature* const signature = _signature;
    const bool ahead = _ahead;
    const Walk walk = _walk;
    const std::vector<char>* const draw = _draw;
    const std::size_t index = _index;
    const bool patch = _patch;
    const std::optional<SDL_Rect> viewport = _viewport;
    const std::optional<SDL_Rect> clip = _clip;
    SDL_Texture* const target = SDL_GetRenderTarget(_renderer);
    // Copies made while painting put this view back, not the frame's.
    const ViewRect frameView = _textures.View();
    _textures.SetView(ViewRect{0, 0, w, h});
    _signature = nullptr;
    _ahead = false;
    _walk = Walk::All;
    _draw = nullptr;
    _patch = false;
    SDL_SetRenderTarget(_renderer, texture);
    // The signature is already off, so these views do not disturb the frame's hash. No view is set
    // during the clear; after it, w × h becomes both viewport and clip, so `paint` cannot mark
    // anything beyond it.
    SetView(nullptr, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    const SDL_Rect whole{0, 0, w, h};
    SetView(&whole, &whole);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    paint();
    _textures.SetView(frameView);
    // The target goes back first, so that the view set next lands on it and not on the texture.
    SDL_SetRenderTarget(_renderer, target);
    _signature = signature;
    SetView(viewport ? &*viewport : nullptr, clip ? &*clip : nullptr);
    _ahead = ahead;
    _walk = walk;
    _draw = draw;
    // Calls inside `paint` moved the counter too; without this the frame's remaining calls would
    // read the wrong flags and boxes.
    _index = index;
    _patch = patch;
}

// Hands `contents` to CopyEx through _contents for this one copy, and clears it so that later
// copies are hashed without it.
void SdlDrawing::PlainOf(SDL_Texture* texture, const SDL_FRect& dst, std::uint64_t contents) {
    _contents = contents;
    Plain(texture, nullptr, dst);
    _contents = 0;
}

}  // namespace lumora::desktop
