// Three small questions the game asks of the device: whether another app is installed (the
// promotion catalogue skips installed apps), how it reaches the internet (rewarded videos need
// a local-area network), and where its persistent data lives (promotion picture caches). Each
// comes with its scripted stand-in; the desktop answers are desktop_installed_apps.h,
// desktop_network.h and xdg_data_folder.h.
#pragma once

#include <set>
#include <string>
#include <utility>

namespace platform {

class InstalledApps {
  public:
    virtual ~InstalledApps() = default;
    // Whether an app with this package name can be launched.
    [[nodiscard]] virtual bool IsInstalled(const std::string& packageName) const = 0;
};

class ScriptedInstalledApps : public InstalledApps {
  public:
    bool IsInstalled(const std::string& packageName) const override {
        return _installed.count(packageName) > 0;
    }
    void SetInstalled(const std::string& packageName, bool installed) {
        if (installed)
            _installed.insert(packageName);
        else
            _installed.erase(packageName);
    }

  private:
    std::set<std::string> _installed;
};

enum class Reachability { None, Carrier, Lan };
const char* ReachabilityName(Reachability reachability);

class Network {
  public:
    virtual ~Network() = default;
    // How the device reaches the internet now; a mobile carrier's data is not a local network.
    [[nodiscard]] virtual Reachability Reach() const = 0;
};

class ScriptedNetwork : public Network {
  public:
    explicit ScriptedNetwork(Reachability reach = Reachability::Lan) : _reach(reach) {}
    Reachability Reach() const override { return _reach; }
    void Set(Reachability reach) { _reach = reach; }

  private:
    Reachability _reach;
};

class DataFolder {
  public:
    virtual ~DataFolder() = default;
    // The folder that survives restarts; the caller creates it, and files in it, as needed.
    [[nodiscard]] virtual std::string Path() const = 0;
};

// A folder given outright: tests, the driver's --data-dir.
class FixedDataFolder : public DataFolder {
  public:
    explicit FixedDataFolder(std::string path) : _path(std::move(path)) {}
    std::string Path() const override { return _path; }

  private:
    std::string _path;
};

}  // namespace platform
