// The desktop's installed-app check: an app counts as installed when a desktop entry named after
// its package exists, as Flatpak and most distribution packages name them
// ("org.example.Game" -> "org.example.Game.desktop"), in $XDG_DATA_HOME/applications
// (~/.local/share by default) or in one of $XDG_DATA_DIRS/*/applications (/usr/local/share and
// /usr/share by default). The package name comes from remote data, so it must look like one
// before it becomes part of a path.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"

namespace platform {

// Letters, digits, '.', '_' and '-', not empty and not starting with '.': nothing that could
// climb out of a folder or name a hidden file.
[[nodiscard]] bool IsPackageName(std::string_view name);

// The folders searched, in the XDG order, for the values of the three variables (null when
// unset). Relative entries are ignored, as the XDG rules say.
std::vector<std::string> DesktopEntryFolders(const char* xdgDataHome, const char* xdgDataDirs,
                                             const char* home);

class DesktopInstalledApps : public InstalledApps {
  public:
    // Reads the environment once, now.
    DesktopInstalledApps();
    explicit DesktopInstalledApps(std::vector<std::string> folders)
        : _folders(std::move(folders)) {}

    // Looks at the file system on every question, so an app installed mid-run counts at once.
    // A name that is not a package name is logged and counts as not installed.
    bool IsInstalled(const std::string& packageName) const override;

  private:
    std::vector<std::string> _folders;
};

// Installed when either check says so: the headless driver's scripted packages (--installed)
// beside the machine's own entries.
class EitherInstalledApps : public InstalledApps {
  public:
    EitherInstalledApps(std::unique_ptr<InstalledApps> first, std::unique_ptr<InstalledApps> second)
        : _first(std::move(first)), _second(std::move(second)) {}
    bool IsInstalled(const std::string& packageName) const override {
        return _first->IsInstalled(packageName) || _second->IsInstalled(packageName);
    }

  private:
    std::unique_ptr<InstalledApps> _first;
    std::unique_ptr<InstalledApps> _second;
};

}  // namespace platform
