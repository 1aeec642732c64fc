// Modal message boxes. Every popup sits on one stack shared by all of them: a popup that becomes
// active hides the one shown before it (which stays on the stack, hidden) and pushes itself, and
// closing the top one hides it and brings back the nearest live popup below. Popups destroyed
// while on the stack are skipped when the stack unwinds.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class Button;
class SceneObject;
class Text;
}  // namespace engine

namespace lumora {

class BasePopup : public engine::Component {
  public:
    // Bottom first; holds hidden and destroyed popups as well as the shown one.
    static inline std::vector<engine::Handle<BasePopup>> StackPopup;

    engine::Handle<engine::SceneObject> mainPanel;
    engine::Handle<engine::Button> buttonClose;
    engine::Handle<engine::Button> buttonYes;
    engine::Handle<engine::Button> buttonNo;
    engine::Handle<engine::Text> textYes;
    engine::Handle<engine::Text> textNo;
    // Runs every time the popup is hidden.
    std::function<void()> callBackClose;
    // Run after a yes or a no click, once the popup has closed.
    std::function<void()> callBackYes;
    std::function<void()> callBackNo;
    engine::Handle<BasePopup> _instance;

    // The top of the stack, or nullptr when it is empty or its top was destroyed.
    static BasePopup* CurrentPopup();
    // Whether a popup is on screen: the top of the stack is live and active.
    static bool AnyShown();

    void Show();
    // Runs the close callback, then switches the popup off; it stays on the stack.
    void Hide();
    // Closes the top popup, whichever popup this is, and shows the nearest live one below.
    void CloseCurrentPopup();
    void OnClickClose();
    void OnClickYes();
    void OnClickNo();

    static void ResetStatics();

  protected:
    void OnStart() override;
    // Hides the popup shown so far (unless it is this one) and pushes this one.
    void OnEnable() override;
};

}  // namespace lumora
