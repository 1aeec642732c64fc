#include "screens/popup_notices.h"

#include "ads/ad_controller.h"
#include "engine/log.h"
#include "screens/confirm_popup.h"

namespace lumora {

void PopupNotices::OnCreate() {
    _lent = AdController::Instance(GetEngine()).LendNotices(*this);
}

void PopupNotices::OnDestroy() {
    _lent.Reset();
}

void PopupNotices::ShowNotice(const std::string& title, const std::string& message,
                              const std::string& label) {
    engine::Log::Info("Notice: " + title + ": " + message);
    if (ConfirmPopup* popup = ConfirmPopup::Init(GetEngine()))
        popup->ShowConfirmBox(title, message, nullptr, nullptr, label, "", nullptr);
}

}  // namespace lumora
