// The desktop's data folder, by the XDG rules: an explicit folder when given (--data-dir),
// else $XDG_DATA_HOME/lumora when that is an absolute path, else ~/.local/share/lumora, else
// "lumora-data" beside the working directory.
#pragma once

#include <string>
#include <string_view>

#include "platform/device.h"

namespace platform {

// The rule itself, over the values of the two variables (null when unset).
std::string ResolveXdgDataFolder(std::string_view explicitFolder, const char* xdgDataHome,
                                 const char* home);

class XdgDataFolder : public DataFolder {
  public:
    // Reads the environment once, now.
    explicit XdgDataFolder(std::string_view explicitFolder = {});
    std::string Path() const override { return _path; }

  private:
    std::string _path;
};

}  // namespace platform
