// The desktop's intents: an http or https address goes to the system's browser (SDL_OpenURL);
// any other address is refused with a log line, since addresses come from remote data. A
// desktop has no share sheet, so sharing copies to the clipboard what the player would have
// sent (the message; for a picture, the message and the picture's path) and says so with a
// short on-screen notice.
#pragma once

#include <functional>
#include <string>

#include "platform/intents.h"

namespace lumora::desktop {

class SdlIntents : public platform::Intents {
  public:
    // How the app reaches the system: open an address (0 on success, as SDL_OpenURL), put a
    // text on the clipboard (0 on success, as SDL_SetClipboardText), show a notice.
    struct System {
        std::function<int(const std::string& address)> openAddress;
        std::function<int(const std::string& text)> copy;
        std::function<void(const std::string& notice)> notify;
    };
    static constexpr const char* kLinkCopied = "Link copied";
    static constexpr const char* kPictureCopied = "Text and picture path copied";

    explicit SdlIntents(System system) : _system(std::move(system)) {}

    void OpenAddress(const std::string& address) override;
    void ShareText(const std::string& text) override;
    // The clipboard gets the text and, on the next line, the picture's path (the path alone
    // is left out when the file does not exist).
    void ShareImage(const std::string& imagePath, const std::string& text) override;

  private:
    void Copy(const std::string& text, const char* notice);

    System _system;
};

// The system calls of a real run: SDL_OpenURL, SDL_SetClipboardText, and `notify`.
SdlIntents::System SdlSystem(std::function<void(const std::string&)> notify);

}  // namespace lumora::desktop
