#include "desktop/sdl_ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace lumora::desktop {
namespace {

using platform::AdScreen;

constexpr SDL_Color kStrip{255, 249, 234, 255};
constexpr SDL_Color kStripEdge{255, 201, 60, 255};
constexpr SDL_Color kBackdrop{16, 20, 48, 255};
constexpr SDL_Color kDark{42, 33, 64, 255};
constexpr SDL_Color kGrey{120, 116, 136, 255};
constexpr SDL_Color kLight{214, 220, 240, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kGold{255, 201, 60, 255};
constexpr SDL_Color kAction{255, 138, 61, 255};
constexpr SDL_Color kTrack{70, 76, 110, 255};

SDL_FRect ToSdl(const engine::Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t Whole(float v) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::lround(v)));
}

}  // namespace

SdlAdOverlay::SdlAdOverlay(SDL_Renderer* renderer, std::string fontFile)
    : _renderer(renderer), _fontFile(std::move(fontFile)), _textures(renderer) {}

std::uint64_t SdlAdOverlay::Signature(const std::vector<AdScreen::Placed>& placed) {
    std::uint64_t h = placed.size();
    for (const AdScreen::Placed& p : placed) {
        h = Mix(h, static_cast<std::uint64_t>(p.id));
        for (const engine::Rect& r : {p.area, p.progress})
            for (float v : {r.x, r.y, r.width, r.height}) h = Mix(h, Whole(v));
        h = Mix(h, p.closeShown);
        h = Mix(h, p.finished);
        // The bar moves a pixel at a time at most.
        h = Mix(h, Whole(p.played * p.progress.width));
        h = Mix(h, std::hash<std::string>{}(p.statusText));
    }
    return h;
}

void SdlAdOverlay::Draw(const std::vector<AdScreen::Placed>& placed) {
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    for (const AdScreen::Placed& p : placed) {
        if (p.creative->kind == AdScreen::Kind::Banner)
            DrawBanner(p);
        else
            DrawFullScreen(p);
    }
    if (_labels.size() > kLabelLimit) _labels.clear();
}

void SdlAdOverlay::DrawBanner(const AdScreen::Placed& p) {
    const AdScreen::Creative& c = *p.creative;
    Fill(p.area, kStrip);
    const float edge = std::max(1.0f, p.area.height / 25);
    const float edgeY =
        c.position == platform::BannerPosition::Top ? p.area.y + p.area.height - edge : p.area.y;
    Fill({p.area.x, edgeY, p.area.width, edge}, kStripEdge);
    Picture(c.icon, p.icon, true);
    DrawMark(p.mark);
    Label(c.advertiser, p.advertiser, kGrey, Align::Left);
    Label(c.headline, p.headline, kDark, Align::Left);
    Button(c.callToAction, p.callToAction, kAction, kWhite, 0.6f);
    Picture(c.adChoices, p.adChoices, true);
}

void SdlAdOverlay::DrawFullScreen(const AdScreen::Placed& p) {
    const AdScreen::Creative& c = *p.creative;
    Fill(p.area, kBackdrop);
    Picture(c.image, p.image, false);
    if (c.kind == AdScreen::Kind::Video) {
        Fill(p.progress, kTrack);
        Fill({p.progress.x, p.progress.y, p.progress.width * p.played, p.progress.height}, kGold);
    }
    DrawMark(p.mark);
    Label(p.statusText, p.status, kWhite, Align::Centre);
    Picture(c.adChoices, p.adChoices, true);
    if (p.closeShown) Button("\u00D7", p.close, {255, 255, 255, 230}, kDark, 0.76f);
    Picture(c.icon, p.icon, true);
    Label(c.advertiser, p.advertiser, kWhite, Align::Left);
    Label(c.headline, p.headline, kLight, Align::Left);
    Button(c.callToAction, p.callToAction, kAction, kWhite, 0.56f);
}

void SdlAdOverlay::DrawMark(const engine::Rect& where) {
    Button(AdScreen::kMark, where, kGold, kDark, 0.76f);
}

void SdlAdOverlay::Button(const std::string& text, const engine::Rect& where, SDL_Color fill,
                          SDL_Color ink, float textShare) {
    Fill(where, fill);
    const engine::Rect inner{where.x, where.y + where.height * (1 - textShare) / 2, where.width,
                             where.height * textShare};
    Label(text, inner, ink, Align::Centre);
}

void SdlAdOverlay::Fill(const engine::Rect& where, SDL_Color colour) {
    if (!(where.width > 0) || !(where.height > 0)) return;
    SDL_SetRenderDrawColor(_renderer, colour.r, colour.g, colour.b, colour.a);
    const SDL_FRect r = ToSdl(where);
    SDL_RenderFillRectF(_renderer, &r);
}

void SdlAdOverlay::Picture(const std::shared_ptr<const engine::Sprite>& sprite,
                           const engine::Rect& where, bool keepAspect) {
    if (!sprite || !(where.width > 0) || !(where.height > 0)) return;
    SDL_Texture* texture = _textures.For(*sprite);
    if (texture == nullptr) return;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_FRect dst = ToSdl(where);
    if (keepAspect) {
        int w = 0;
        int h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        if (w > 0 && h > 0) {
            const float k = std::min(where.width / w, where.height / h);
            dst = {where.x + (where.width - w * k) / 2, where.y + (where.height - h * k) / 2, w * k,
                   h * k};
        }
    }
    SDL_RenderCopyF(_renderer, texture, nullptr, &dst);
}

TTF_Font* SdlAdOverlay::Font(int pixels) {
    if (_fontFailed) return nullptr;
    auto it = _fonts.find(pixels);
    if (it != _fonts.end()) return it->second.get();
    FontPtr font{TTF_OpenFont(_fontFile.c_str(), pixels)};
    if (!font) {
        engine::Log::Warning("The test ads' labels have no font: " + std::string(TTF_GetError()));
        _fontFailed = true;
        return nullptr;
    }
    if (_fonts.size() > 16) _fonts.clear();
    return _fonts.emplace(pixels, std::move(font)).first->second.get();
}

void SdlAdOverlay::Label(const std::string& text, const engine::Rect& where, SDL_Color colour,
                         Align align) {
    if (text.empty() || !(where.width > 1) || !(where.height > 1)) return;
    const int pixels = std::max(6, static_cast<int>(std::lround(where.height * 0.9f)));
    const std::string key = std::to_string(pixels) + "|" + std::to_string(colour.r) + "," +
                            std::to_string(colour.g) + "," + std::to_string(colour.b) + "|" + text;
    auto it = _labels.find(key);
    if (it == _labels.end()) {
        TTF_Font* font = Font(pixels);
        if (font == nullptr) return;
        SurfacePtr surface{TTF_RenderUTF8_Blended(font, text.c_str(), colour)};
        if (!surface) return;
        TexturePtr texture{SDL_CreateTextureFromSurface(_renderer, surface.get())};
        if (!texture) return;
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        it = _labels.emplace(key, std::move(texture)).first;
    }
    int w = 0;
    int h = 0;
    SDL_QueryTexture(it->second.get(), nullptr, nullptr, &w, &h);
    if (w <= 0 || h <= 0) return;
    const float k = std::min({1.0f, where.width / w, where.height / h * 1.15f});
    const float dw = w * k;
    const float dh = h * k;
    const float x = align == Align::Centre ? where.x + (where.width - dw) / 2 : where.x;
    const SDL_FRect dst{x, where.y + (where.height - dh) / 2, dw, dh};
    SDL_RenderCopyF(_renderer, it->second.get(), nullptr, &dst);
}

}  // namespace lumora::desktop
