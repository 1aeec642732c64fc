/*
 * Keeps the list of creatives on show and turns it into rectangles, countdown texts and press
 * results. Layout computes every position afresh from the window size, the scale and the clock,
 * and Press hit-tests that same layout, so what is drawn and what can be pressed agree. The list
 * runs from bottom to top: drawing goes forwards through it, while Press and Back go backwards.
 * Callbacks run from PressClose and PressCallToAction and may change the list.
 */
#include "platform/ad_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

using engine::Rect;

float Right(const Rect& r) {
    return r.x + r.width;
}
float Bottom(const Rect& r) {
    return r.y + r.height;
}

// Whole seconds left, as a countdown shows them: 2.1 s left reads "3".
int SecondsLeft(double left) {
    // The small subtraction keeps rounding noise from adding a second: 2.0000000001 s left reads
    // "2". A negative time counts as zero.
    return static_cast<int>(std::ceil(std::max(0.0, left) - 1e-9));
}

}  // namespace

AdScreen::AdScreen(RealClock now) : _now(std::move(now)) {}

int AdScreen::Show(Creative creative) {
    // Ids start at 1 and are not reused. Without a clock the start time is 0, and the elapsed time
    // is then taken as 0 too.
    _shown.push_back({++_lastId, std::move(creative), _now ? _now() : 0.0});
    // Banners draw below full-screen creatives, in the order they came.
    std::stable_partition(_shown.begin(), _shown.end(),
                          [](const Entry& e) { return e.creative.kind == Kind::Banner; });
    return _lastId;
}

void AdScreen::Remove(int id) {
    std::erase_if(_shown, [id](const Entry& e) { return e.id == id; });
}

bool AdScreen::Has(int id) const {
    return Find(id) != nullptr;
}

bool AdScreen::FullScreen() const {
    return std::any_of(_shown.begin(), _shown.end(),
                       [](const Entry& e) { return e.creative.kind != Kind::Banner; });
}

// The pointer leads into `_shown`, so it holds only until a creative is added or removed.
const AdScreen::Entry* AdScreen::Find(int id) const {
    for (const Entry& e : _shown)
        if (e.id == id) return &e;
    return nullptr;
}

double AdScreen::ShownFor(int id) const {
    const Entry* e = Find(id);
    return e == nullptr || !_now ? 0.0 : _now() - e->shownAt;
}

AdScreen::Reserve AdScreen::Reserved(float scale) const {
    Reserve reserve;
    for (const Entry& e : _shown) {
        if (e.creative.kind != Kind::Banner) continue;
        // The height is assigned, not added: two banners at the same edge are placed over each
        // other and need only one strip of room.
        float& edge = e.creative.position == BannerPosition::Top ? reserve.top : reserve.bottom;
        edge = kBannerHeight * scale;
    }
    return reserve;
}

std::vector<AdScreen::Placed> AdScreen::Layout(float width, float height, float scale) const {
    std::vector<Placed> placed;
    placed.reserve(_shown.size());
    // Each result points at its creative inside `_shown`, so a layout must not be used after Show
    // or Remove.
    for (const Entry& e : _shown) placed.push_back(Place(e, width, height, scale));
    return placed;
}

AdScreen::Placed AdScreen::Place(const Entry& entry, float width, float height, float scale) const {
    const Creative& c = entry.creative;
    Placed p;
    p.id = entry.id;
    p.creative = &c;
    const double elapsed = _now ? _now() - entry.shownAt : 0.0;

    if (c.kind == Kind::Banner) {
        const float s = scale;
        const float h = kBannerHeight * s;
        // A standard banner is at most 320 points wide and centred: at scale 1 in a 540-pixel
        // window it starts at x = 110.
        const float w = c.fullWidth ? width : std::min(width, kStandardBannerWidth * s);
        const float y = c.position == BannerPosition::Top ? 0 : height - h;
        const float pad = 5 * s;
        p.area = {(width - w) / 2, y, w, h};
        p.icon = {p.area.x + pad, y + pad, h - 2 * pad, h - 2 * pad};
        p.callToAction = {Right(p.area) - pad - 84 * s, y + pad + 4 * s, 84 * s,
                          h - 2 * pad - 8 * s};
        p.adChoices = {Right(p.area) - 13 * s, y, 13 * s, 13 * s};
        const float textX = Right(p.icon) + pad;
        // A narrow strip can leave no room between icon and button; the width then stops at zero
        // rather than going negative.
        const float textW = std::max(0.0f, p.callToAction.x - pad - textX);
        p.mark = {textX, y + pad, 50 * s, 13 * s};
        p.advertiser = {Right(p.mark) + pad, y + pad, std::max(0.0f, textW - 50 * s - pad), 13 * s};
        p.headline = {textX, Bottom(p.mark) + 3 * s, textW, 20 * s};
        return p;
    }

    // Full-screen creatives are laid out on a 360-unit-wide portrait frame inside the window,
    // so they read the same in a tall phone window and a wide desktop one.
    const float u = std::min(width, height * 9.0f / 16.0f) / 360.0f;
    // In a 540 × 960 window a unit is 1.5 pixels and the margin 24. In a 1920 × 1080 window the
    // height decides: 607.5 / 360 gives 1.6875 pixels.
    const float margin = 16 * u;
    p.area = {0, 0, width, height};
    p.mark = {margin, margin, 76 * u, 24 * u};
    p.close = {width - margin - 40 * u, margin - 4 * u, 40 * u, 40 * u};
    p.adChoices = {p.close.x - 10 * u - 20 * u, margin + 2 * u, 20 * u, 20 * u};
    // Between the mark and the choices logo, so a long status never runs into either.
    p.status = {Right(p.mark) + 8 * u, margin,
                std::max(0.0f, p.adChoices.x - 8 * u - (Right(p.mark) + 8 * u)), 24 * u};
    const float imageW = std::min(width - 2 * margin, 328 * u);
    const float imageH = imageW * 9.0f / 16.0f;
    p.image = {(width - imageW) / 2, height * 0.42f - imageH / 2, imageW, imageH};
    p.progress = {p.image.x, Bottom(p.image) + 6 * u, imageW, 6 * u};
    p.icon = {p.image.x, Bottom(p.progress) + 18 * u, 60 * u, 60 * u};
    const float textX = Right(p.icon) + 12 * u;
    p.advertiser = {textX, p.icon.y + 16 * u, std::max(0.0f, Right(p.image) - textX), 28 * u};
    p.headline = {p.image.x, Bottom(p.icon) + 14 * u, imageW, 24 * u};
    // The button sits at 78% of the height unless the headline reaches too far down. At 540 × 960
    // the headline ends at 733.6, so the button starts at 769.6 instead of 748.8; at 540 × 1200 it
    // starts at 936.
    p.callToAction = {width / 2 - 110 * u, std::max(Bottom(p.headline) + 24 * u, height * 0.78f),
                      220 * u, 54 * u};

    p.closeShown = elapsed >= c.closeAfter;
    if (c.kind == Kind::Video) {
        // The lower bound keeps the division defined for a video of zero length. After 2.1 s of a
        // 6 s video, `played` is 0.35 and the text counts 4 s.
        const double length = std::max(c.videoSeconds, 1e-6);
        p.played = static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0));
        p.finished = elapsed >= c.videoSeconds;
        const int left = SecondsLeft(c.videoSeconds - elapsed);
        if (c.rewarded)
            p.statusText =
                p.finished ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
        else
            p.statusText = p.finished ? "Video complete" : "Ends in " + std::to_string(left) + " s";
    } else if (!p.closeShown) {
        p.statusText = "Close in " + std::to_string(SecondsLeft(c.closeAfter - elapsed)) + " s";
    }
    return p;
}

bool AdScreen::Press(engine::Vector2 point, float width, float height, float scale) {
    // The walk goes from the topmost creative down, so a full-screen creative takes the press
    // before any banner under it.
    const std::vector<Placed> placed = Layout(width, height, scale);
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        const Placed& p = *it;
        if (p.creative->kind == Kind::Banner) {
            // The whole strip is the banner's link, as on a phone.
            if (!p.area.Contains(point)) continue;
            // The press counts as taken even when the creative has no callback. Return at once:
            // the callback may have removed the creative that `p` points to.
            return PressCallToAction(p.id) || true;
        }
        // The close button is tested first, so it wins wherever it overlaps the image or the call
        // to action.
        if (p.closeShown && p.close.Contains(point)) return PressClose(p.id) || true;
        if (p.callToAction.Contains(point) || p.image.Contains(point))
            return PressCallToAction(p.id) || true;
        // Whatever else the press hit, the full-screen creative covers the game.
        return true;
    }
    return false;
}

bool AdScreen::PressClose(int id) {
    const Entry* e = Find(id);
    if (e == nullptr || e->creative.kind == Kind::Banner || !e->creative.closed) return false;
    const double elapsed = _now ? _now() - e->shownAt : 0.0;
    // This is the same test that sets `closeShown`, repeated because Back and outside callers get
    // here without a layout.
    if (elapsed < e->creative.closeAfter) return false;
    // A copy: closing takes the creative, and its callback, off the screen.
    const std::function<void()> closed = e->creative.closed;
    closed();
    return true;
}

bool AdScreen::Back() {
    for (auto it = _shown.rbegin(); it != _shown.rend(); ++it)
        if (it->creative.kind != Kind::Banner) {
            // The result is ignored on purpose: while the close button is still hidden nothing
            // closes, yet the key must not reach the game.
            PressClose(it->id);
            return true;
        }
    return false;
}

bool AdScreen::PressCallToAction(int id) {
    const Entry* e = Find(id);
    if (e == nullptr || !e->creative.clicked) return false;
    // Copied for the same reason as in PressClose: the callback may remove its own creative, which
    // would destroy the function while it runs.
    const std::function<void()> clicked = e->creative.clicked;
    clicked();
    return true;
}

}  // namespace platform
