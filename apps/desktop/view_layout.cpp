/*
 * Converts pointer positions from window points to view pixels and shrinks a window to its
 * display. WindowToView scales to output pixels before it subtracts the view's corner, because
 * that corner is measured in output pixels; InsideView then tests the result.
 */
#include "desktop/view_layout.h"

#include <algorithm>
#include <cmath>

namespace lumora::desktop {

engine::Vector2 WindowToView(engine::Vector2 windowPoint, engine::Vector2 windowSize,
                             engine::Vector2 outputSize, const ViewRect& view) {
    // A window side of zero keeps the scale at 1 instead of dividing by zero.
    const float sx = windowSize.x > 0 ? outputSize.x / windowSize.x : 1.0f;
    const float sy = windowSize.y > 0 ? outputSize.y / windowSize.y : 1.0f;
    return {windowPoint.x * sx - static_cast<float>(view.x),
            windowPoint.y * sy - static_cast<float>(view.y)};
}

bool InsideView(engine::Vector2 p, const ViewRect& view) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(view.width) &&
           p.y < static_cast<float>(view.height);
}

WindowSize FitWindowToDisplay(WindowSize asked, int displayWidth, int displayHeight) {
    if (displayWidth <= 0 || displayHeight <= 0 || asked.width <= 0 || asked.height <= 0)
        return asked;
    if (asked.width <= displayWidth && asked.height <= displayHeight) return asked;
    // The tighter side sets one scale for both: 1080 x 1920 on a 1920 x 1080 display gives 0.5625,
    // so 607.5 is cut to 607 beside 1080.
    const double scale = std::min(static_cast<double>(displayWidth) / asked.width,
                                  static_cast<double>(displayHeight) / asked.height);
    // The floor of 1 keeps a very thin window from being cut to no width or height.
    return {std::max(1, std::min(displayWidth, static_cast<int>(asked.width * scale))),
            std::max(1, std::min(displayHeight, static_cast<int>(asked.height * scale)))};
}

}  // namespace lumora::desktop
