// What the game context and the advertising code ask of the screens when they have to tell the
// player something (no connection, no video to watch): a notice with a title, a message and
// one button. The popups live in screens/, above these layers, so the screens implement it and
// lend it (Context::LendNotices).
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
