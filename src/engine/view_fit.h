// Where the game's portrait 9:16 view sits on an output of any shape: every front-end (the
// desktop window, the web page's canvas) lays its view out with these, so the bars and the room
// kept for the test ads' banners come out the same everywhere.
#pragma once

namespace engine {

inline constexpr int kViewAspectWidth = 9;
inline constexpr int kViewAspectHeight = 16;

// A rectangle of the output in real pixels: (x, y) is its top-left corner.
struct ViewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ViewRect&) const = default;
};

// The largest 9:16 rectangle centred in an output of this many pixels: bars on the sides of a
// wide output, above and below a tall one. Never narrower or lower than one pixel.
ViewRect FitView(int outputWidth, int outputHeight);
// The same between bands of `top` and `bottom` pixels kept free at the output's edges (where
// the banners show), centred in what is left.
ViewRect FitView(int outputWidth, int outputHeight, int top, int bottom);

}  // namespace engine
