#include "desktop/sdl_textures.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "desktop/sdl_blend.h"
#include "desktop/sdl_drawing.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/resources.h"

namespace lumora::desktop {
namespace {

using engine::Color;
using engine::Log;
using engine::Str;

// The view's own colour under the backdrop when the assets have none.
constexpr SDL_Color kBackdropTop{32, 46, 104, 255};
constexpr SDL_Color kBackdropBottom{84, 44, 122, 255};

// A 32-bit RGBA surface, filled by `pixel(x, y)` returning 0xRRGGBBAA.
SurfacePtr PaintSurface(int w, int h, const std::function<Uint32(int, int)>& pixel) {
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888)};
    if (!surface) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < w; ++x) row[x] = pixel(x, y);
    }
    return surface;
}

Uint32 Rgba(float r, float g, float b, float a) {
    return (Uint32{Byte(r)} << 24) | (Uint32{Byte(g)} << 16) | (Uint32{Byte(b)} << 8) |
           Uint32{Byte(a)};
}

// Coverage of a rounded rectangle filling a w × h box, for placeholder tiles: 1 inside,
// falling off over one pixel at the edge.
float RoundedCoverage(float x, float y, float w, float h, float radius) {
    const float qx = std::max(std::fabs(x - w * 0.5f) - (w * 0.5f - radius), 0.0f);
    const float qy = std::max(std::fabs(y - h * 0.5f) - (h * 0.5f - radius), 0.0f);
    const float outside = std::sqrt(qx * qx + qy * qy) - radius;
    return std::clamp(0.5f - outside, 0.0f, 1.0f);
}

// A hue for a placeholder picture: the frames of one character ("a004", "a005", "b004", ...)
// share the number halved, so they get one colour and different characters differ.
Color HueOf(const std::string& source) {
    std::size_t digits = source.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(source[digits - 1]))) --digits;
    const std::size_t slash = source.rfind('/');
    const std::string folder = source.substr(0, slash == std::string::npos ? 0 : slash);
    const int number = engine::ParseInt<int>(std::string_view(source).substr(digits)).value_or(0);
    const std::size_t hash =
        std::hash<std::string>{}(folder) + static_cast<std::size_t>(number / 2) * 47;
    const float h = static_cast<float>(hash % 360) / 60.0f;
    const float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
    const int sector = static_cast<int>(h);
    constexpr float kValue = 0.9f;
    constexpr float kChroma = 0.65f * kValue;
    const float c = kChroma;
    const float m = kValue - kChroma;
    float r = 0;
    float g = 0;
    float b = 0;
    switch (sector) {
        case 0:
            r = c, g = c * x;
            break;
        case 1:
            r = c * x, g = c;
            break;
        case 2:
            g = c, b = c * x;
            break;
        case 3:
            g = c * x, b = c;
            break;
        case 4:
            r = c * x, b = c;
            break;
        default:
            r = c, b = c * x;
            break;
    }
    return {r + m, g + m, b + m, 1};
}

}  // namespace

SDL_Texture* Prepared(SDL_Texture* texture) {
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

namespace {

bool EveryPixelOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    if (format->Amask == 0) return !SDL_HasColorKey(surface) && format->palette == nullptr;
    if (format->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & format->Amask) != format->Amask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return opaque;
}

// `surface`, without its alpha channel when every pixel is opaque (the colour channels are
// copied as they are). Touches no renderer, so any thread may call it.
SurfacePtr WithoutNeedlessAlpha(SurfacePtr surface) {
    if (surface && surface->format->Amask != 0 && EveryPixelOpaque(surface.get())) {
        if (SurfacePtr solid{SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGB888, 0)})
            return solid;
    }
    return surface;
}

// The picture file `source` decoded as it is made into a texture: without its alpha channel
// when every pixel is opaque, and otherwise in ARGB8888, the layout SDL's software renderer
// blends quickest (a third faster than the RGBA of a decoded PNG). Touches no renderer, so
// any thread may call it.
SurfacePtr Decode(const std::string& source) {
    SurfacePtr surface = WithoutNeedlessAlpha(SurfacePtr{IMG_Load(source.c_str())});
    if (surface && surface->format->Amask != 0 &&
        surface->format->format != SDL_PIXELFORMAT_ARGB8888 && !SDL_HasColorKey(surface.get()))
        if (SurfacePtr argb{SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0)})
            return argb;
    return surface;
}

}  // namespace

namespace {

bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool Streamable(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// A streaming texture of `format` holding `pixels` (w × h, `pitch` bytes a row), or null.
TexturePtr StreamingTexture(SDL_Renderer* renderer, Uint32 format, int w, int h,
                            const void* pixels, int pitch) {
    TexturePtr texture{SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h)};
    if (!texture || SDL_UpdateTexture(texture.get(), nullptr, pixels, pitch) != 0) return nullptr;
    return TexturePtr{Prepared(texture.release())};
}

}  // namespace

TexturePtr ToTexture(SDL_Renderer* renderer, SurfacePtr surface) {
    surface = WithoutNeedlessAlpha(std::move(surface));
    if (!surface) return nullptr;
    // On the software renderer a picture in a layout the game blends itself is kept in a
    // streaming texture, whose pixels the game's own blending reads (SdlDrawing::SetScreen);
    // the software renderer keeps a streaming texture's pixels once, as any other.
    if (IsSoftware(renderer) && Streamable(surface->format->format) &&
        !SDL_HasColorKey(surface.get()) && !SDL_MUSTLOCK(surface.get()))
        if (TexturePtr streamed = StreamingTexture(renderer, surface->format->format, surface->w,
                                                   surface->h, surface->pixels, surface->pitch))
            return streamed;
    return TexturePtr{Prepared(SDL_CreateTextureFromSurface(renderer, surface.get()))};
}


bool Opaque(SDL_Texture* texture) {
    Uint32 format = 0;
    return texture != nullptr &&
           SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) == 0 &&
           !SDL_ISPIXELFORMAT_ALPHA(format) && !SDL_ISPIXELFORMAT_FOURCC(format);
}

SdlTextures::SdlTextures(SDL_Renderer* renderer) : _renderer(renderer) {
    _fitted.derived = &_tinted;  // a fitted picture drawn tinted
    _fitted.owner = this;
    _software = IsSoftware(renderer);
}

SdlTextures::~SdlTextures() {
    _stopPrefetch = true;
    if (_prefetcher.joinable()) _prefetcher.join();
}

void SdlTextures::Prefetch(std::vector<std::string> sources) {
    if (_prefetcher.joinable()) return;
    _prefetcher = std::thread([this, sources = std::move(sources)] {
        DecodeAhead(sources);
        SDL_TLSCleanup();  // a failed decode left its error text in this thread's storage
    });
}

void SdlTextures::DecodeAhead(const std::vector<std::string>& sources) {
    for (const std::string& source : sources) {
        if (_stopPrefetch) return;
        {
            std::lock_guard lock(_decodedLock);
            if (_taken.count(source) != 0 || _decoded.count(source) != 0) continue;
        }
        SurfacePtr surface = Decode(source);
        if (!surface) continue;  // loaded on the main thread, which says why it failed
        std::lock_guard lock(_decodedLock);
        if (_taken.count(source) == 0) _decoded.emplace(source, std::move(surface));
    }
}

void SdlTextures::DecodeTogether(std::vector<std::string> sources) {
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    std::erase_if(sources, [&](const std::string& source) {
        if (source.rfind("placeholder:", 0) == 0 || _textures.count(source) != 0) return true;
        std::lock_guard lock(_decodedLock);
        return _taken.count(source) != 0 || _decoded.count(source) != 0;
    });
    std::vector<SurfacePtr> decoded(sources.size());
    std::atomic<std::size_t> next{0};
    const auto decode = [&] {
        for (std::size_t i = next++; i < sources.size(); i = next++)
            decoded[i] = Decode(sources[i]);
    };
    const unsigned threads = std::min<std::size_t>(
        {kDecodeThreads, std::max(1u, std::thread::hardware_concurrency()), sources.size()});
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads; ++i)
        helpers.emplace_back([&] {
            decode();
            SDL_TLSCleanup();  // a failed decode left its error text in this thread's storage
        });
    decode();
    for (std::thread& t : helpers) t.join();
    std::lock_guard lock(_decodedLock);
    for (std::size_t i = 0; i < sources.size(); ++i)
        // One that failed is loaded again when drawn, which says why.
        if (decoded[i]) _decoded.emplace(sources[i], std::move(decoded[i]));
}

SurfacePtr SdlTextures::TakeDecoded(const std::string& source) {
    std::lock_guard lock(_decodedLock);
    _taken.insert(source);
    auto it = _decoded.find(source);
    if (it == _decoded.end()) return nullptr;
    SurfacePtr surface = std::move(it->second);
    _decoded.erase(it);
    return surface;
}

void SdlTextures::BeginFrame(const ViewRect& view, bool drawn, std::uint64_t frame) {
    for (const auto& [counted, copies] : _walkCopies)
        _frameCopies[counted] = std::max(_frameCopies[counted], copies);
    _walkCopies.clear();
    if (frame != _countFrame) {
        for (const auto& [counted, copies] : _frameCopies)
            if (copies >= kManyCopies) _many.insert(counted);
        _frameCopies.clear();
        _countFrame = frame;
    }
    _view = view;
    if (!drawn) return;
    ++_frame;
}

SDL_Texture* SdlTextures::For(const engine::Sprite& sprite) {
    auto it = _textures.find(sprite.source);
    if (it != _textures.end() && it->second.generation >= sprite.generation)
        return it->second.texture.get();
    TexturePtr texture = Load(sprite.source);
    ++_made;
    if (it == _textures.end()) {
        it = _textures.emplace(sprite.source, Entry{}).first;
    } else if (it->second.texture) {
        // The old picture's address may come back for the new one: nothing made from the old
        // picture may be found under it.
        ForgetCopiesOf(it->second.texture.get());
    }
    it->second.texture = std::move(texture);
    it->second.generation = sprite.generation;
    return it->second.texture.get();
}

SDL_Texture* SdlTextures::FromDecoded(const engine::Sprite& sprite) {
    auto it = _textures.find(sprite.source);
    if (it == _textures.end() || it->second.generation < sprite.generation) {
        std::lock_guard lock(_decodedLock);
        if (_decoded.count(sprite.source) == 0) return nullptr;
    }
    return For(sprite);
}

TexturePtr SdlTextures::Load(const std::string& source) {
    if (source.rfind("placeholder:", 0) == 0) return MakePlaceholder(source);
    SurfacePtr decoded = TakeDecoded(source);
    if (!decoded) decoded = Decode(source);
    TexturePtr texture = ToTexture(_renderer, std::move(decoded));
    if (!texture) Log::Warning(Str("Renderer: cannot load ", source, " (", IMG_GetError(), ")"));
    return texture;
}

void SdlTextures::ForgetCopiesOf(SDL_Texture* texture) {
    _many.erase(texture);
    _walkCopies.erase(texture);
    _frameCopies.erase(texture);
    ++_freed;  // `texture` itself goes next
    _fitted.Forget(texture);
    _tinted.Forget(texture);
    DropSplit(texture);
    if (_viewBackdropSource == texture) {
        ++_freed;
        _viewBackdrop.reset();
        _viewBackdropSource = nullptr;
    }
}

// Stand-in art for assets registered without a file: a cream rounded tile for the tile face,
// a coloured disc for everything else.
TexturePtr SdlTextures::MakePlaceholder(const std::string& source) {
    constexpr int kSize = 64;
    const bool tile = source.find("ui/tile") != std::string::npos;
    const Color hue = HueOf(source);
    return ToTexture(_renderer, PaintSurface(kSize, kSize, [&](int x, int y) {
                         const float fx = static_cast<float>(x) + 0.5f;
                         const float fy = static_cast<float>(y) + 0.5f;
                         if (tile) {
                             const float a = RoundedCoverage(fx, fy, kSize, kSize, 12);
                             const float shade = 1.0f - 0.12f * fy / kSize;
                             return Rgba(0.99f * shade, 0.95f * shade, 0.86f * shade, a);
                         }
                         const float a = RoundedCoverage(fx, fy, kSize, kSize, kSize * 0.5f);
                         return Rgba(hue.r, hue.g, hue.b, a);
                     }));
}

std::size_t SdlTextures::CopyKeyHash::operator()(const CopyKey& k) const {
    std::size_t h = std::hash<const void*>{}(k.source);
    for (std::uint64_t v : {std::uint64_t(k.width), std::uint64_t(k.height), std::uint64_t(k.flip),
                            std::uint64_t(k.tint)})
        h = h * 31 + static_cast<std::size_t>(v);
    return h;
}

SdlTextures::CopyEntry* SdlTextures::Copies::Find(const CopyKey& key, std::uint64_t frame) {
    auto it = entries.find(key);
    if (it == entries.end()) return nullptr;
    if (ahead) {  // not used yet, only wanted
        it->second.pass = pass;
        it->second.order = order;
        return &it->second;
    }
    it->second.lastUsed = frame;
    if (it->second.ahead) {
        it->second.ahead = false;
        aheadPixels -= static_cast<std::size_t>(key.width) * key.height;
    }
    return &it->second;
}

void SdlTextures::Copies::Drop(std::unordered_map<CopyKey, CopyEntry, CopyKeyHash>::iterator it) {
    const std::size_t size = static_cast<std::size_t>(it->first.width) * it->first.height;
    pixels -= size;
    if (it->second.ahead) aheadPixels -= size;
    // Its address may come back as another copy of the same size: nothing made from it may
    // be found under it then.
    if (derived != nullptr) derived->Forget(it->second.texture.get());
    if (owner != nullptr) owner->DropSplit(it->second.texture.get());
    entries.erase(it);
    ++freed;
}

bool SdlTextures::Copies::MakeRoom(const CopyKey& key) {
    const std::size_t wanted = static_cast<std::size_t>(key.width) * key.height;
    if (wanted > kFittedPixelLimit / 4) return false;
    if (ahead) {
        if (pixels + wanted > kFittedPixelLimit) return false;
        // The room is held first by what this pass wants, in its order: copies made ahead that
        // a pass over other graphics wanted last (those of an overlay of the page left, which
        // no pass wants any more) make way. Without that, the home page's panel held the room
        // the pause panel's copies needed for a pass after a level began. A copy of the same
        // graphics that this pass has not come to yet keeps its room: given up, the pause
        // panel's body was made again later in the pass, and on its first frame (10 ms) when
        // the panel opened in between.
        // Only when that makes room enough: a copy that would not fit anyway must not drop
        // one it comes before, to make it again later in the pass and drop it in the next.
        auto stale = [&](const auto& e) {
            return e.second.ahead && e.second.pass != pass && e.second.order != order;
        };
        std::size_t free = kAheadPixelLimit - std::min(aheadPixels, kAheadPixelLimit);
        for (const auto& e : entries)
            if (stale(e)) free += static_cast<std::size_t>(e.first.width) * e.first.height;
        if (free < wanted) return false;
        while (aheadPixels + wanted > kAheadPixelLimit) {
            const auto it = std::find_if(entries.begin(), entries.end(), stale);
            if (it == entries.end()) return false;
            Drop(it);
        }
        return true;
    }
    while (pixels + wanted > kFittedPixelLimit && !entries.empty())
        Drop(std::min_element(entries.begin(), entries.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        }));
    return true;
}

SdlTextures::CopyEntry& SdlTextures::Copies::Keep(const CopyKey& key, TexturePtr texture,
                                                   std::uint64_t frame) {
    Prepared(texture.get());
    const std::size_t size = static_cast<std::size_t>(key.width) * key.height;
    pixels += size;
    if (ahead) aheadPixels += size;
    return entries
        .insert_or_assign(key,
                          CopyEntry{std::move(texture), frame, nullptr, -1, ahead, pass, order})
        .first->second;
}

void SdlTextures::Copies::EndPass() {
    for (auto it = entries.begin(); it != entries.end();) {
        auto next = std::next(it);
        if (it->second.ahead && it->second.pass != pass) Drop(it);
        it = next;
    }
    ++pass;
}

void SdlTextures::Copies::Forget(SDL_Texture* source) {
    for (auto it = entries.begin(); it != entries.end();) {
        auto next = std::next(it);
        if (it->first.source == source) Drop(it);
        it = next;
    }
}

TexturePtr SdlTextures::MadeByDrawing(Uint32 format, int w, int h,
                                      const std::function<void()>& paint) {
    TexturePtr made{SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, w, h)};
    if (!made) return nullptr;
    DrawInto(made.get(), paint);
    return made;
}

TexturePtr SdlTextures::Streamed(SDL_Texture* target, Uint32 format, int w, int h) {
    TexturePtr streamed{SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h)};
    void* out = nullptr;
    int pitch = 0;
    if (!streamed || SDL_LockTexture(streamed.get(), nullptr, &out, &pitch) != 0) return nullptr;
    bool read = false;
    DrawInto(target, [&] {
        read = SDL_RenderReadPixels(_renderer, nullptr, format, out, pitch) == 0;
    });
    SDL_UnlockTexture(streamed.get());
    return read ? std::move(streamed) : nullptr;
}

void SdlTextures::DrawInto(SDL_Texture* texture, const std::function<void()>& paint) {
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, texture);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    paint();
    SDL_SetRenderTarget(_renderer, target);
    const SDL_Rect viewport{_view.x, _view.y, _view.width, _view.height};
    const SDL_Rect clip{0, 0, _view.width, _view.height};
    SDL_RenderSetViewport(_renderer, &viewport);
    SDL_RenderSetClipRect(_renderer, &clip);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

// `source` drawn unblended over the whole of the current target, with the given multipliers.
static void CopyWhole(SDL_Renderer* renderer, SDL_Texture* source, Uint32 tint, int flip) {
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, tint >> 24, (tint >> 16) & 0xFF, (tint >> 8) & 0xFF);
    SDL_SetTextureAlphaMod(source, tint & 0xFF);
    SDL_RenderCopyEx(renderer, source, nullptr, nullptr, 0, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
}

bool SdlTextures::AheadAllows(int w, int h) {
    if (!_fitted.ahead || static_cast<std::size_t>(w) * h < kAheadLargePixels) return true;
    if (_aheadLargeLeft > 0) {
        --_aheadLargeLeft;
        return true;
    }
    _aheadDeferred = true;
    return false;
}

SurfacePtr SdlTextures::ReadBack(SDL_Texture* source, int w, int h) {
    SurfacePtr pixels{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!pixels) return nullptr;
    return ReadBackInto(source, *pixels) ? std::move(pixels) : nullptr;
}

bool SdlTextures::ReadBackInto(SDL_Texture* source, SDL_Surface& into) {
    SDL_Surface* pixels = &into;
    const int w = into.w;
    const int h = into.h;
    bool read = false;
    auto readPixels = [&] {
        read = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                                    pixels->pitch) == 0;
    };
    // A copy made by drawing (a fitted picture) is read as it is: drawing it into another
    // texture first took up to 5 ms of a panel's pieces.
    int access = 0;
    Uint32 format = 0;
    if (SDL_QueryTexture(source, &format, &access, nullptr, nullptr) != 0) return false;
    if (access == SDL_TEXTUREACCESS_STREAMING && Streamable(format)) {
        // Its pixels are at hand: an opaque one's gain an opaque alpha.
        void* in = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(source, nullptr, &in, &pitch) != 0) return false;
        read = SDL_ConvertPixels(w, h, format, in, pitch, SDL_PIXELFORMAT_ARGB8888,
                                 pixels->pixels, pixels->pitch) == 0;
        SDL_UnlockTexture(source);
    } else if (access == SDL_TEXTUREACCESS_TARGET) {
        DrawInto(source, readPixels);
    } else {
        MadeByDrawing(SDL_PIXELFORMAT_ARGB8888, w, h, [&] {
            CopyWhole(_renderer, source, 0xFFFFFFFF, SDL_FLIP_NONE);
            readPixels();
        });
    }
    return read;
}

namespace {

// Each pixel's colour (ARGB8888) times `rgb` (0xRRGGBB), as SDL multiplies.
void MultiplyColour(SDL_Surface& pixels, Uint32 rgb) {
    if (rgb == 0xFFFFFF) return;
    MultiplyColours(PixelBlock{static_cast<Uint32*>(pixels.pixels), pixels.pitch / 4}, pixels.w,
                    pixels.h, rgb);
}

// The opaque rectangle grown from the middle of `pixels` (ARGB8888): the run of opaque pixels
// through the middle of the middle row, then the rows above and below it as long as that run
// is opaque in them too. Empty when the middle pixel is see-through.
SDL_Rect OpaqueMiddle(const SDL_Surface& pixels) {
    auto row = [&](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels.pixels) +
                                               std::ptrdiff_t{y} * pixels.pitch);
    };
    auto opaque = [](Uint32 p) { return (p >> 24) == 0xFF; };
    const int cx = pixels.w / 2;
    const int cy = pixels.h / 2;
    const Uint32* middle = row(cy);
    if (!opaque(middle[cx])) return {0, 0, 0, 0};
    int x0 = cx;
    int x1 = cx + 1;
    while (x0 > 0 && opaque(middle[x0 - 1])) --x0;
    while (x1 < pixels.w && opaque(middle[x1])) ++x1;
    auto whole = [&](int y) { return std::all_of(row(y) + x0, row(y) + x1, opaque); };
    int y0 = cy;
    int y1 = cy + 1;
    while (y0 > 0 && whole(y0 - 1)) --y0;
    while (y1 < pixels.h && whole(y1)) ++y1;
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

const std::vector<SdlTextures::Piece>* SdlTextures::Split(SDL_Texture* source, Uint32 rgb) {
    if (!_software || source == nullptr || Opaque(source)) return nullptr;
    int w = 0;
    int h = 0;
    if (SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0 || w * h < kSplitLeastPixels)
        return nullptr;
    const CopyKey key{source, w, h, 0, rgb};
    if (auto it = _splits.find(key); it != _splits.end())
        return it->second.empty() ? nullptr : &it->second;
    const std::size_t size = static_cast<std::size_t>(w) * h;
    if (_splitPixels + size > kSplitPixelLimit || !AheadAllows(w, h)) return nullptr;
    std::vector<Piece>& pieces = _splits[key];
    // Read into memory kept for it: a panel's body is 3 MB at 1080 × 1920, and memory the
    // process has not touched yet took twice as long to fill.
    if (_splitScratch.size() < size) _splitScratch.resize(size);
    SurfacePtr pixels{SDL_CreateRGBSurfaceWithFormatFrom(_splitScratch.data(), w, h, 32, w * 4,
                                                         SDL_PIXELFORMAT_ARGB8888)};
    if (!pixels || !ReadBackInto(source, *pixels)) return nullptr;
    MultiplyColour(*pixels, rgb);
    const SDL_Rect core = OpaqueMiddle(*pixels);
    // Worth it only when the middle is most of the picture.
    if (static_cast<long long>(core.w) * core.h * 2 < static_cast<long long>(w) * h) return nullptr;
    auto add = [&](Uint32 format, const SDL_Rect& at) {
        if (at.w <= 0 || at.h <= 0) return true;
        const auto* first = static_cast<const Uint8*>(pixels->pixels) +
                            std::ptrdiff_t{at.y} * pixels->pitch + std::ptrdiff_t{at.x} * 4;
        TexturePtr texture = StreamingTexture(_renderer, format, at.w, at.h, first, pixels->pitch);
        if (!texture) return false;
        ++_made;
        pieces.push_back({std::move(texture), at});
        return true;
    };
    // The middle's alpha byte is dropped: an RGB888 texture reads the same 32-bit pixels.
    const bool made =
        add(SDL_PIXELFORMAT_RGB888, core) && add(SDL_PIXELFORMAT_ARGB8888, {0, 0, w, core.y}) &&
        add(SDL_PIXELFORMAT_ARGB8888, {0, core.y + core.h, w, h - core.y - core.h}) &&
        add(SDL_PIXELFORMAT_ARGB8888, {0, core.y, core.x, core.h}) &&
        add(SDL_PIXELFORMAT_ARGB8888, {core.x + core.w, core.y, w - core.x - core.w, core.h});
    if (!made) {
        _freed += pieces.size();
        pieces.clear();
        return nullptr;
    }
    _splitPixels += size;
    return &pieces;
}

void SdlTextures::DropSplit(SDL_Texture* source) {
    for (auto it = _splits.begin(); it != _splits.end();) {
        if (it->first.source != source) {
            ++it;
            continue;
        }
        if (!it->second.empty())
            _splitPixels -= static_cast<std::size_t>(it->first.width) * it->first.height;
        for (const Piece& piece : it->second) {
            _tinted.Forget(piece.texture.get());
            ++_freed;
        }
        it = _splits.erase(it);
    }
}

SDL_Texture* SdlTextures::Fitted(SDL_Texture* source, int w, int h, int flip) {
    if (!_software || w <= 0 || h <= 0) return nullptr;
    const CopyKey key{source, w, h, flip, 0};
    if (CopyEntry* found = _fitted.Find(key, _frame)) return found->texture.get();
    if (!_fitted.MakeRoom(key) || !AheadAllows(w, h)) return nullptr;
    // An opaque picture stretched is opaque: its copy needs no alpha channel either. It is
    // drawn once, unblended, into a clear texture of its own.
    const Uint32 format = Opaque(source) ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    TexturePtr fitted = MadeByDrawing(format, w, h, [&] {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
        SDL_RenderClear(_renderer);
        CopyWhole(_renderer, source, 0xFFFFFFFF, flip);
    });
    if (!fitted) return nullptr;
    // A copy of a tile's size is kept streaming, its pixels read once, for the game's own
    // blending (a large one, a panel's body, is split into pieces instead).
    if (static_cast<std::size_t>(w) * h < kAheadLargePixels)
        if (TexturePtr streamed = Streamed(fitted.get(), format, w, h)) fitted = std::move(streamed);
    ++_made;
    return _fitted.Keep(key, std::move(fitted), _frame).texture.get();
}

SDL_Texture* SdlTextures::FittedSoon(SDL_Texture* source, int w, int h, int flip) {
    if (!_software || w <= 0 || h <= 0) return nullptr;
    if (CopyEntry* found = _fitted.Find(CopyKey{source, w, h, flip, 0}, _frame))
        return found->texture.get();
    if (_soonFrame != _countFrame) {
        _soonFrame = _countFrame;
        _soonMade = 0;
    }
    if (_soonMade >= kSoonPerFrame) return nullptr;
    SDL_Texture* made = Fitted(source, w, h, flip);
    if (made != nullptr) ++_soonMade;
    return made;
}

SDL_Texture* SdlTextures::Tinted(SDL_Texture* source, Uint32 tint) {
    if (!_software) return nullptr;
    int w = 0;
    int h = 0;
    if (SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0)
        return nullptr;
    const Uint32 rgb = tint >> 8;
    const CopyKey key{source, w, h, 0, rgb};
    CopyEntry* entry = _tinted.Find(key, _frame);
    if (entry == nullptr) {
        if (!_tinted.MakeRoom(key) || !AheadAllows(w, h)) return nullptr;
        // The picture drawn unblended in its colour, and read back.
        TexturePtr streamed{
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h)};
        SurfacePtr pixels = streamed ? ReadBack(source, w, h) : nullptr;
        if (!pixels) return nullptr;
        // SDL's own tinted copy of a large picture costs several times the plain copy and
        // this loop together.
        MultiplyColour(*pixels, rgb);
        entry = &_tinted.Keep(key, std::move(streamed), _frame);
        entry->pixels = std::move(pixels);
    }
    const int alpha = static_cast<int>(tint & 0xFF);
    if (entry->alpha != alpha) {
        void* out = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(entry->texture.get(), nullptr, &out, &pitch) != 0) return nullptr;
        // As SDL multiplies: the alpha times the multiplier over 255, rounded down (one
        // table look-up a pixel: a fade rewrites every pixel of its copies each frame).
        const SDL_Surface& in = *entry->pixels;
        const auto a = static_cast<Uint32>(alpha);
        std::array<Uint32, 256> scaled{};
        for (Uint32 v = 0; v < 256; ++v) scaled[v] = (v * a / 255) << 24;
        for (int y = 0; y < h; ++y) {
            const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(in.pixels) +
                                                               std::ptrdiff_t{y} * in.pitch);
            auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + std::ptrdiff_t{y} * pitch);
            for (int x = 0; x < w; ++x) to[x] = (from[x] & 0x00FFFFFFu) | scaled[from[x] >> 24];
        }
        SDL_UnlockTexture(entry->texture.get());
        entry->alpha = alpha;
    }
    return entry->texture.get();
}

SDL_Texture* SdlTextures::Solid(Uint32 rgb, int w, int h) {
    if (!_software || w <= 0 || h <= 0) return nullptr;
    const CopyKey key{nullptr, w, h, 0, rgb};
    if (CopyEntry* found = _tinted.Find(key, _frame)) return found->texture.get();
    if (!_tinted.MakeRoom(key)) return nullptr;
    // Filled in place, streaming, for the game's own blending to read.
    TexturePtr solid{
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h)};
    void* out = nullptr;
    int pitch = 0;
    if (!solid || SDL_LockTexture(solid.get(), nullptr, &out, &pitch) != 0) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + std::ptrdiff_t{y} * pitch);
        std::fill(row, row + w, 0xFF000000u | rgb);
    }
    SDL_UnlockTexture(solid.get());
    return _tinted.Keep(key, std::move(solid), _frame).texture.get();
}

SDL_Texture* SdlTextures::ViewBackdrop(SDL_Texture* source, int w, int h) {
    if (!_software) return nullptr;
    if (_viewBackdrop && _viewBackdropSource == source && _viewBackdropWidth == w &&
        _viewBackdropHeight == h)
        return _viewBackdrop.get();
    if (_viewBackdrop) ++_freed;
    // An opaque backdrop keeps the target's own format: copying it is then a copy of rows.
    const Uint32 format = Opaque(source) ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    _viewBackdrop.reset(SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, w, h));
    ++_made;
    _viewBackdropSource = source;
    _viewBackdropWidth = w;
    _viewBackdropHeight = h;
    if (_viewBackdrop) {
        SDL_Texture* target = SDL_GetRenderTarget(_renderer);
        SDL_SetRenderTarget(_renderer, _viewBackdrop.get());
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_RenderCopy(_renderer, source, nullptr, nullptr);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(_renderer, target);
        SDL_SetTextureBlendMode(_viewBackdrop.get(), SDL_BLENDMODE_NONE);
    }
    return _viewBackdrop.get();
}

SDL_Texture* SdlTextures::PageTexture(int w, int h) {
    if (!_software || w <= 0 || h <= 0) return nullptr;
    int haveW = 0;
    int haveH = 0;
    if (_page && SDL_QueryTexture(_page.get(), nullptr, nullptr, &haveW, &haveH) == 0 &&
        haveW == w && haveH == h)
        return _page.get();
    DropPageTexture();
    _page.reset(SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h));
    ++_made;
    return Prepared(_page.get());
}

void SdlTextures::DropPageTexture() {
    if (_pageRead) {
        _pageRead.reset();
        ++_freed;
    }
    _pageReadValid = false;
    if (!_page) return;
    _page.reset();
    ++_freed;
}

void SdlTextures::PageDrawn(bool ahead) {
    _pageReadValid = false;
    int w = 0;
    int h = 0;
    if (!ahead || !_ownBlending || !_page || SDL_QueryTexture(_page.get(), nullptr, nullptr, &w, &h) != 0)
        return;
    int haveW = 0;
    int haveH = 0;
    if (!_pageRead || SDL_QueryTexture(_pageRead.get(), nullptr, nullptr, &haveW, &haveH) != 0 ||
        haveW != w || haveH != h) {
        if (_pageRead) ++_freed;
        _pageRead.reset(SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGB888,
                                          SDL_TEXTUREACCESS_STREAMING, w, h));
        if (!_pageRead) return;
        ++_made;
        Prepared(_pageRead.get());
    }
    void* out = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(_pageRead.get(), nullptr, &out, &pitch) != 0) return;
    DrawInto(_page.get(), [&] {
        _pageReadValid = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGB888, out,
                                              pitch) == 0;
    });
    SDL_UnlockTexture(_pageRead.get());
}

SDL_Texture* SdlTextures::PageToFade() {
    return _pageReadValid ? _pageRead.get() : _page.get();
}

SDL_Texture* SdlTextures::GeneratedBackdrop() {
    if (!_generatedBackdrop) {
        ++_made;
        _generatedBackdrop =
            ToTexture(_renderer, PaintSurface(4, 256, [](int, int y) {
                          const float t = static_cast<float>(y) / 255.0f;
                          auto mix = [t](Uint8 a, Uint8 b) { return (a + (b - a) * t) / 255.0f; };
                          return Rgba(mix(kBackdropTop.r, kBackdropBottom.r),
                                      mix(kBackdropTop.g, kBackdropBottom.g),
                                      mix(kBackdropTop.b, kBackdropBottom.b), 1);
                      }));
    }
    return _generatedBackdrop.get();
}

SDL_Texture* SdlTextures::GeneratedSpark() {
    if (!_generatedSpark) {
        ++_made;
        constexpr int kSize = 32;
        _generatedSpark = ToTexture(_renderer, PaintSurface(kSize, kSize, [](int x, int y) {
                                        const float dx = (x + 0.5f) / kSize * 2 - 1;
                                        const float dy = (y + 0.5f) / kSize * 2 - 1;
                                        const float d = std::sqrt(dx * dx + dy * dy);
                                        const float a = std::clamp(1 - d, 0.0f, 1.0f);
                                        return Rgba(1, 1, 1, a * a * (3 - 2 * a));
                                    }));
    }
    return _generatedSpark.get();
}

}  // namespace lumora::desktop
