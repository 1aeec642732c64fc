#include "desktop/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/line_renderer.h"
#include "engine/log.h"
#include "engine/particle_burst.h"
#include "engine/raw_image.h"
#include "engine/scene_object.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "engine/ui_system.h"

namespace lumora::desktop {
namespace {

using engine::Color;
using engine::Log;
using engine::Str;
using engine::Vector2;

// The bars around the view and the view's own colour under the backdrop.
constexpr SDL_Color kBarColor{10, 12, 26, 255};
constexpr SDL_Color kBackdropTop{32, 46, 104, 255};
constexpr SDL_Color kBackdropBottom{84, 44, 122, 255};

// How strongly a full flash lifts the tile face towards white.
constexpr float kFlashStrength = 0.55f;
// The lightning: a wide faint glow, the coloured bolt, and a thin white-hot core.
constexpr float kGlowWidth = 3.2f;
constexpr float kGlowAlpha = 0.28f;
constexpr float kCoreWidth = 0.35f;
constexpr float kCoreAlpha = 0.85f;
// Light text gets a soft shadow below it so it reads on bright art.
constexpr float kShadowAlpha = 0.35f;
constexpr float kShadowOffset = 0.06f;  // of the font size
constexpr std::size_t kFontLimit = 24;

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c, float alpha = 1) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha)};
}

void Tint(SDL_Texture* texture, Color c, float alpha) {
    SDL_SetTextureColorMod(texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(texture, Byte(c.a * alpha));
}

SDL_FRect ToFRect(const engine::Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

float Luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

Vector2 Normalized(Vector2 v) {
    const float m = v.Magnitude();
    return m > 0 ? v / m : Vector2{0, 0};
}

// A 32-bit RGBA surface, filled by `pixel(x, y)` returning 0xRRGGBBAA.
SDL_Surface* PaintSurface(int w, int h, const std::function<Uint32(int, int)>& pixel) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
    if (surface == nullptr) return nullptr;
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

// Pictures blend over what is below and scale smoothly.
SDL_Texture* Prepared(SDL_Texture* texture) {
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

SDL_Texture* ToTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return Prepared(texture);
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
    const int number = digits < source.size() ? std::atoi(source.c_str() + digits) : 0;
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

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontFile)
    : _renderer(renderer), _fontFile(std::move(fontFile)) {
    SDL_RendererInfo info;
    _software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [source, texture] : _textures)
        if (texture != nullptr) SDL_DestroyTexture(texture);
    for (auto& [key, entry] : _texts) SDL_DestroyTexture(entry.texture);
    for (auto& [size, font] : _fonts) TTF_CloseFont(font);
    for (auto& [key, entry] : _fitted) SDL_DestroyTexture(entry.texture);
    for (SDL_Texture* t : {_generatedBackdrop, _generatedSpark, _viewBackdrop})
        if (t != nullptr) SDL_DestroyTexture(t);
}

// --- Textures ---

SDL_Texture* SdlRenderer::TextureFor(const engine::Sprite& sprite) {
    auto it = _textures.find(sprite.source);
    if (it != _textures.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (sprite.source.rfind("placeholder:", 0) == 0) {
        texture = MakePlaceholder(sprite.source);
    } else {
        texture = Prepared(IMG_LoadTexture(_renderer, sprite.source.c_str()));
        if (texture == nullptr)
            Log::Warning(Str("Renderer: cannot load ", sprite.source, " (", IMG_GetError(), ")"));
    }
    _textures.emplace(sprite.source, texture);
    return texture;
}

// Stand-in art for assets registered without a file: a cream rounded tile for the tile face,
// a coloured disc for everything else.
SDL_Texture* SdlRenderer::MakePlaceholder(const std::string& source) {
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

std::size_t SdlRenderer::FittedKeyHash::operator()(const FittedKey& k) const {
    std::size_t h = std::hash<const void*>{}(k.source);
    for (int v : {k.width, k.height, k.flip}) h = h * 31 + static_cast<std::size_t>(v);
    return h;
}

SDL_Texture* SdlRenderer::Fitted(SDL_Texture* source, int w, int h, int flip) {
    if (!_software || w <= 0 || h <= 0) return nullptr;
    const FittedKey key{source, w, h, flip};
    if (auto it = _fitted.find(key); it != _fitted.end()) {
        it->second.lastUsed = _frame;
        return it->second.texture;
    }
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (pixels > kFittedPixelLimit / 4) return nullptr;
    while (_fittedPixels + pixels > kFittedPixelLimit && !_fitted.empty()) {
        auto oldest = std::min_element(_fitted.begin(), _fitted.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        int ow = 0;
        int oh = 0;
        SDL_QueryTexture(oldest->second.texture, nullptr, nullptr, &ow, &oh);
        _fittedPixels -= static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh);
        SDL_DestroyTexture(oldest->second.texture);
        _fitted.erase(oldest);
    }
    SDL_Texture* fitted =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (fitted == nullptr) return nullptr;

    // Drawn once, unblended, into a clear texture of its own; then the frame's target, view
    // and clipping come back as they were.
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, fitted);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_RenderCopyEx(_renderer, source, nullptr, nullptr, 0, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(_renderer, target);
    const SDL_Rect viewport{_view.x, _view.y, _view.width, _view.height};
    const SDL_Rect clip{0, 0, _view.width, _view.height};
    SDL_RenderSetViewport(_renderer, &viewport);
    SDL_RenderSetClipRect(_renderer, &clip);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);

    Prepared(fitted);
    _fitted.emplace(key, FittedEntry{fitted, _frame});
    _fittedPixels += pixels;
    return fitted;
}

void SdlRenderer::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst,
                       double angle, int flip, bool steady) {
    // The software renderer stretches, mirrors and tints slowly but copies quickly, so a
    // picture drawn at one size frame after frame gets a copy of exactly that size. Pictures
    // whose size is being animated (a tile popping in) are stretched as they are.
    if (_software && steady && src == nullptr) {
        const int w = static_cast<int>(std::lround(dst.w));
        const int h = static_cast<int>(std::lround(dst.h));
        // The tint set on the picture carries over to its copy; it is read first, as making
        // the copy resets it.
        Uint8 r = 255;
        Uint8 g = 255;
        Uint8 b = 255;
        Uint8 a = 255;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureColorMod(texture, &r, &g, &b);
        SDL_GetTextureAlphaMod(texture, &a);
        SDL_GetTextureBlendMode(texture, &mode);
        if (SDL_Texture* fitted = Fitted(texture, w, h, flip)) {
            SDL_SetTextureColorMod(fitted, r, g, b);
            SDL_SetTextureAlphaMod(fitted, a);
            SDL_SetTextureBlendMode(fitted, mode);
            const SDL_FRect at{std::round(dst.x + (dst.w - static_cast<float>(w)) * 0.5f),
                               std::round(dst.y + (dst.h - static_cast<float>(h)) * 0.5f),
                               static_cast<float>(w), static_cast<float>(h)};
            if (angle == 0)
                SDL_RenderCopyF(_renderer, fitted, nullptr, &at);
            else
                SDL_RenderCopyExF(_renderer, fitted, nullptr, &at, angle, nullptr, SDL_FLIP_NONE);
            return;
        }
    }
    if (angle == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(_renderer, texture, src, &dst);
    else
        SDL_RenderCopyExF(_renderer, texture, src, &dst, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::DrawBackdrop(engine::Engine& engine, const ViewRect& view) {
    SDL_Texture* source = nullptr;
    if (auto sprite = engine.GetResources().LoadSprite("ui/background"))
        source = TextureFor(*sprite);
    if (source == nullptr) {
        if (_generatedBackdrop == nullptr) {
            _generatedBackdrop = ToTexture(
                _renderer, PaintSurface(4, 256, [](int, int y) {
                    const float t = static_cast<float>(y) / 255.0f;
                    auto mix = [t](Uint8 a, Uint8 b) { return (a + (b - a) * t) / 255.0f; };
                    return Rgba(mix(kBackdropTop.r, kBackdropBottom.r),
                                mix(kBackdropTop.g, kBackdropBottom.g),
                                mix(kBackdropTop.b, kBackdropBottom.b), 1);
                }));
        }
        source = _generatedBackdrop;
    }
    if (source == nullptr) return;
    SDL_Rect dst{view.x, view.y, view.width, view.height};
    if (!_software) {
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        SDL_RenderCopy(_renderer, source, nullptr, &dst);
        return;
    }

    // Stretching a picture over the whole view each frame is costly on the software renderer,
    // so the stretched copy is made once per view size.
    if (_viewBackdrop == nullptr || _viewBackdropSource != source ||
        _viewBackdropWidth != view.width || _viewBackdropHeight != view.height) {
        if (_viewBackdrop != nullptr) SDL_DestroyTexture(_viewBackdrop);
        _viewBackdrop = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, view.width, view.height);
        _viewBackdropSource = source;
        _viewBackdropWidth = view.width;
        _viewBackdropHeight = view.height;
        if (_viewBackdrop != nullptr) {
            SDL_Texture* target = SDL_GetRenderTarget(_renderer);
            SDL_SetRenderTarget(_renderer, _viewBackdrop);
            SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(source, 255, 255, 255);
            SDL_RenderCopy(_renderer, source, nullptr, nullptr);
            SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
            SDL_SetRenderTarget(_renderer, target);
            SDL_SetTextureBlendMode(_viewBackdrop, SDL_BLENDMODE_NONE);
        }
    }
    if (_viewBackdrop != nullptr) {
        SDL_RenderCopy(_renderer, _viewBackdrop, nullptr, &dst);
    } else {
        SDL_RenderCopy(_renderer, source, nullptr, &dst);
    }
}

SDL_Texture* SdlRenderer::Spark(engine::Engine& engine) {
    if (auto sprite = engine.GetResources().LoadSprite("ui/spark"))
        if (SDL_Texture* texture = TextureFor(*sprite)) return texture;
    if (_generatedSpark == nullptr) {
        constexpr int kSize = 32;
        _generatedSpark = ToTexture(_renderer, PaintSurface(kSize, kSize, [](int x, int y) {
                                        const float dx = (x + 0.5f) / kSize * 2 - 1;
                                        const float dy = (y + 0.5f) / kSize * 2 - 1;
                                        const float d = std::sqrt(dx * dx + dy * dy);
                                        const float a = std::clamp(1 - d, 0.0f, 1.0f);
                                        return Rgba(1, 1, 1, a * a * (3 - 2 * a));
                                    }));
    }
    return _generatedSpark;
}

TTF_Font* SdlRenderer::FontFor(int pixels) {
    auto it = _fonts.find(pixels);
    if (it != _fonts.end()) return it->second;
    if (_fontFailed) return nullptr;
    TTF_Font* font = TTF_OpenFont(_fontFile.c_str(), pixels);
    if (font == nullptr) {
        Log::Error(Str("Renderer: cannot open the font ", _fontFile, " (", TTF_GetError(),
                       "); labels are not drawn"));
        _fontFailed = true;
        return nullptr;
    }
    // Window resizes bring new sizes; the sizes furthest from this one go first.
    if (_fonts.size() >= kFontLimit) {
        auto furthest = std::max_element(_fonts.begin(), _fonts.end(), [&](auto& a, auto& b) {
            return std::abs(a.first - pixels) < std::abs(b.first - pixels);
        });
        TTF_CloseFont(furthest->second);
        _fonts.erase(furthest);
    }
    _fonts.emplace(pixels, font);
    return font;
}

// --- Frame ---

void SdlRenderer::Draw(engine::Engine& engine, const ViewRect& view) {
    ++_frame;
    _view = view;
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, kBarColor.r, kBarColor.g, kBarColor.b, kBarColor.a);
    SDL_RenderClear(_renderer);
    DrawBackdrop(engine, view);

    const SDL_Rect viewport{view.x, view.y, view.width, view.height};
    SDL_RenderSetViewport(_renderer, &viewport);
    const SDL_Rect clip{0, 0, view.width, view.height};
    SDL_RenderSetClipRect(_renderer, &clip);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    DrawWorld(engine, view);
    DrawUi(engine);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_RenderSetViewport(_renderer, nullptr);
}

// --- World ---

void SdlRenderer::DrawWorld(engine::Engine& engine, const ViewRect& view) {
    const engine::Camera* camera = engine.MainCamera();
    if (camera == nullptr) return;
    const float pixelsPerUnit =
        static_cast<float>(engine.ScreenHeight()) * 0.5f / camera->OrthographicSize();
    for (const engine::WorldDrawItem& item : _world.Collect(engine)) {
        switch (item.kind) {
            case engine::WorldDrawItem::Kind::Sprite:
                DrawSprite(item, pixelsPerUnit, engine, view);
                break;
            case engine::WorldDrawItem::Kind::Line:
                DrawLine(*item.line, pixelsPerUnit, engine);
                break;
            case engine::WorldDrawItem::Kind::Particles:
                DrawParticles(*item.particles, pixelsPerUnit, engine);
                break;
        }
    }
}

void SdlRenderer::DrawSprite(const engine::WorldDrawItem& item, float pixelsPerUnit,
                             const engine::Engine& engine, const ViewRect& view) {
    const engine::SpriteRenderer& renderer = *item.sprite;
    const Color color = renderer.GetColor();
    if (!(color.a > 0)) return;
    const Vector2 size = renderer.WorldSize() * pixelsPerUnit;
    if (size.x < 0.5f || size.y < 0.5f) return;
    const engine::Transform& transform = renderer.GetTransform();
    const Vector2 centre = engine.MainCamera()->WorldToScreenPoint(transform.Position());
    // Off-screen sprites (a picture flying away) are skipped, rotated or not.
    const float reach = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
    if (centre.x + reach < 0 || centre.y + reach < 0 ||
        centre.x - reach > static_cast<float>(view.width) ||
        centre.y - reach > static_cast<float>(view.height))
        return;
    SDL_Texture* texture = TextureFor(*renderer.GetSprite());
    if (texture == nullptr) return;

    const SDL_FRect dst{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    const engine::Vector3 scale = transform.LossyScale();
    int flip = SDL_FLIP_NONE;
    if (renderer.FlipX() != (scale.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
    if (scale.y < 0) flip |= SDL_FLIP_VERTICAL;
    // The world turns counter-clockwise with y up; SDL turns clockwise with y down.
    const double angle = -static_cast<double>(transform.WorldRotationZ());
    // A size that matches the sprite at unit scale is the steady one; a tween scaling the
    // tile in or out passes through many others.
    const bool steady =
        std::fabs(std::fabs(scale.x) - 1) < 1e-4f && std::fabs(std::fabs(scale.y) - 1) < 1e-4f;
    auto copy = [&] { Copy(texture, nullptr, dst, angle, flip, steady); };
    Tint(texture, color, 1);
    copy();
    if (item.highlight > 0.004f) {
        // The flash: the same picture again, added on top, lifts it towards white.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
        Tint(texture, Color::White(), item.highlight * kFlashStrength * color.a);
        copy();
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderer::BuildStrip(float halfWidth, Color start, Color end, float alpha) {
    _vertices.clear();
    _indices.clear();
    const std::size_t n = _points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 in = i > 0 ? Normalized(_points[i] - _points[i - 1]) : Vector2{};
        const Vector2 out = i + 1 < n ? Normalized(_points[i + 1] - _points[i]) : Vector2{};
        const Vector2 inNormal{-in.y, in.x};
        const Vector2 outNormal{-out.y, out.x};
        Vector2 normal = i == 0 ? outNormal : (i + 1 == n ? inNormal : inNormal + outNormal);
        float reach = halfWidth;
        if (i > 0 && i + 1 < n) {
            // A mitred joint: the offset grows as the turn sharpens, capped at sharp turns.
            normal = Normalized(normal);
            if (normal.Magnitude() == 0) normal = inNormal;
            const float cosine = normal.x * inNormal.x + normal.y * inNormal.y;
            reach = halfWidth / std::max(cosine, 0.3f);
        }
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
        const SDL_Color c = ToSdl(Color::Lerp(start, end, t), alpha);
        const Vector2 a = _points[i] + normal * reach;
        const Vector2 b = _points[i] - normal * reach;
        _vertices.push_back({{a.x, a.y}, c, {0, 0}});
        _vertices.push_back({{b.x, b.y}, c, {0, 0}});
        if (i > 0) {
            const int k = static_cast<int>(2 * i);
            for (int index : {k - 2, k - 1, k, k - 1, k + 1, k}) _indices.push_back(index);
        }
    }
}

void SdlRenderer::DrawLine(const engine::LineRenderer& line, float pixelsPerUnit,
                           engine::Engine& engine) {
    const engine::Camera& camera = *engine.MainCamera();
    const engine::Transform& transform = line.GetTransform();
    _points.clear();
    for (const engine::Vector3& p : line.Positions()) {
        const engine::Vector3 world = line.UseWorldSpace() ? p : transform.TransformPoint(p);
        const Vector2 screen = camera.WorldToScreenPoint(world);
        // Repeated points would leave a segment without a direction.
        if (_points.empty() || Vector2::Distance(_points.back(), screen) > 0.01f)
            _points.push_back(screen);
    }
    if (_points.size() < 2) return;
    const float halfWidth = std::max(0.5f, line.Width() * pixelsPerUnit * 0.5f);
    const Color start = line.StartColor();
    const Color end = line.EndColor();
    auto strip = [&](float widthScale, Color a, Color b, float alpha, SDL_BlendMode mode) {
        BuildStrip(halfWidth * widthScale, a, b, alpha);
        SDL_SetRenderDrawBlendMode(_renderer, mode);
        SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()),
                           _indices.data(), static_cast<int>(_indices.size()));
    };
    strip(kGlowWidth, start, end, kGlowAlpha, SDL_BLENDMODE_ADD);
    strip(1, start, end, 1, SDL_BLENDMODE_BLEND);
    strip(kCoreWidth, Color::White(), Color::White(), kCoreAlpha * std::min(start.a, end.a),
          SDL_BLENDMODE_ADD);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawParticles(const engine::ParticleBurst& burst, float pixelsPerUnit,
                                engine::Engine& engine) {
    SDL_Texture* spark = Spark(engine);
    if (spark == nullptr) return;
    const engine::Camera& camera = *engine.MainCamera();
    for (const engine::Particle& p : burst.Particles()) {
        if (!(p.color.a > 0)) continue;
        const Vector2 centre = camera.WorldToScreenPoint(p.position);
        // The soft spark looks smaller than its box, so it is drawn a little larger.
        const float d = std::max(2.0f, p.size * pixelsPerUnit * 1.6f);
        const SDL_FRect dst{centre.x - d * 0.5f, centre.y - d * 0.5f, d, d};
        Tint(spark, p.color, 1);
        SDL_RenderCopyF(_renderer, spark, nullptr, &dst);
    }
}

// --- UI ---

void SdlRenderer::DrawUi(engine::Engine& engine) {
    for (const engine::UiDrawItem& item : engine.Ui().CollectDrawList()) {
        if (!(item.groups.alpha > 0) || !(item.screenRect.width > 0) ||
            !(item.screenRect.height > 0))
            continue;
        if (const auto* image = dynamic_cast<const engine::Image*>(item.graphic))
            DrawImage(*image, item);
        else if (const auto* text = dynamic_cast<const engine::Text*>(item.graphic))
            DrawText(*text, item);
        else if (const auto* raw = dynamic_cast<const engine::RawImage*>(item.graphic))
            DrawRawImage(*raw, item);
    }
}

void SdlRenderer::DrawImage(const engine::Image& image, const engine::UiDrawItem& item) {
    const Color color = image.GetColor();
    const float alpha = item.groups.alpha;
    if (!(color.a * alpha > 0)) return;
    SDL_Texture* texture = image.GetSprite() ? TextureFor(*image.GetSprite()) : nullptr;
    SDL_FRect dst = ToFRect(item.screenRect);
    int tw = 1;
    int th = 1;
    if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    SDL_FRect src{0, 0, static_cast<float>(tw), static_cast<float>(th)};

    using Fill = engine::Image::FillMethod;
    const float fill = image.GetFillMethod() == Fill::None ? 1.0f : image.FillAmount();
    if (!(fill > 0)) return;
    if (image.GetFillMethod() == Fill::Radial360 && fill < 1) {
        // A wedge clockwise from twelve o'clock: a fan from the centre through the corners
        // that the wedge has passed.
        const float hw = dst.w * 0.5f;
        const float hh = dst.h * 0.5f;
        const Vector2 centre{dst.x + hw, dst.y + hh};
        const float corner = std::atan2(hw, hh);
        constexpr float kPi = 3.14159265358979f;
        const float cornerAngles[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
        const float endAngle = fill * 2 * kPi;
        auto edgePoint = [&](float angle) {
            const Vector2 dir{std::sin(angle), -std::cos(angle)};
            const float tx = std::fabs(dir.x) > 1e-6f ? hw / std::fabs(dir.x) : 1e30f;
            const float ty = std::fabs(dir.y) > 1e-6f ? hh / std::fabs(dir.y) : 1e30f;
            return centre + dir * std::min(tx, ty);
        };
        const SDL_Color c = ToSdl(color, alpha);
        _vertices.clear();
        _indices.clear();
        auto vertex = [&](Vector2 p) {
            const float u = (p.x - dst.x) / dst.w;
            const float v = (p.y - dst.y) / dst.h;
            _vertices.push_back({{p.x, p.y}, c, {u, v}});
        };
        vertex(centre);
        vertex(edgePoint(0));
        for (float a : cornerAngles)
            if (a < endAngle) vertex(edgePoint(a));
        vertex(edgePoint(endAngle));
        for (int i = 2; i < static_cast<int>(_vertices.size()); ++i)
            for (int index : {0, i - 1, i}) _indices.push_back(index);
        if (texture != nullptr) SDL_SetTextureColorMod(texture, 255, 255, 255);
        if (texture != nullptr) SDL_SetTextureAlphaMod(texture, 255);
        SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()),
                           _indices.data(), static_cast<int>(_indices.size()));
        return;
    }
    if (fill < 1 && image.GetFillMethod() == Fill::Horizontal) {
        dst.w *= fill;
        src.w *= fill;
    } else if (fill < 1 && image.GetFillMethod() == Fill::Vertical) {
        dst.y += dst.h * (1 - fill);
        dst.h *= fill;
        src.y = src.h * (1 - fill);
        src.h *= fill;
    }
    if (texture == nullptr) {
        const SDL_Color c = ToSdl(color, alpha);
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(_renderer, &dst);
        return;
    }
    Tint(texture, color, alpha);
    if (!(fill < 1)) {
        // Popups scale in and out: only an element at its canvas's own scale is steady.
        const float canvasScale = item.canvas != nullptr ? item.canvas->ScaleFactor() : 1.0f;
        const bool steady = std::fabs(item.pixelScale.x - canvasScale) < 1e-3f &&
                            std::fabs(item.pixelScale.y - canvasScale) < 1e-3f;
        Copy(texture, nullptr, dst, 0, SDL_FLIP_NONE, steady);
        return;
    }
    const SDL_Rect srcPixels{static_cast<int>(std::lround(src.x)),
                             static_cast<int>(std::lround(src.y)),
                             std::max(1, static_cast<int>(std::lround(src.w))),
                             std::max(1, static_cast<int>(std::lround(src.h)))};
    SDL_RenderCopyF(_renderer, texture, &srcPixels, &dst);
}

void SdlRenderer::DrawRawImage(const engine::RawImage& image, const engine::UiDrawItem& item) {
    const Color color = image.GetColor();
    const float alpha = item.groups.alpha;
    if (!(color.a * alpha > 0)) return;
    SDL_Texture* texture = image.Texture() ? TextureFor(*image.Texture()) : nullptr;
    const SDL_FRect dst = ToFRect(item.screenRect);
    if (texture == nullptr) {
        const SDL_Color c = ToSdl(color, alpha);
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(_renderer, &dst);
        return;
    }
    int tw = 0;
    int th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const engine::Rect uv = image.UvRect();
    if (!(uv.width > 0) || !(uv.height > 0)) return;
    Tint(texture, color, alpha);
    // The uv rectangle may span several copies of the texture (it repeats); each copy it
    // touches is drawn as its own piece. v runs up, the texture's rows run down.
    const float u0 = uv.x;
    const float u1 = uv.x + uv.width;
    const float v0 = uv.y;
    const float v1 = uv.y + uv.height;
    for (float cu = std::floor(u0); cu < u1; cu += 1) {
        const float a0 = std::max(u0, cu);
        const float a1 = std::min(u1, cu + 1);
        if (!(a1 > a0)) continue;
        for (float cv = std::floor(v0); cv < v1; cv += 1) {
            const float b0 = std::max(v0, cv);
            const float b1 = std::min(v1, cv + 1);
            if (!(b1 > b0)) continue;
            const SDL_Rect src{static_cast<int>(std::lround((a0 - cu) * tw)),
                               static_cast<int>(std::lround((1 - (b1 - cv)) * th)),
                               std::max(1, static_cast<int>(std::lround((a1 - a0) * tw))),
                               std::max(1, static_cast<int>(std::lround((b1 - b0) * th)))};
            const SDL_FRect piece{dst.x + (a0 - u0) / uv.width * dst.w,
                                  dst.y + (v1 - b1) / uv.height * dst.h,
                                  (a1 - a0) / uv.width * dst.w, (b1 - b0) / uv.height * dst.h};
            SDL_RenderCopyF(_renderer, texture, &src, &piece);
        }
    }
}

void SdlRenderer::DrawText(const engine::Text& text, const engine::UiDrawItem& item) {
    if (text.GetText().empty()) return;
    // Rendered at the canvas's scale and stretched by the element's own scale, so a label
    // that pops in does not render a new texture every frame.
    const float canvasScale = item.canvas != nullptr ? item.canvas->ScaleFactor() : 1.0f;
    const int pixels =
        static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * canvasScale));
    if (pixels < 2 || !(canvasScale > 0)) return;
    const Vector2 relative{item.pixelScale.x / canvasScale, item.pixelScale.y / canvasScale};
    if (!(relative.x > 0) || !(relative.y > 0)) return;
    const int wrapWidth = static_cast<int>(std::floor(item.screenRect.width / relative.x));
    const TextEntry* entry = RenderText(text, pixels, wrapWidth);
    if (entry == nullptr) return;

    const engine::Rect& r = item.screenRect;
    const float w = static_cast<float>(entry->width) * relative.x;
    const float h = static_cast<float>(entry->height) * relative.y;
    float x = r.x + (r.width - w) * 0.5f;
    if (text.GetHorizontalAlign() == engine::HorizontalAlign::Left) x = r.x;
    if (text.GetHorizontalAlign() == engine::HorizontalAlign::Right) x = r.x + r.width - w;
    float y = r.y + (r.height - h) * 0.5f;
    if (text.GetVerticalAlign() == engine::VerticalAlign::Top) y = r.y;
    if (text.GetVerticalAlign() == engine::VerticalAlign::Bottom) y = r.y + r.height - h;

    const float alpha = item.groups.alpha;
    if (Luminance(text.GetColor()) > 0.5f) {
        const float offset = static_cast<float>(pixels) * kShadowOffset * relative.y;
        const SDL_FRect shadow{x, y + offset, w, h};
        SDL_SetTextureColorMod(entry->texture, 0, 0, 0);
        SDL_SetTextureAlphaMod(entry->texture, Byte(kShadowAlpha * alpha));
        SDL_RenderCopyF(_renderer, entry->texture, nullptr, &shadow);
    }
    const SDL_FRect dst{x, y, w, h};
    SDL_SetTextureColorMod(entry->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(entry->texture, Byte(alpha));
    SDL_RenderCopyF(_renderer, entry->texture, nullptr, &dst);
}

const SdlRenderer::TextEntry* SdlRenderer::RenderText(const engine::Text& text, int pixels,
                                                      int wrapWidth) {
    // The key: the markup as typed, the label's own colour, size, wrap width and alignment.
    struct Extra {
        Uint8 r, g, b, a;
        int pixels;
        int wrapWidth;
        int align;
    };
    const SDL_Color base = ToSdl(text.GetColor());
    const Extra extra{base.r,
                      base.g,
                      base.b,
                      base.a,
                      pixels,
                      wrapWidth,
                      static_cast<int>(text.GetHorizontalAlign())};
    _textKey.assign(text.GetText());
    _textKey.append(reinterpret_cast<const char*>(&extra), sizeof extra);
    if (auto it = _texts.find(_textKey); it != _texts.end()) {
        it->second.lastUsed = _frame;
        return &it->second;
    }

    TTF_Font* font = FontFor(pixels);
    if (font == nullptr) return nullptr;

    // Lines of coloured pieces: words go on a line while it still fits the rectangle.
    struct Piece {
        std::string text;
        SDL_Color color;
    };
    struct Line {
        std::vector<Piece> pieces;
        std::string plain;
        int width = 0;
    };
    std::vector<Line> lines(1);
    auto measure = [font](const std::string& s) {
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(font, s.c_str(), &w, &h);
        return w;
    };
    auto append = [&](const std::string& piece, SDL_Color color) {
        Line& line = lines.back();
        line.plain += piece;
        if (!line.pieces.empty() &&
            std::memcmp(&line.pieces.back().color, &color, sizeof color) == 0)
            line.pieces.back().text += piece;
        else
            line.pieces.push_back({piece, color});
    };
    bool pendingSpace = false;
    SDL_Color spaceColor{};
    for (const engine::TextRun& run : text.Runs()) {
        const SDL_Color color = ToSdl(run.color);
        std::size_t i = 0;
        while (i < run.text.size()) {
            const char ch = run.text[i];
            if (ch == '\n') {
                lines.emplace_back();
                pendingSpace = false;
                ++i;
                continue;
            }
            if (ch == ' ') {
                pendingSpace = true;
                spaceColor = color;
                ++i;
                continue;
            }
            const std::size_t end = run.text.find_first_of(" \n", i);
            const std::string word = run.text.substr(i, end == std::string::npos ? end : end - i);
            i = end == std::string::npos ? run.text.size() : end;
            Line& line = lines.back();
            const bool glued = !pendingSpace && !line.plain.empty();
            if (!glued && !line.plain.empty() && wrapWidth > 0 &&
                measure(line.plain + " " + word) > wrapWidth)
                lines.emplace_back();
            else if (pendingSpace && !lines.back().plain.empty())
                append(" ", spaceColor);
            pendingSpace = false;
            append(word, color);
        }
    }
    int width = 1;
    for (Line& line : lines) {
        line.width = line.plain.empty() ? 0 : measure(line.plain);
        width = std::max(width, line.width);
    }
    const int lineSkip = TTF_FontLineSkip(font);
    const int height = std::max(1, lineSkip * static_cast<int>(lines.size()));

    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas == nullptr) return nullptr;
    SDL_FillRect(canvas, nullptr, 0);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        int x = (width - line.width) / 2;
        if (text.GetHorizontalAlign() == engine::HorizontalAlign::Left) x = 0;
        if (text.GetHorizontalAlign() == engine::HorizontalAlign::Right) x = width - line.width;
        std::string before;
        for (const Piece& piece : line.pieces) {
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, piece.text.c_str(), piece.color);
            if (glyphs != nullptr) {
                // Copied, not blended: pieces sit side by side on a clear surface.
                SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
                SDL_Rect at{x + (before.empty() ? 0 : measure(before)),
                            static_cast<int>(l) * lineSkip, glyphs->w, glyphs->h};
                SDL_BlitSurface(glyphs, nullptr, canvas, &at);
                SDL_FreeSurface(glyphs);
            }
            before += piece.text;
        }
    }
    SDL_Texture* texture = ToTexture(_renderer, canvas);
    if (texture == nullptr) return nullptr;

    if (_texts.size() >= kTextCacheLimit) {
        auto oldest = std::min_element(_texts.begin(), _texts.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        SDL_DestroyTexture(oldest->second.texture);
        _texts.erase(oldest);
    }
    auto [it, inserted] = _texts.emplace(_textKey, TextEntry{texture, width, height, _frame});
    return &it->second;
}

}  // namespace lumora::desktop
