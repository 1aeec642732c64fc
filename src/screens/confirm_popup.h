// The game's one concrete popup: a notice or a question with a title, a message, a yes button
// and optionally a no and a close button. One instance per run, cloned on first use from the
// template at `path` in the resources and reused after that.
//
//     if (ConfirmPopup* popup = ConfirmPopup::Init())
//         popup->ShowConfirmBox("Notice", "No internet connection.", nullptr, nullptr, "OK", "",
//                               nullptr);
#pragma once

#include <functional>
#include <string>

#include "engine/handle.h"
#include "screens/base_popup.h"

namespace engine {
class CanvasGroup;
class Engine;
}  // namespace engine

namespace lumora {

class ConfirmPopup : public BasePopup {
  public:
    using Action = std::function<void()>;

    static inline engine::Handle<ConfirmPopup> _instance;
    static constexpr const char* path = "Popup/ConfirmPopup";

    engine::Handle<engine::Text> textTitle;
    engine::Handle<engine::Text> textMessage;
    // Fades the popup in as it appears (from a quarter opaque, so it takes taps at once);
    // optional.
    engine::Handle<engine::CanvasGroup> canvasGroup;

    // The single instance, made on first use in `engine` and switched on (so it is on top of
    // the stack). nullptr, with a log line, when the resources have no template at `path`.
    static ConfirmPopup* Init(engine::Engine& engine);
    // The same in the engine bound to the game's static facades; nullptr without one.
    static ConfirmPopup* Init();

    // Fills the popup: the yes button always shows, the no and close buttons as asked; the
    // callbacks replace those of any earlier call; an empty label reads "Yes" or "No".
    void ShowPopup(const std::string& title, const std::string& message, Action callBackYes,
                   Action callBackNo, const std::string& stringYes, const std::string& stringNo,
                   Action callBackClose, bool isShowClose, bool isShowNo);
    // Yes, no and close.
    void ShowPopupYesNoWithClose(const std::string& title, const std::string& message,
                                 Action callBackYes, Action callBackNo,
                                 const std::string& stringYes, const std::string& stringNo,
                                 Action callBackClose);
    // Yes and close.
    void ShowPopupConfirmWithClose(const std::string& title, const std::string& message,
                                   Action callBackYes, Action callBackNo,
                                   const std::string& stringYes, const std::string& stringNo,
                                   Action callBackClose);
    // Yes alone: a notice.
    void ShowConfirmBox(const std::string& title, const std::string& message, Action callBackYes,
                        Action callBackNo, const std::string& stringYes,
                        const std::string& stringNo, Action callBackClose);

    static void ResetStatics();

  protected:
    void OnEnable() override;
};

}  // namespace lumora
