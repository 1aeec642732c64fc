// Sharing through the device's share sheet: a text, or a text with a picture file, and a
// picture of the screen as it is now. The operations are static and reach the device through
// the running game's intents; on a device without a share sheet they do nothing. The component
// exists so a control can start the screen capture, which is a routine and needs an owner.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace lumora {

class AndroidShare : public engine::Component {
  public:
    // The component created last and still alive.
    static inline engine::Handle<AndroidShare> Instance;

    static constexpr const char* kScreenShotName = "myScreenShot";

    // Whether the running game's device has a share sheet.
    [[nodiscard]] static bool CanShare();
    // Shares `message`. The share sheet takes the text alone; `subject` and `title` are logged.
    static void ShareText(const std::string& subject, const std::string& title,
                          const std::string& message);
    // Shares `message` with the picture file `imageFileName` attached, or alone when there is
    // no such file.
    static void ShareImage(const std::string& imageFileName, const std::string& subject,
                           const std::string& title, const std::string& message);
    // Waits for the end of this frame, writes the screen to myScreenShot.png in the data folder
    // (replacing the last one) and shares it.
    engine::Routine TakeScreenShot();
    // Writes the frame drawn last to `nameScreenShot`.png in the data folder and shares it.
    static void SaveScreenShot(const std::string& nameScreenShot);
    // Where SaveScreenShot writes `nameScreenShot`, or "" when the game has no data folder.
    [[nodiscard]] static std::string ScreenShotPath(const std::string& nameScreenShot);

  protected:
    void OnCreate() override;
};

}  // namespace lumora
