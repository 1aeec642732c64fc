// lumora_ad_shot_check FILE banner|video: the test-ad screenshot tests' judge. It lays the
// creative out as the game does for a 540 × 960 window and looks where the parts must be:
// for a banner, the strip along the bottom with its gold "Test ad" mark, and the game's view
// above it still showing the board; for a rewarded video, the full-screen backdrop, the mark,
// the close button, the picture and a countdown bar that has begun to fill.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "desktop/png_pixels.h"
#include "desktop/view_layout.h"
#include "platform/ad_screen.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Rgb {
    int r, g, b;
};

class Shot {
  public:
    explicit Shot(SDL_Surface* s) : _s(s) {}
    Rgb At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(_s->pixels) + y * _s->pitch + 4 * x;
        return {p[0], p[1], p[2]};
    }
    // The share of pixels in `r` within `tolerance` of `want` on every channel.
    double Share(const engine::Rect& r, Rgb want, int tolerance = 40) const {
        long hits = 0;
        long all = 0;
        ForEach(r, [&](Rgb c) {
            ++all;
            hits += std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
                    std::abs(c.b - want.b) <= tolerance;
        });
        return all > 0 ? static_cast<double>(hits) / all : 0;
    }
    // Distinct colours (5 bits a channel) in `r`: a picture has many, a fill one.
    std::size_t Colours(const engine::Rect& r) const {
        std::set<int> colours;
        ForEach(r, [&](Rgb c) { colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)); });
        return colours.size();
    }

  private:
    template <class F>
    void ForEach(const engine::Rect& r, F f) const {
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                if (x >= 0 && y >= 0 && x < _s->w && y < _s->h) f(At(x, y));
    }
    SDL_Surface* _s;
};

int failures = 0;

void Expect(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    failures += ok ? 0 : 1;
}

// A rectangle shrunk by `by` pixels on each side, to look inside a part and not at its edge.
engine::Rect Inset(const engine::Rect& r, float by) {
    return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

constexpr Rgb kGold{255, 201, 60};

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[2] : "";
    if (kind != "banner" && kind != "video") {
        std::fprintf(stderr, "usage: lumora_ad_shot_check FILE banner|video\n");
        return 2;
    }
    SDL_Surface* image = lumora::desktop::LoadRgbaPng(argv[1]);
    if (image == nullptr || image->w != kWidth || image->h != kHeight) {
        std::fprintf(stderr, "expected a %dx%d picture\n", kWidth, kHeight);
        return 1;
    }
    const Shot shot(image);

    platform::AdScreen screen([] { return 100.0; });
    platform::AdScreen::Creative creative;
    creative.kind =
        kind == "banner" ? platform::AdScreen::Kind::Banner : platform::AdScreen::Kind::Video;
    creative.videoSeconds = 6;
    screen.Show(creative);
    const platform::AdScreen::Placed p = screen.Layout(kWidth, kHeight, 1).front();

    if (kind == "banner") {
        const auto reserve = screen.Reserved(1);
        const lumora::desktop::ViewRect view =
            lumora::desktop::FitView(kWidth, kHeight, 0, static_cast<int>(reserve.bottom));
        Expect(p.area.y >= view.y + view.height, "the strip lies below the view");
        Expect(shot.Share(Inset(p.mark, 2), kGold) > 0.5, "the gold \"Test ad\" mark is drawn");
        const engine::Rect strip{p.mark.x, p.area.y + p.area.height - 4, p.area.width / 2, 3};
        Expect(shot.Share(strip, {255, 249, 234}, 20) > 0.8,
               "the light strip runs along the bottom");
        const engine::Rect board{view.x + view.width * 0.15f, view.y + view.height * 0.3f,
                                 view.width * 0.7f, view.height * 0.4f};
        Expect(shot.Colours(board) > 24, "the board shows above the strip");
        const engine::Rect aboveStrip{static_cast<float>(view.x) + 4,
                                      static_cast<float>(view.y + view.height) - 6,
                                      static_cast<float>(view.width) - 8, 4};
        Expect(shot.Share(aboveStrip, {255, 249, 234}, 20) < 0.1,
               "the game's view ends where the strip begins");
        Expect(shot.Share({2, 400, 8, 100}, {10, 12, 26}, 6) > 0.9,
               "bars beside the narrowed view");
    } else {
        Expect(shot.Share({0, 120, kWidth, 100}, {16, 20, 48}, 8) > 0.9,
               "the video's backdrop covers the game");
        Expect(shot.Share(Inset(p.mark, 2), kGold) > 0.5, "the gold \"Test ad\" mark is drawn");
        Expect(shot.Share(Inset(p.close, 3), {255, 255, 255}, 30) > 0.5, "a close button");
        Expect(shot.Colours(p.image) > 40, "the video's picture");
        const engine::Rect barStart{p.progress.x + 1, p.progress.y + 1, 6, p.progress.height - 2};
        const engine::Rect barEnd{p.progress.x + p.progress.width - 8, p.progress.y + 1, 6,
                                  p.progress.height - 2};
        Expect(shot.Share(barStart, kGold) > 0.8, "the countdown bar has begun");
        Expect(shot.Share(barEnd, kGold) < 0.2, "and is not yet full");
    }
    SDL_FreeSurface(image);
    return failures == 0 ? 0 : 1;
}
