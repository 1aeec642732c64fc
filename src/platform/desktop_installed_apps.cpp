/*
 * Builds the list of application folders from the XDG variables at construction, then answers each
 * question by testing for one file name in those folders in turn. The name is checked before the
 * path is built, because it is joined to a folder exactly as given. The first match ends the
 * search, so folder order affects the work done but not the answer.
 */
#include "platform/desktop_installed_apps.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/log.h"
#include "platform/desktop_http_fetch.h"

namespace platform {
namespace {

bool IsAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

}  // namespace

bool IsPackageName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::vector<std::string> DesktopEntryFolders(const char* xdgDataHome, const char* xdgDataDirs,
                                             const char* home) {
    std::vector<std::string> folders;
    // An empty or relative value falls through to the home folder just as null does.
    if (xdgDataHome != nullptr && IsAbsolute(xdgDataHome))
        folders.push_back(std::string(xdgDataHome) + "/applications");
    else if (home != nullptr && IsAbsolute(home))
        folders.push_back(std::string(home) + "/.local/share/applications");
    const std::string_view dirs = xdgDataDirs != nullptr && xdgDataDirs[0] != '\0'
                                      ? std::string_view(xdgDataDirs)
                                      : std::string_view("/usr/local/share:/usr/share");
    std::size_t start = 0;
    // The bound is <= so that an empty last piece is visited too, and dropped by IsAbsolute. For
    // "/a:/b/", 6 characters long, pieces start at 0 and 3, then start becomes 7 and the loop
    // ends.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string_view::npos) end = dirs.size();
        const std::string_view dir = dirs.substr(start, end - start);
        if (IsAbsolute(dir)) folders.push_back(std::string(dir) + "/applications");
        start = end + 1;
    }
    return folders;
}

DesktopInstalledApps::DesktopInstalledApps()
    : _folders(DesktopEntryFolders(std::getenv("XDG_DATA_HOME"), std::getenv("XDG_DATA_DIRS"),
                                   std::getenv("HOME"))) {}

bool DesktopInstalledApps::IsInstalled(const std::string& packageName) const {
    if (!IsPackageName(packageName)) {
        engine::Log::Warning(
            engine::Str("Not a package name, so not installed: '", SafeForLog(packageName), "'"));
        return false;
    }
    const std::string entry = packageName + ".desktop";
    for (const std::string& folder : _folders) {
        // With an error_code the test does not throw, so a missing folder counts as no entry and
        // the search goes on.
        std::error_code ec;
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / entry, ec))
            return true;
    }
    return false;
}

}  // namespace platform
