// The base of full-screen pages and overlays: a page fades in when shown and fades out, then
// switches itself off, when hidden. Derived pages add their own entrance and exit moves. A page
// takes no input from the moment its hiding starts, so a second tap on a button that is already
// leaving the screen does nothing.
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
    // Stops the page's input at once, fades it out over 0.3 s and then switches it off.
    virtual void HidePage();
    // From HidePage until the next ShowPage: the page is going, or gone.
    bool Leaving() const { return _leaving; }

  protected:
    // Lets the page's buttons take taps, or not; the page still catches the taps on it.
    void TakeInput(bool on);

  private:
    bool _leaving = false;
};

}  // namespace lumora
