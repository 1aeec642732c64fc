// The promotion popup: the large picture and name of one promoted app, a tap that opens its
// store page, and a close control. The home page switches it on; closing switches it off and
// raises GameDelegate::OnPanelPromotionClose.
//
// It opens only with something to show: each opening picks, by score, among the records that
// have a large picture, and stays invisible (and takes no taps) until that picture is there.
// When a picture cannot be had, another record is tried; when none is left (no promoted app at
// all, or none with a picture), the popup closes unseen, which gives the home page's daily gift
// its turn as a close by the player would. A popup still waiting when the page under it goes
// does not come back with the page.
#pragma once

#include <string>
#include <vector>

#include "engine/handle.h"
#include "promotion/promotion_view.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

namespace lumora {

class PanelPromotion : public PromotionView {
  public:
    // Keeps the popup invisible until its picture has arrived; optional.
    engine::Handle<engine::CanvasGroup> canvasGroup;
    // The close control, which calls Close.
    engine::Handle<engine::Button> buttonClose;

    PanelPromotion();
    void Close();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    bool Shows(const AppPromotionData& data) const override { return !data.fullImage.empty(); }
    void OnPictureShown() override;
    void OnPictureMissing() override;

  private:
    // Sets up a record picked by score among those not yet tried in this opening; false when
    // none is left.
    bool SetUpNextRecord();
    void SetVisible(bool on);

    std::vector<std::string> _tried;
    // The picture of this opening has been on screen.
    bool _seen = false;
    // The page under the popup went while it was still waiting for its picture.
    bool _leftUnseen = false;
};

}  // namespace lumora
