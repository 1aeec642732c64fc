#include "platform/xdg_data_folder.h"

#include <cstdlib>

namespace platform {

std::string ResolveXdgDataFolder(std::string_view explicitFolder, const char* xdgDataHome,
                                 const char* home) {
    if (!explicitFolder.empty()) return std::string(explicitFolder);
    // The XDG rules ignore a relative value, as if the variable were unset.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        return std::string(xdgDataHome) + "/lumora";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/lumora";
    return "lumora-data";
}

XdgDataFolder::XdgDataFolder(std::string_view explicitFolder)
    : _path(ResolveXdgDataFolder(explicitFolder, std::getenv("XDG_DATA_HOME"),
                                 std::getenv("HOME"))) {}

}  // namespace platform
