// lumora-cli: the game without a window, driven by one command a line on standard input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "driver.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/utf8_text.h"
#include "platform/calendar_clock.h"
#include "scene/config_check.h"
#ifdef LUMORA_DESKTOP_PLATFORM
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "platform/desktop_data_dir_lock.h"
#include "platform/desktop_std_streams.h"
#include "platform/desktop_stop_signals.h"
#endif

namespace {

// Turns the command line into driver options, then feeds input lines to one driver until it quits
// or the lines run out. Options are checked as they are read, and a bad one ends the run with
// status 2 before any folder is touched. On the desktop platform the data folder's lock and the
// signal set-up come next, ahead of the driver, and a refused lock ends with status 3. A stop
// signal ends the line source just as the end of input does, so both leave through the same loop
// exit, and the game is paused only after a signal.
constexpr const char* kUsage =
    "usage: lumora-cli --data-dir DIR [--seed N] [--screen WxH] [--dt S] "
    "[--remote-config PATH_OR_URL] [--network lan|carrier|none]\n"
    "       [--ads scripted|fill|nofill|off] [--installed PKG,PKG]\n"
    "       [--now \"YYYY-MM-DD HH:MM\"] [--share on|off]\n"
    "       lumora-cli --check-config FILE\n"
    "Reads one command a line on standard input and answers each with one line of JSON.\n"
    "--check-config prints each problem of a remote configuration file, one a line, and exits\n"
    "1 when there are some, 0 when there are none, 2 when the file cannot be read.\n";

// Splits at the first 'x', so "1080x1920" gives 1080 and 1920. Each side must lie in 1 to 16384;
// `w` and `h` are written only once both pass, so a refused text leaves them as they were.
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

#ifdef LUMORA_DESKTOP_PLATFORM
// Command lines from standard input, read so that a stop signal ends the wait for the next one
// (see StopSignals::WaitReadable); nothing once the input ends or a stop signal came. A command
// already running finishes first: the game is between frames when it gets its notices.
class CommandLines {
  public:
    // A pending stop is looked for before the buffer, so lines already read but not yet handed out
    // are dropped when a signal comes. Otherwise a read of "a\nb" yields "a" at once, while "b"
    // waits for its newline or the end of the input.
    std::optional<std::string> Next() {
        for (;;) {
            if (platform::StopSignals::TakePending()) return std::nullopt;
            if (const std::size_t end = _buffer.find('\n'); end != std::string::npos) {
                std::string line = _buffer.substr(0, end);
                _buffer.erase(0, end + 1);
                return line;
            }
            if (_ended) {
                if (_buffer.empty()) return std::nullopt;
                // A last line without a newline still counts as a command. Emptying the buffer
                // here makes the following call return nothing instead of the same line again.
                return std::exchange(_buffer, {});
            }
            if (!platform::StopSignals::WaitReadable(STDIN_FILENO)) return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
            // An interrupted read is not the end of the input; going round again checks for a stop
            // signal first.
            if (n < 0 && errno == EINTR) continue;
            // Zero bytes means the end of the input, and any other read error is treated alike:
            // what is buffered is still handed out.
            if (n <= 0)
                _ended = true;
            else
                _buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

  private:
    std::string _buffer;
    bool _ended = false;
};
#else
class CommandLines {
  public:
    std::optional<std::string> Next() {
        std::string line;
        if (!std::getline(std::cin, line)) return std::nullopt;
        return line;
    }
};
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef LUMORA_DESKTOP_PLATFORM
    platform::PrepareStandardStreams();
#endif
    lumora::DriverOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and moves `i` past it, so the loop doesn't read it
        // as an option. Whatever follows is taken, dashes or not: in "--seed --dt", "--dt" is the
        // seed's text.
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
        } else if (arg == "--check-config") {
            // Ends the run here with the check's result as exit status, so no data folder is
            // needed and later arguments are not looked at.
            return lumora::CheckConfigFile(value("--check-config"), std::cout, std::cerr);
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
            // `!(*dt > 0)` also refuses NaN, which `*dt <= 0` would let through. Zero is refused,
            // exactly 1 is accepted.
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
            std::cerr << "unknown option " << engine::ValidUtf8(arg) << "\n" << kUsage;
            return 2;
        }
    }
    // Tested after the loop because options may come in any order; an empty value given to
    // --data-dir ends up here too.
    if (options.dataDir.empty()) {
        std::cerr << "--data-dir is required\n" << kUsage;
        return 2;
    }
    std::error_code ec;
    // With an error code passed in, a failure is reported below instead of thrown, and a folder
    // that already exists is no error.
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::cerr << "cannot create the data directory " << engine::ValidUtf8(options.dataDir)
                  << ": " << ec.message() << "\n";
        return 2;
    }

    engine::Log::SetSink(engine::Log::StderrSink);
#ifdef LUMORA_DESKTOP_PLATFORM
    // Held until the driver exits: a second copy on this folder answers with the reason instead.
    std::string refused;
    // Declared before the driver, so it is destroyed after it: the folder stays locked while the
    // driver shuts down.
    const auto lock = platform::DataDirLock::Take(options.dataDir, refused);
    if (!lock) {
        // The indent of -1 keeps the answer on one line, and the replace handler stops a badly
        // encoded reason from throwing.
        std::cout << nlohmann::ordered_json{{"ok", false}, {"error", refused}}.dump(
                         -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << std::endl;
        return 3;
    }
    // Before the session starts its worker threads, so they inherit the blocked signals.
    platform::StopSignals::Catch();
    platform::StopSignals::BlockOutsideWaits();
#endif
    lumora::Driver driver(options);
    CommandLines lines;
    // Quit is asked first, so after a command that quits the loop doesn't wait for another line.
    for (std::optional<std::string> line; !driver.Quit() && (line = lines.Next());) {
        // An empty line gets no answer, so a caller pairing answers with commands must not count
        // it.
        if (line->empty()) continue;
        // `std::endl` flushes, so a program on the other end of a pipe gets each answer before it
        // sends the next command.
        std::cout << driver.Execute(*line) << std::endl;
    }
#ifdef LUMORA_DESKTOP_PLATFORM
    // Asked to end by a signal: as a phone leaving the app would, the game is paused first,
    // so the level in play is saved, then the run quits as at the end of the input.
    if (const std::optional<int> signal = platform::StopSignals::Received()) {
        engine::Log::Info("Stopping on " + platform::StopSignals::Name(*signal));
        // Must come while the driver still lives, as it is destroyed when main returns.
        driver.GetEngine().NotifyPause(true);
    }
#endif
    return 0;
}
