// Capturing the game's frame to a PNG file on the desktop. A window's pixels cannot be read
// back once they are shown (the back buffer is undefined after a present), so the frame is
// drawn once more, exactly as the window shows it, into a texture whose pixels can be read;
// the PNG is encoded in memory and written whole or not at all.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "desktop/view_layout.h"
#include "platform/screen_capture.h"

namespace lumora::desktop {

// Runs `draw` with a texture as `renderer`'s target, of `outputWidth` x `outputHeight` (the
// size the window's output has, so `draw` lays out as for the window), and writes the part
// `view` of it to `pngPath`, replacing any file there. The renderer's target is restored.
bool CaptureDrawing(SDL_Renderer* renderer, int outputWidth, int outputHeight, const ViewRect& view,
                    const std::function<void()>& draw, const std::string& pngPath,
                    std::string& error);

// `surface` encoded as PNG and written to `pngPath` whole (temporary file, then rename).
bool WritePngAtomically(SDL_Surface* surface, const std::string& pngPath, std::string& error);

// The platform service, over the app's own capture.
class SdlScreenCapture : public platform::ScreenCapture {
  public:
    using Capture = std::function<bool(const std::string& pngPath, std::string& error)>;
    explicit SdlScreenCapture(Capture capture) : _capture(std::move(capture)) {}
    bool CaptureFrame(const std::string& pngPath, std::string& error) override {
        return _capture(pngPath, error);
    }

  private:
    Capture _capture;
};

}  // namespace lumora::desktop
