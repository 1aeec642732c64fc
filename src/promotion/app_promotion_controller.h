// The promotion button of the home page: the icon of one promoted app with "Install" and its
// name, a close button, and a tap that opens the app's store page. It shows only while the
// ShowCross setting is 1; closing it only shrinks it, and it keeps rotating behind, but a
// picture nobody can see is not reported as shown.
#pragma once

#include "engine/handle.h"
#include "promotion/promotion_view.h"

namespace engine {
class Button;
}

namespace lumora {

class AppPromotionController : public PromotionView {
  public:
    engine::Handle<engine::Button> buttonClose;

    AppPromotionController();
    // Shrinks the view to nothing; it stays enabled.
    void OnClickClose();

  protected:
    void OnCreate() override;
    bool ReportsImpressions() const override { return !_closed; }

  private:
    bool _closed = false;
};

}  // namespace lumora
