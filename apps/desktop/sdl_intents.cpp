/*
 * Checks an address before handing it to `_system`, and turns both kinds of sharing into one
 * clipboard copy followed by a notice. A refusal or failure ends as a warning in the log; the
 * caller gets no result. SdlSystem supplies the callbacks that reach SDL, so the class's own
 * methods use SDL only for its error text.
 */
#include "desktop/sdl_intents.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "engine/log.h"
#include "platform/desktop_http_fetch.h"

namespace lumora::desktop {

using engine::Log;
using engine::Str;

void SdlIntents::OpenAddress(const std::string& address) {
    // Control characters have no place in an address and could confuse the opener's
    // command line.
    bool clean = true;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there, so
    // below 0x20, and its address refused.
    for (const char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) clean = false;
    if (!platform::IsWebAddress(address) || !clean) {
        Log::Warning(Str("Refused to open ", platform::SafeForLog(address),
                         ": only http and https addresses"));
        return;
    }
    if (_system.openAddress(address) != 0)
        Log::Warning(Str("Cannot open ", platform::SafeForLog(address), ": ", SDL_GetError()));
    else
        Log::Info(Str("Opened ", platform::SafeForLog(address)));
}

void SdlIntents::ShareText(const std::string& text) {
    Copy(text, kLinkCopied);
}

void SdlIntents::ShareImage(const std::string& imagePath, const std::string& text) {
    std::error_code ec;
    // With `ec` passed, a path that cannot be examined gives false instead of a filesystem
    // exception, and the text is still copied.
    const bool exists = std::filesystem::is_regular_file(imagePath, ec);
    Copy(exists ? text + "\n" + imagePath : text, kPictureCopied);
}

void SdlIntents::Copy(const std::string& text, const char* notice) {
    if (_system.copy(text) != 0) {
        Log::Warning(Str("Cannot copy to the clipboard: ", SDL_GetError()));
        return;
    }
    _system.notify(notice);
}

SdlIntents::System SdlSystem(std::function<void(const std::string&)> notify) {
    return {[](const std::string& address) { return SDL_OpenURL(address.c_str()); },
            [](const std::string& text) { return SDL_SetClipboardText(text.c_str()); },
            std::move(notify)};
}

}  // namespace lumora::desktop
