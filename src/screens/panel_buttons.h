// The wiring every panel and popup does to its own buttons: a click calls one of its handlers
// for as long as the panel lives, and a button is shown or hidden through its object.
#pragma once

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/scene_object.h"

namespace lumora {

// Each click of `button` calls `handler` on `owner`, or nothing once the owner is gone. An unset
// button is skipped.
template <class T>
void BindClick(const engine::Handle<engine::Button>& button, T& owner, void (T::*handler)()) {
    if (!button) return;
    engine::Handle<T> self = &owner;
    button->AddListener([self, handler] {
        if (self) ((*self).*handler)();
    });
}

// Switches the button's object on or off; an unset button is skipped.
inline void ShowButton(const engine::Handle<engine::Button>& button, bool on) {
    if (button) button->Object().SetActive(on);
}

}  // namespace lumora
