/*
 * Turns the command line into an Options value through one table of rules, and builds the help and
 * version texts. ParseOptions walks the arguments, finds the rule whose name matches, settles
 * where its value comes from and lets the rule write into the options. A rule answers with an
 * error message, empty on success, and the first non-empty one ends the parsing. What earlier
 * arguments set stays in the result even then, so callers check Ok() before they use the options.
 */
#include "desktop/options.h"

#include <functional>
#include <limits>
#include <string_view>

#include "engine/number_text.h"
#include "platform/calendar_clock.h"
#include "platform/xdg_data_folder.h"

#ifndef LUMORA_VERSION
// Stands in when the build defines no version, so --version prints "lumora dev". A definition from
// the build has to be a string literal too, since VersionText appends it to a std::string.
#define LUMORA_VERSION "dev"
#endif

namespace lumora::desktop {
namespace {

// Both bounds are themselves accepted: 100x16384 passes, 99x960 does not. The error message is
// built from these constants, so it follows a change here.
constexpr int kMinWindowSide = 100;
constexpr int kMaxWindowSide = 16384;

// Leaves out untouched when the text is not a number, so a caller's default survives a failed
// read. T sets the range: "-1" is refused for the unsigned seed.
template <class T>
bool ReadNumber(std::string_view text, T& out) {
    const std::optional<T> value = engine::ParseInt<T>(text);
    if (value) out = *value;
    return value.has_value();
}

// One option: how it reads its value into the options, or an error message.
struct Rule {
    // A view, not a copy, so it must refer to text that outlives the table; the string literals in
    // Rules() do.
    std::string_view name;
    // Decides whether ParseOptions takes the following argument as the value, and whether
    // "--name=value" is allowed at all.
    bool takesValue;
    // Returns the error message, or an empty string on success. For a rule that takes no value the
    // view passed in is empty.
    std::function<std::string(Options&, std::string_view)> apply;
};

std::string Quoted(std::string_view s) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely about "'" + std::string(s).
    std::string out;
    out.reserve(s.size() + 2);
    out += '\'';
    out += s;
    out += '\'';
    return out;
}

// The number is stored before the minimum is checked, so after a "must be at least" error out
// already holds the refused value. That is harmless as long as callers drop the options on any
// error.
std::string WholeNumberAtLeast(std::string_view name, std::string_view value, int min, int& out) {
    if (!ReadNumber(value, out))
        return Quoted(name) + " expects a whole number, got " + Quoted(value);
    if (out < min) return Quoted(name) + " must be at least " + std::to_string(min);
    return {};
}

Rule Flag(std::string_view name, bool Options::*field) {
    // The member pointer is captured by value because the lambda lives on in the table long after
    // Flag has returned.
    return {name, false, [field](Options& o, std::string_view) {
                o.*field = true;
                return std::string();
            }};
}

Rule Text(std::string_view name, std::string Options::*field) {
    return {name, true, [name, field](Options& o, std::string_view v) {
                // Catches "--data-dir=" and an empty argument alike. In these fields an empty
                // string means the option was not given, so accepting one would silently select
                // the default.
                if (v.empty()) return Quoted(name) + " needs a non-empty value";
                o.*field = std::string(v);
                return std::string();
            }};
}

const std::vector<Rule>& Rules() {
    // Built once, on the first call, and never changed afterwards, so the pointer ParseOptions
    // keeps to an entry stays valid. A new option needs an entry here and a line in HelpText;
    // nothing ties the two together.
    static const std::vector<Rule> rules = {
        Flag("--help", &Options::help),
        Flag("--version", &Options::version),
        Flag("--fullscreen", &Options::fullscreen),
        Flag("--settle", &Options::settle),
        Flag("--reminders", &Options::reminders),
        Text("--data-dir", &Options::dataDir),
        Text("--assets", &Options::assetsDir),
        Text("--remote-config", &Options::remoteConfig),
        Text("--screenshot", &Options::screenshot),
        Text("--capture", &Options::capture),
        {"--network", true,
         [](Options& o, std::string_view v) -> std::string {
             // The comparison is exact and case-sensitive, so "LAN" is refused.
             if (v != "lan" && v != "carrier" && v != "none")
                 return "'--network' expects lan, carrier or none, got " + Quoted(v);
             o.network = std::string(v);
             return {};
         }},
        Text("--call", &Options::call),
        {"--after-frame", true,
         [](Options& o, std::string_view v) {
             return WholeNumberAtLeast("--after-frame", v, 1, o.afterFrame);
         }},
        {"--ads", true,
         [](Options& o, std::string_view v) -> std::string {
             if (v != "fill" && v != "nofill" && v != "flaky" && v != "off")
                 return "'--ads' expects fill, nofill, flaky or off, got " + Quoted(v);
             o.ads = std::string(v);
             return {};
         }},
        {"--ads-fallback", true,
         [](Options& o, std::string_view v) -> std::string {
             // Takes the same four words as --ads. Without this option adsFallback stays empty,
             // which means the second network follows --ads whichever order the options come in.
             if (v != "fill" && v != "nofill" && v != "flaky" && v != "off")
                 return "'--ads-fallback' expects fill, nofill, flaky or off, got " + Quoted(v);
             o.adsFallback = std::string(v);
             return {};
         }},
        {"--ad-video-seconds", true,
         [](Options& o, std::string_view v) {
             return WholeNumberAtLeast("--ad-video-seconds", v, 1, o.adVideoSeconds);
         }},
        {"--show-ad", true,
         [](Options& o, std::string_view v) -> std::string {
             for (const char* kind :
                  {"banner", "banner-top", "interstitial", "rewarded", "video", "rewardedVideo"})
                 if (v == kind) {
                     o.showAd = std::string(v);
                     return {};
                 }
             return "'--show-ad' expects banner, banner-top, interstitial, rewarded, video or "
                    "rewardedVideo, got " +
                    Quoted(v);
         }},
        {"--now", true,
         [](Options& o, std::string_view v) -> std::string {
             // A text that cannot be read leaves now empty, which is also the state for the
             // machine's clock; the error returned next keeps the two apart.
             o.now = platform::ParseMinute(v);
             if (!o.now)
                 return "'--now' expects a date and time as \"YYYY-MM-DD HH:MM\", got " + Quoted(v);
             return {};
         }},
        Text("--keys", &Options::keys),
        {"--seed", true,
         [](Options& o, std::string_view v) -> std::string {
             std::uint64_t seed = 0;
             if (!ReadNumber(v, seed))
                 return "'--seed' expects a whole number from 0 up, got " + Quoted(v);
             // The field is optional, so "--seed 0" remains distinct from no seed at all.
             o.seed = seed;
             return {};
         }},
        {"--level", true,
         [](Options& o, std::string_view v) {
             return WholeNumberAtLeast("--level", v, 1, o.level);
         }},
        {"--frames", true,
         [](Options& o, std::string_view v) {
             // Options::frames is an optional and the helper needs a plain int, so the number goes
             // through a local and is stored only once it has passed.
             int frames = 0;
             std::string error = WholeNumberAtLeast("--frames", v, 1, frames);
             if (error.empty()) o.frames = frames;
             return error;
         }},
        {"--window", true,
         [](Options& o, std::string_view v) -> std::string {
             // Splits at the first x of either case: "540x960" gives x = 3, then "540" and "960".
             // With "540x" the second part is empty and does not read as a number.
             const std::size_t x = v.find_first_of("xX");
             int w = 0;
             int h = 0;
             // The npos test has to come first: npos + 1 wraps to 0, and the height would then be
             // read from the start of the text.
             if (x == std::string_view::npos || !ReadNumber(v.substr(0, x), w) ||
                 !ReadNumber(v.substr(x + 1), h))
                 return "'--window' expects WIDTHxHEIGHT such as 540x960, got " + Quoted(v);
             if (w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide ||
                 h > kMaxWindowSide)
                 return "'--window' sides must be from " + std::to_string(kMinWindowSide) + " to " +
                        std::to_string(kMaxWindowSide) + " pixels";
             // Both sides are stored together after all checks, so a refused size leaves the
             // default window size whole.
             o.windowWidth = w;
             o.windowHeight = h;
             return {};
         }},
    };
    return rules;
}

}  // namespace

std::optional<int> Options::FrameLimit() const {
    // An explicit --frames wins over the screenshot default: with a screenshot and "--frames 5"
    // the limit is 5, with the screenshot alone it is 60.
    if (frames) return frames;
    if (!screenshot.empty()) return kDefaultScreenshotFrames;
    return std::nullopt;
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Refuses plain words, single-dash forms such as "-h", and a bare "--", which has no
        // special meaning here.
        if (arg.substr(0, 2) != "--" || arg.size() == 2) {
            out.error = "unexpected argument " + Quoted(arg);
            return out;
        }
        // Only the first '=' splits, so a value may contain more of them, as a URL with a query
        // does. Without one, eq is npos and substr yields the whole argument as the name.
        const std::size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        const Rule* rule = nullptr;
        for (const Rule& s : Rules())
            if (s.name == name) rule = &s;
        if (rule == nullptr) {
            out.error = "unknown option " + Quoted(name);
            return out;
        }
        std::string_view value;
        if (eq != std::string_view::npos) {
            // Refused even when nothing follows the '=', so "--fullscreen=" is an error as well.
            if (!rule->takesValue) {
                out.error = Quoted(name) + " takes no value";
                return out;
            }
            value = arg.substr(eq + 1);
        } else if (rule->takesValue) {
            if (i + 1 >= args.size()) {
                out.error = Quoted(name) + " needs a value";
                return out;
            }
            // The increment consumes the value so that the loop does not read it as an option. It
            // is taken whatever it looks like: "--data-dir --fullscreen" names a folder called
            // "--fullscreen".
            value = args[++i];
        }
        // Rules overwrite what is there, so when an option is repeated the last one counts.
        out.error = rule->apply(out.options, value);
        if (!out.error.empty()) return out;
    }
    return out;
}

std::string HelpText() {
    // Written by hand: the defaults quoted here (540x960, 60 frames, 6 seconds) repeat the initial
    // values in options.h and have to be changed along with them.
    return "Usage: lumora [OPTIONS]\n"
           "Lumora: tap two equal tiles that a line with at most two turns can join.\n"
           "\n"
           "Options:\n"
           "  --help                   show this help and exit\n"
           "  --version                show the version and exit\n"
           "  --reminders              list the pending reminders, soonest first, and exit\n"
           "  --data-dir DIR           keep preferences and the log in DIR\n"
           "                           (default: $XDG_DATA_HOME/lumora or ~/.local/share/lumora)\n"
           "  --assets DIR             load art and sounds from DIR\n"
           "                           (default: share/lumora beside the program's bin/)\n"
           "  --seed N                 seed the game's randomness (boards, shuffles)\n"
           "  --window WxH             window size in points (default 540x960)\n"
           "  --fullscreen             start in fullscreen (F11 toggles)\n"
           "  --level N                start straight into level N (1-based)\n"
           "  --call HANDLER[,HANDLER] after the first frame, do what those buttons do,\n"
           "                           in order (ButtonPauseClick, ButtonReviveAd,\n"
           "                           CheckDailyGift, ...)\n"
           "  --after-frame N          start --level and --call after frame N instead of the\n"
           "                           first (default 1)\n"
           "  --settle                 and then wait until no background work is pending\n"
           "                           (ad loads, downloads; at most 10 s); --frames counts\n"
           "                           from there\n"
           "  --keys KEY[,KEY]         then press these keys, one a frame (Left, Right, Up,\n"
           "                           Down, Enter, Space, H, S, Escape, Tab, Shift+Tab)\n"
           "  --now \"YYYY-MM-DD HH:MM\" take this as the date and time now (daily gift, "
           "reminders)\n"
           "  --screenshot FILE        run offscreen, write a PNG of the window, exit\n"
           "  --frames N               frames to run before the screenshot (default 60);\n"
           "                           without --screenshot, quit after N frames\n"
           "  --capture FILE           in the window, write the last of those frames to FILE\n"
           "  --remote-config SOURCE   read the remote configuration from a JSON file or an\n"
           "                           http(s) URL (default: the last one read, kept in DIR)\n"
           "  --network lan|carrier|none  report this network instead of the machine's own\n"
           "  --ads fill|nofill|flaky|off  the test ads: every load fills, none does, about one\n"
           "                           in three fails, or no ad network at all (default fill)\n"
           "  --ads-fallback PROFILE   the second video network's profile (default: as --ads)\n"
           "  --ad-video-seconds N     how long a test video runs (default 6)\n"
           "  --show-ad FORMAT         after the first frame, load and show a test creative\n"
           "                           (banner, banner-top, interstitial, rewarded, video,\n"
           "                           rewardedVideo)\n";
}

std::string VersionText() {
    return std::string("lumora ") + LUMORA_VERSION + "\n";
}

std::string ResolveDataDir(const Options& options, const char* xdgDataHome, const char* home) {
    // An empty dataDir stands for "not given", which holds because the --data-dir rule refuses an
    // empty value.
    return platform::ResolveXdgDataFolder(options.dataDir, xdgDataHome, home);
}

}  // namespace lumora::desktop
