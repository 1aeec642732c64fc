// The promotion popup: the large picture and name of one promoted app, a tap that opens its
// store page, and a close control. The home page switches it on; closing switches it off and
// raises GameDelegate::OnPanelPromotionClose.
#pragma once

#include "promotion/promotion_view.h"

namespace lumora {

class PanelPromotion : public PromotionView {
  public:
    PanelPromotion();
    void Close();
};

}  // namespace lumora
