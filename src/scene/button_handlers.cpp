#include "scene/button_handlers.h"

namespace lumora {

const ButtonHandler* FindButtonHandler(std::string_view name) {
    for (const ButtonHandler& h : kButtonHandlers)
        if (h.name == name) return &h;
    return nullptr;
}

namespace detail {
void NoButtonHandlerHasThisName() {}
}  // namespace detail

}  // namespace lumora
