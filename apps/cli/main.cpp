// lumora-cli: the game without a window, driven by one command a line on standard input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "driver.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "platform/calendar_clock.h"
#ifdef LUMORA_DESKTOP_PLATFORM
#include <nlohmann/json.hpp>

#include "platform/desktop_data_dir_lock.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: lumora-cli --data-dir DIR [--seed N] [--screen WxH] [--dt S] "
    "[--remote-config PATH_OR_URL] [--network lan|carrier|none]\n"
    "       [--ads scripted|fill|nofill|off] [--installed PKG,PKG]\n"
    "       [--now \"YYYY-MM-DD HH:MM\"] [--share on|off]\n"
    "Reads one command a line on standard input and answers each with one line of JSON.\n";

bool ParseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const std::string_view all = text;
    const std::optional<int> width = engine::ParseInt<int>(all.substr(0, x));
    const std::optional<int> height = engine::ParseInt<int>(all.substr(x + 1));
    if (!width || !height || *width <= 0 || *height <= 0 || *width > 16384 || *height > 16384)
        return false;
    w = *width;
    h = *height;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    lumora::DriverOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << name << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--data-dir") {
            options.dataDir = value("--data-dir");
        } else if (arg == "--seed") {
            const std::string v = value("--seed");
            const std::optional<std::uint64_t> seed = engine::ParseInt<std::uint64_t>(v);
            if (seed) options.seed = *seed;
            if (!seed) {
                std::cerr << "--seed needs a non-negative integer\n";
                return 2;
            }
        } else if (arg == "--screen") {
            if (!ParseSize(value("--screen"), options.screenWidth, options.screenHeight)) {
                std::cerr << "--screen needs WxH, for example 1080x1920\n";
                return 2;
            }
        } else if (arg == "--dt") {
            const std::string v = value("--dt");
            const std::optional<float> dt = engine::ParseFloat(v);
            if (dt) options.dt = *dt;
            if (!dt || !(*dt > 0) || *dt > 1) {
                std::cerr << "--dt needs seconds between 0 and 1\n";
                return 2;
            }
        } else if (arg == "--network") {
            options.network = value("--network");
            if (!lumora::ParseReachability(options.network)) {
                std::cerr << "--network needs lan, carrier or none\n";
                return 2;
            }
        } else if (arg == "--ads") {
            options.ads = value("--ads");
            if (!lumora::IsAdsProfile(options.ads)) {
                std::cerr << "--ads needs scripted, fill, nofill or off\n";
                return 2;
            }
        } else if (arg == "--installed") {
            options.installed = lumora::ParsePackageList(value("--installed"));
        } else if (arg == "--now") {
            options.now = platform::ParseMinute(value("--now"));
            if (!options.now) {
                std::cerr << "--now needs a date and time as \"YYYY-MM-DD HH:MM\"\n";
                return 2;
            }
        } else if (arg == "--share") {
            const std::string v = value("--share");
            if (v != "on" && v != "off") {
                std::cerr << "--share needs on or off\n";
                return 2;
            }
            options.share = v == "on";
        } else if (arg == "--remote-config") {
            options.remoteConfig = value("--remote-config");
        } else {
            std::cerr << "unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    if (options.dataDir.empty()) {
        std::cerr << "--data-dir is required\n" << kUsage;
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::cerr << "cannot create the data directory " << options.dataDir << ": " << ec.message()
                  << "\n";
        return 2;
    }

    engine::Log::SetSink(engine::Log::StderrSink);
#ifdef LUMORA_DESKTOP_PLATFORM
    // Held until the driver exits: a second copy on this folder answers with the reason instead.
    std::string refused;
    const auto lock = platform::DataDirLock::Take(options.dataDir, refused);
    if (!lock) {
        std::cout << nlohmann::ordered_json{{"ok", false}, {"error", refused}}.dump(
                         -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << std::endl;
        return 3;
    }
#endif
    lumora::Driver driver(options);
    for (std::string line; !driver.Quit() && std::getline(std::cin, line);) {
        if (line.empty()) continue;
        std::cout << driver.Execute(line) << std::endl;
    }
    return 0;
}
