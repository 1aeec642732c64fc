// The test ads on screen: what a front-end draws over the game and where presses on them go.
// The test-ad SDK and the test video network put a creative here when it shows and take it
// away when it ends; a front-end lays them out each frame with Layout, draws what it lists on
// top of the game (every creative carries its "Test ad" mark), and offers each press to Press
// before the game sees it. Nothing here draws; the geometry is shared so that every front-end
// puts the strip, the buttons and the countdown in the same places.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"
#include "platform/ad_sdk.h"
#include "platform/real_time_timers.h"

namespace platform {

class AdScreen {
  public:
    // Banner heights in points, as phones size them.
    static constexpr float kBannerHeight = 50;
    // The standard banner's width in points; smart banners span the whole width.
    static constexpr float kStandardBannerWidth = 320;
    static constexpr const char* kMark = "Test ad";

    enum class Kind { Banner, Interstitial, Video };

    struct Creative {
        Kind kind = Kind::Banner;
        // Banners only: where the strip sits and whether it spans the width.
        BannerPosition position = BannerPosition::Bottom;
        bool fullWidth = true;
        std::string headline;
        std::string advertiser;
        std::string callToAction;
        std::shared_ptr<const engine::Sprite> icon;
        std::shared_ptr<const engine::Sprite> adChoices;
        std::shared_ptr<const engine::Sprite> image;
        // Full-screen only: seconds after showing until the close button appears.
        double closeAfter = 0;
        // Videos only: how long the video runs; its countdown shows the seconds left.
        double videoSeconds = 0;
        // Videos only: whether watching to the end earns a reward (its countdown says so).
        bool rewarded = false;
        // The close button pressed (full-screen only).
        std::function<void()> closed;
        // The call to action pressed (a banner anywhere on it).
        std::function<void()> clicked;
    };

    // Where a creative's parts go, in the front-end's pixels, with what changes over time.
    struct Placed {
        int id = 0;
        const Creative* creative = nullptr;
        engine::Rect area;
        engine::Rect mark;  // the "Test ad" label
        engine::Rect icon;
        engine::Rect adChoices;
        engine::Rect image;
        engine::Rect headline;
        engine::Rect advertiser;
        engine::Rect callToAction;
        engine::Rect close;     // full-screen only
        engine::Rect progress;  // videos: the whole bar; `played` of it is filled
        engine::Rect status;    // full-screen: the countdown line
        bool closeShown = false;
        float played = 0;        // videos, 0..1
        bool finished = false;   // videos: ran to the end
        std::string statusText;  // "Reward in 4 s", "Reward earned", "Close in 2 s"
    };

    // Room the banners take at the window's edges, in pixels, so that the game's view can
    // be laid out beside them instead of under them.
    struct Reserve {
        float top = 0;
        float bottom = 0;
        bool operator==(const Reserve&) const = default;
    };

    explicit AdScreen(RealClock now);

    // Puts a creative on screen from now on; the id takes it away again.
    int Show(Creative creative);
    void Remove(int id);
    bool Has(int id) const;
    bool Empty() const { return _shown.empty(); }
    // Whether an interstitial or video is up; the game then gets no input.
    bool FullScreen() const;

    // The creatives on a `width` × `height` pixel window with `scale` pixels a point, in
    // drawing order (banners first, then full-screen creatives).
    std::vector<Placed> Layout(float width, float height, float scale) const;
    Reserve Reserved(float scale) const;
    // A press at `point` (window pixels). True when the ads took it: it landed on a creative,
    // or a full-screen creative is up and nothing below may have it.
    bool Press(engine::Vector2 point, float width, float height, float scale);
    // The close button or call to action of creative `id`, as a press on it would; false
    // when it is not there (a close button not shown yet).
    bool PressClose(int id);
    bool PressCallToAction(int id);
    // The device's back key (Escape on a desktop): closes the full-screen creative on top as
    // its close button would, once that button shows. True when the ads took the key, that is
    // whenever a full-screen creative is up.
    bool Back();
    // The seconds a full-screen creative has been up.
    double ShownFor(int id) const;

  private:
    struct Entry {
        int id;
        Creative creative;
        double shownAt;
    };
    const Entry* Find(int id) const;
    Placed Place(const Entry& entry, float width, float height, float scale) const;

    RealClock _now;
    std::vector<Entry> _shown;
    int _lastId = 0;
};

}  // namespace platform
