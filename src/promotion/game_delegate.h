// Game-wide events raised by the promotion views and heard by the screens above them, so the
// promotion layer never includes the pages. Subscribers keep the id to unsubscribe.
#pragma once

#include "engine/event.h"
#include "engine/statics.h"

namespace lumora {

class GameDelegate {
  public:
    using PanelPromotionClose = engine::Event<>;
    // Raised when the promotion popup closes; the home page checks the daily gift then.
    static inline PanelPromotionClose OnPanelPromotionClose;

    static void ResetStatics() { OnPanelPromotionClose.Clear(); }

  private:
    inline static engine::Statics::Registrar _statics{&ResetStatics};
};

}  // namespace lumora
