// The notices the ad facade asks for, shown as the confirm popup with its yes button alone.
// Lends itself to the facade from its creation until it is destroyed. It also tells the player,
// once each time, when the preference store stops saving (a full disk, a read-only file).
#pragma once

#include <string>
#include <string_view>

#include "ads/notice_board.h"
#include "engine/component.h"
#include "engine/registration.h"

namespace lumora {

inline constexpr std::string_view kCannotSaveMessage =
    "Your progress cannot be saved right now; the game will keep trying.";
// When the saved game could not even be read: it is not lost, and a level played now replaces
// it only if it goes further.
inline constexpr std::string_view kCannotReadMessage =
    "Your saved game cannot be read right now, so it cannot be continued; it is kept, and a "
    "level you play now replaces it only if it goes further. The game will keep trying to "
    "save.";

class PopupNotices : public engine::Component, public NoticeBoard {
  public:
    void ShowNotice(const std::string& title, const std::string& message,
                    const std::string& label) override;

  protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

  private:
    engine::Registration _lent;
};

}  // namespace lumora
