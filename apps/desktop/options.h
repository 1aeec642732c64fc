// The desktop game's command line: what `lumora` accepts, its help text, and where the game
// keeps its data. main() parses once and hands the result to the app; nothing here touches SDL
// or the engine, so the parsing is tested on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/wall_clock.h"

namespace lumora::desktop {

struct Options {
    bool help = false;
    bool version = false;
    // List the pending reminders kept in the data directory and exit.
    bool reminders = false;
    // Empty: the default data directory (see ResolveDataDir).
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    int windowWidth = 540;
    int windowHeight = 960;
    bool fullscreen = false;
    // Where the remote configuration is read from; empty: the last activation only.
    std::string remoteConfig;
    // Empty: the machine's own reachability; otherwise "lan", "carrier" or "none".
    std::string network;
    // 0 starts on the home page; otherwise the level (1-based) that play starts at.
    int level = 0;
    // Empty, or a button handler of the game controller to call once the first frame is drawn
    // (after --level), as its button would: shows a screen the frames alone do not reach.
    std::string call;
    // Empty, or keys to press after the calls, one a frame ("Right,Right,Enter"; names as in
    // keyboard_control.h): scripted keyboard play for screenshots.
    std::string keys;
    // The frame after which `level` and `call` take effect (1: right after the first); a later
    // one lets the home page's first ad loads arrive first.
    int afterFrame = 1;
    // With `settle`, `level`, `call` and `keys` wait from `afterFrame` on until no background
    // work is pending (the first ad loads, downloads, the remote fetch; at most 10 s), and
    // `frames` counts from there: a panel opened once its ads have loaded.
    bool settle = false;
    // With a file, the game runs `frames` frames offscreen, writes what the window shows and
    // exits. Without one, `frames` (when set) ends an ordinary run after that many frames.
    std::string screenshot;
    std::optional<int> frames;
    // With a file, a run in the window (no `screenshot`) writes its last frame there through the
    // game's own capture, as the share button takes it, before it quits after `frames`.
    std::string capture;
    // Empty: the assets folder the build points at.
    std::string assetsDir;
    // The test ads: "fill", "nofill", "flaky" or "off" (no ad network at all), for the
    // primary network and, unless `adsFallback` says otherwise, the second video network.
    std::string ads = "fill";
    std::string adsFallback;  // empty: as `ads`
    // How long a test video runs.
    int adVideoSeconds = 6;
    // Empty, or a test creative to load and show right after the first frame, straight through
    // the ad SDK ("banner", "banner-top", "interstitial", "rewarded", "video", "rewardedVideo"):
    // a screenshot of an ad without playing up to one.
    std::string showAd;
    // The calendar date and time the game takes as now for the whole run (the daily gift, the
    // reminders' due times); unset: the machine's clock.
    std::optional<engine::LocalDateTime> now;

    // How many frames the run lasts, or nullopt when it lasts until the window closes.
    std::optional<int> FrameLimit() const;
};

struct ParsedOptions {
    Options options;
    // Empty when the command line was understood.
    std::string error;
    bool Ok() const { return error.empty(); }
};

// Reads the arguments after the program name. Both "--name value" and "--name=value" work.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

std::string HelpText();
std::string VersionText();

// The frame count a screenshot waits when --frames is not given.
inline constexpr int kDefaultScreenshotFrames = 60;

// --data-dir when given; otherwise $XDG_DATA_HOME/lumora, or ~/.local/share/lumora when that
// is unset or not absolute (as the XDG rules say), or ./lumora-data with no home at all.
// The values of the two variables are passed in, null when unset.
std::string ResolveDataDir(const Options& options, const char* xdgDataHome, const char* home);

}  // namespace lumora::desktop
