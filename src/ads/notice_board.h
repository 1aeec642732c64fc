// What the advertising code asks of the screens when it has to tell the player something (no
// video to watch): a notice with a title, a message and one button. The popups live in
// screens/, above this layer, so the screens implement it and lend it to the ad facade
// (AdController::LendNotices).
#pragma once

#include <string>

namespace lumora {

class NoticeBoard {
  public:
    virtual ~NoticeBoard() = default;
    // An empty label leaves the notice's own default on its button.
    virtual void ShowNotice(const std::string& title, const std::string& message,
                            const std::string& label) = 0;
};

}  // namespace lumora
