// A clickable UI element. The UI system's pointer step presses and clicks it through the
// graphic (Image, RawImage, raycast Text) on its object or below it; the driver clicks it
// directly with Click(). What a click does is up to its listeners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/component.h"

namespace engine {

class Button : public Component {
  public:
    using ListenerId = std::uint32_t;

    // The button's own switch; the canvas groups above it can also make it non-interactable.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    // Interactable here and in every enabled canvas group above.
    bool IsInteractable() const;

    // Listeners run in the order they were added. One added while the button is calling its
    // listeners is first called on the next click; one removed then is not called again, even
    // later in the same click.
    ListenerId AddListener(std::function<void()> listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners();
    std::size_t ListenerCount() const;

    // Calls every listener, whatever the button's state; a listener may remove listeners or
    // switch off the button's object, and the remaining listeners are still called.
    void OnClick();
    // Clicks the way a tap would: only when the button is enabled on an active object and
    // interactable. Returns whether it clicked.
    bool Click();

  private:
    struct Listener {
        ListenerId id;
        std::function<void()> call;
        bool removed = false;
    };

    void Compact();

    bool _interactable = true;
    ListenerId _nextId = 1;
    // While listeners run, `_listeners` keeps its elements in place (a running listener lives
    // there); additions wait in `_added` and removals only mark.
    std::vector<Listener> _listeners;
    std::vector<Listener> _added;
    int _dispatching = 0;
};

}  // namespace engine
