#include "screens/base_popup.h"

#include <utility>

#include "engine/button.h"
#include "engine/scene_object.h"
#include "engine/statics.h"
#include "screens/panel_buttons.h"

namespace lumora {
namespace {

const engine::Statics::Registrar kRegistrar{&BasePopup::ResetStatics};

// Calls a copy, so a callback that replaces the popup's callbacks (a notice shown again from
// it) does not destroy the function that is running.
void Run(const std::function<void()>& callback) {
    if (!callback) return;
    std::function<void()> call = callback;
    call();
}

}  // namespace

void BasePopup::ResetStatics() {
    StackPopup.clear();
}

BasePopup* BasePopup::CurrentPopup() {
    return StackPopup.empty() ? nullptr : StackPopup.back().Get();
}

bool BasePopup::AnyShown() {
    const BasePopup* top = CurrentPopup();
    return top != nullptr && top->Object().ActiveInHierarchy();
}

void BasePopup::OnStart() {
    BindClick(buttonClose, *this, &BasePopup::OnClickClose);
    BindClick(buttonYes, *this, &BasePopup::OnClickYes);
    BindClick(buttonNo, *this, &BasePopup::OnClickNo);
}

void BasePopup::OnEnable() {
    if (BasePopup* current = CurrentPopup(); current != nullptr && current != this) current->Hide();
    StackPopup.emplace_back(this);
    if (mainPanel) mainPanel->GetTransform().SetLocalScale({1, 1, 1});
}

void BasePopup::Show() {
    Object().SetActive(true);
}

void BasePopup::Hide() {
    Run(callBackClose);
    Object().SetActive(false);
}

void BasePopup::CloseCurrentPopup() {
    BasePopup* top = CurrentPopup();
    if (top == nullptr) return;
    StackPopup.pop_back();
    top->Hide();
    while (!StackPopup.empty()) {
        engine::Handle<BasePopup> next = std::move(StackPopup.back());
        StackPopup.pop_back();
        if (next) {
            next->Show();
            // A popup that was active already is not pushed by Show; it keeps its place.
            if (CurrentPopup() != next.Get()) StackPopup.push_back(next);
            return;
        }
    }
}

void BasePopup::OnClickClose() {
    CloseCurrentPopup();
}

void BasePopup::OnClickYes() {
    const std::function<void()> yes = callBackYes;
    CloseCurrentPopup();
    Run(yes);
}

void BasePopup::OnClickNo() {
    const std::function<void()> no = callBackNo;
    CloseCurrentPopup();
    Run(no);
}

}  // namespace lumora
