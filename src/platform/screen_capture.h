// Capturing the frame on screen to a PNG file, for sharing a picture of the board. The desktop
// build draws the frame again into a texture it can read back (apps/desktop/
// sdl_screen_capture.h); tests and the driver use ScriptedScreenCapture.
#pragma once

#include <string>
#include <vector>

namespace platform {

class ScreenCapture {
  public:
    virtual ~ScreenCapture() = default;
    // Writes the frame drawn last to `pngPath` as a PNG picture, replacing any file there.
    // False, with the reason in `error`, when nothing could be written.
    virtual bool CaptureFrame(const std::string& pngPath, std::string& error) = 0;
};

// Writes a one-pixel picture in place of the frame (the headless runs draw none) and keeps the
// paths it was asked for.
class ScriptedScreenCapture : public ScreenCapture {
  public:
    bool CaptureFrame(const std::string& pngPath, std::string& error) override;
    const std::vector<std::string>& Paths() const { return _paths; }

  private:
    std::vector<std::string> _paths;
};

}  // namespace platform
