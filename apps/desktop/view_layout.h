// Where the game's portrait 9:16 view sits in a window of any shape, and how a pointer position
// in the window maps into it. The app lays the view out on every resize and converts mouse and
// touch positions with it; drawing then happens in view pixels, bars left plain around it.
#pragma once

#include "engine/math.h"
#include "engine/view_fit.h"

namespace lumora::desktop {

using engine::FitView;
using engine::kViewAspectHeight;
using engine::kViewAspectWidth;
using engine::ViewRect;

// A window of `width` x `height` made small enough for a display of `displayWidth` x
// `displayHeight`, keeping its shape: a window that fits is kept as asked, a larger one shrinks
// as a whole until both sides fit. A display that reports no size leaves the window as asked.
struct WindowSize {
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize&) const = default;
};
WindowSize FitWindowToDisplay(WindowSize asked, int displayWidth, int displayHeight);

// A point in window coordinates (SDL's points, which differ from pixels on HiDPI screens) to
// view pixels, origin at the view's top-left corner. Points in the bars map outside the view.
engine::Vector2 WindowToView(engine::Vector2 windowPoint, engine::Vector2 windowSize,
                             engine::Vector2 outputSize, const ViewRect& view);
// Whether a point in view pixels lies on the view.
bool InsideView(engine::Vector2 viewPoint, const ViewRect& view);

}  // namespace lumora::desktop
