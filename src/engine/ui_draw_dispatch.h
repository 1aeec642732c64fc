// One place that says which kind of interface graphic an item of the draw list is, for the
// renderers: the item is skipped when it shows nothing (no alpha left, an empty rectangle),
// otherwise the renderer's DrawImage, DrawText or DrawRawImage gets it.
#pragma once

#include "engine/image.h"
#include "engine/raw_image.h"
#include "engine/text.h"
#include "engine/ui_system.h"

namespace engine {

template <class Renderer>
void DispatchUiDrawItem(Renderer& renderer, const UiDrawItem& item) {
    if (!(item.groups.alpha > 0) || !(item.screenRect.width > 0) || !(item.screenRect.height > 0))
        return;
    if (const auto* image = dynamic_cast<const Image*>(item.graphic))
        renderer.DrawImage(*image, item);
    else if (const auto* text = dynamic_cast<const Text*>(item.graphic))
        renderer.DrawText(*text, item);
    else if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic))
        renderer.DrawRawImage(*raw, item);
}

}  // namespace engine
