#include "screens/popup_notices.h"

#include "ads/ad_controller.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "screens/confirm_popup.h"

namespace lumora {

void PopupNotices::OnCreate() {
    _lent = AdController::Instance(GetEngine()).LendNotices(*this);
}

void PopupNotices::OnUpdate() {
    // The store can stop saving before any screen exists (at start-up) or in the middle of a
    // level, so it is asked here, where a notice can be shown, rather than telling anyone.
    engine::PrefsStore& prefs = GetEngine().Prefs();
    if (prefs.TakeStoppedSaving())
        ShowNotice("Notice",
                   std::string(prefs.LoadedAll() ? kCannotSaveMessage : kCannotReadMessage), "OK");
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
