/*
 * Lets the tighter side of the output fix one dimension of the view and derives the other from the
 * aspect constants. The banded overload shortens the height, reuses the plain fit and shifts the
 * result down.
 */
#include "engine/view_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

ViewRect FitView(int outputWidth, int outputHeight) {
    const int w = std::max(1, outputWidth);
    const int h = std::max(1, outputHeight);
    ViewRect view;
    // Compared in integers, so an exact 9:16 output gets no bars at all.
    if (static_cast<long long>(w) * kViewAspectHeight >
        static_cast<long long>(h) * kViewAspectWidth) {
        // For 1920x1080, 30720 > 9720 picks this branch: width is 607.5 rounded to 608, and x
        // becomes 656.
        view.height = h;
        view.width =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * kViewAspectWidth /
                                                     kViewAspectHeight)));
    } else {
        view.width = w;
        view.height =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(w) * kViewAspectHeight /
                                                     kViewAspectWidth)));
    }
    view.x = (w - view.width) / 2;
    view.y = (h - view.height) / 2;
    return view;
}

ViewRect FitView(int outputWidth, int outputHeight, int top, int bottom) {
    const int h = std::max(1, outputHeight);
    // Top is served first: with h 100, bands of 80 and 50 become 80 and 19, leaving one row.
    top = std::clamp(top, 0, h - 1);
    bottom = std::clamp(bottom, 0, h - 1 - top);
    ViewRect view = FitView(outputWidth, h - top - bottom);
    view.y += top;
    return view;
}

}  // namespace engine
