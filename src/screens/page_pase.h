// The base of full-screen pages and overlays: a page fades in when shown and fades out, then
// switches itself off, when hidden. Derived pages add their own entrance and exit moves.
#pragma once

#include "engine/canvas_group.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace lumora {

class PagePase : public engine::Component {
  public:
    // The page's opacity and input root.
    engine::Handle<engine::CanvasGroup> Canvas;

    // Switches the page on and fades it in from transparent over 0.3 s; a fade-out still
    // running is killed, so it no longer switches the page off.
    virtual void ShowPage();
    // Fades the page out over 0.3 s and then switches it off.
    virtual void HidePage();
};

}  // namespace lumora
