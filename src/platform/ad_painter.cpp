/*
 * Turns placed creatives into calls to the three drawing primitives a subclass provides. Paint
 * sends each one to the banner or the full-screen routine, which issue their parts from back to
 * front, since later calls cover earlier ones. Those parts go through small helpers that drop
 * empty rectangles, missing pictures and blank text, so the routines can pass on whatever the
 * layout left unset.
 */
#include "platform/ad_painter.h"

#include <algorithm>

namespace platform {
namespace {

constexpr engine::Color Byte(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

constexpr engine::Color kStrip = Byte(255, 249, 234);
constexpr engine::Color kStripEdge = Byte(255, 201, 60);
constexpr engine::Color kBackdrop = Byte(16, 20, 48);
constexpr engine::Color kDark = Byte(42, 33, 64);
constexpr engine::Color kGrey = Byte(120, 116, 136);
constexpr engine::Color kLight = Byte(214, 220, 240);
constexpr engine::Color kWhite = Byte(255, 255, 255);
constexpr engine::Color kCloseFill = Byte(255, 255, 255, 230);
constexpr engine::Color kGold = Byte(255, 201, 60);
constexpr engine::Color kAction = Byte(255, 138, 61);
constexpr engine::Color kTrack = Byte(70, 76, 110);

bool HasArea(const engine::Rect& r) {
    return r.width > 0 && r.height > 0;
}

}  // namespace

engine::Rect AdPainter::FitPicture(engine::Vector2 pixelSize, const engine::Rect& where) {
    // Written as negated comparisons so that a NaN size is caught along with zero and negative
    // ones; the division below then never sees them.
    if (!(pixelSize.x > 0) || !(pixelSize.y > 0)) return where;
    // The smaller ratio makes both sides fit: a 200x100 picture in a 100x100 box gets k = 0.5, so
    // it is 100x50 and sits 25 down.
    const float k = std::min(where.width / pixelSize.x, where.height / pixelSize.y);
    const float w = pixelSize.x * k;
    const float h = pixelSize.y * k;
    return {where.x + (where.width - w) / 2, where.y + (where.height - h) / 2, w, h};
}

void AdPainter::Paint(const std::vector<AdScreen::Placed>& placed) {
    for (const AdScreen::Placed& p : placed) {
        if (p.creative == nullptr) continue;
        if (p.creative->kind == AdScreen::Kind::Banner)
            Banner(p);
        else
            FullScreen(p);
    }
}

void AdPainter::Banner(const AdScreen::Placed& p) {
    const AdScreen::Creative& c = *p.creative;
    Box(p.area, kStrip);
    // A gold edge on the side that faces the game.
    const float edge = std::max(1.0f, p.area.height / 25);
    // y grows downwards, so a banner at the top has its edge along its bottom side, and any other
    // position has it along the top.
    const float edgeY =
        c.position == BannerPosition::Top ? p.area.y + p.area.height - edge : p.area.y;
    Box({p.area.x, edgeY, p.area.width, edge}, kStripEdge);
    Image(c.icon, p.icon, true);
    Mark(p.mark);
    Text(c.advertiser, p.advertiser, kGrey, Align::Left);
    Text(c.headline, p.headline, kDark, Align::Left);
    Button(c.callToAction, p.callToAction, kAction, kWhite, 0.6f);
    Image(c.adChoices, p.adChoices, true);
}

void AdPainter::FullScreen(const AdScreen::Placed& p) {
    const AdScreen::Creative& c = *p.creative;
    Box(p.area, kBackdrop);
    Image(c.image, p.image, false);
    if (c.kind == AdScreen::Kind::Video) {
        Box(p.progress, kTrack);
        // Drawn over the track, so the part not yet played stays visible to the right; at played =
        // 0 the width is 0 and Box skips it.
        Box({p.progress.x, p.progress.y, p.progress.width * p.played, p.progress.height}, kGold);
    }
    Mark(p.mark);
    Text(p.statusText, p.status, kWhite, Align::Centre);
    Image(c.adChoices, p.adChoices, true);
    if (p.closeShown) Button("\u00D7", p.close, kCloseFill, kDark, 0.76f);
    Image(c.icon, p.icon, true);
    Text(c.advertiser, p.advertiser, kWhite, Align::Left);
    Text(c.headline, p.headline, kLight, Align::Left);
    Button(c.callToAction, p.callToAction, kAction, kWhite, 0.56f);
}

void AdPainter::Mark(const engine::Rect& where) {
    Button(AdScreen::kMark, where, kGold, kDark, 0.76f);
}

void AdPainter::Button(const std::string& text, const engine::Rect& where, engine::Color fill,
                       engine::Color ink, float textShare) {
    Box(where, fill);
    // Centres a band of textShare of the height: a 50-high button with 0.6 gives text 30 high,
    // starting 10 below the top.
    const engine::Rect inner{where.x, where.y + where.height * (1 - textShare) / 2, where.width,
                             where.height * textShare};
    Text(text, inner, ink, Align::Centre);
}

void AdPainter::Box(const engine::Rect& where, engine::Color colour) {
    if (HasArea(where)) Fill(where, colour);
}

void AdPainter::Text(const std::string& text, const engine::Rect& where, engine::Color colour,
                     Align align) {
    if (!text.empty() && where.width > 1 && where.height > 1) Label(text, where, colour, align);
}

void AdPainter::Image(const std::shared_ptr<const engine::Sprite>& sprite,
                      const engine::Rect& where, bool keepShape) {
    // The sprite must be checked before it is dereferenced for its pixel size below.
    if (!sprite || !HasArea(where)) return;
    Picture(*sprite, keepShape ? FitPicture(sprite->pixelSize, where) : where);
}

}  // namespace platform
