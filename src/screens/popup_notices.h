// The notices the ad facade asks for, shown as the confirm popup with its yes button alone.
// Lends itself to the facade from its creation until it is destroyed.
#pragma once

#include <string>

#include "ads/notice_board.h"
#include "engine/component.h"
#include "engine/registration.h"

namespace lumora {

class PopupNotices : public engine::Component, public NoticeBoard {
  public:
    void ShowNotice(const std::string& title, const std::string& message,
                    const std::string& label) override;

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    engine::Registration _lent;
};

}  // namespace lumora
