/*
 * Keeps a button's click listeners and calls them in order, letting them change the list as they
 * run. During a call, additions go to a side list and removals only set a mark; when the outermost
 * call ends, Compact applies both. Click adds the state checks that OnClick leaves out.
 */
#include "engine/button.h"

#include <algorithm>
#include <iterator>

#include "engine/canvas_group.h"
#include "engine/scene_object.h"

namespace engine {

bool Button::IsInteractable() const {
    return _interactable && CanvasGroup::Combined(Object()).interactable;
}

Button::ListenerId Button::AddListener(std::function<void()> listener) {
    const ListenerId id = _nextId++;
    (_dispatching > 0 ? _added : _listeners).push_back({id, std::move(listener)});
    return id;
}

void Button::RemoveListener(ListenerId id) {
    // Waiting listeners are not part of the running loop, so they can be erased at once.
    std::erase_if(_added, [id](const Listener& l) { return l.id == id; });
    for (Listener& l : _listeners)
        if (l.id == id) l.removed = true;
    if (_dispatching == 0) Compact();
}

void Button::RemoveAllListeners() {
    _added.clear();
    for (Listener& l : _listeners) l.removed = true;
    if (_dispatching == 0) Compact();
}

std::size_t Button::ListenerCount() const {
    const auto live = std::count_if(_listeners.begin(), _listeners.end(),
                                    [](const Listener& l) { return !l.removed; });
    return static_cast<std::size_t>(live) + _added.size();
}

void Button::OnClick() {
    // Restores the bookkeeping even when a listener throws.
    struct Dispatch {
        Button& button;
        explicit Dispatch(Button& b) : button(b) { ++button._dispatching; }
        ~Dispatch() {
            // A listener may click the button again; the inner call then drops the count from 2 to
            // 1 and leaves the list alone for the outer loop.
            if (--button._dispatching == 0) button.Compact();
        }
    } dispatch(*this);

    const std::size_t count = _listeners.size();
    for (std::size_t i = 0; i < count; ++i)
        if (!_listeners[i].removed) _listeners[i].call();
}

bool Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return false;
    OnClick();
    return true;
}

void Button::Compact() {
    std::erase_if(_listeners, [](const Listener& l) { return l.removed; });
    _listeners.insert(_listeners.end(), std::make_move_iterator(_added.begin()),
                      std::make_move_iterator(_added.end()));
    _added.clear();
}

}  // namespace engine
