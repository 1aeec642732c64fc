/*
 * Drives one game session from text commands and answers each with a single line of JSON.
 * Driver::Execute splits the line into words, looks the first one up in kCommands, checks the
 * argument count and calls a static body in DriverCommands, which works on the session or on the
 * scripted platform behind it and answers through Ok or Fail. StartRun builds both and brings the
 * game to its home page; EndRun must come before another StartRun, since it carries the pending
 * reminders over and releases the session first. The set clock and those reminders outlive a
 * restart, while the session and the scripted platform are built anew.
 */
#include "driver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "ads/google_ads.h"
#include "ads/orvex_ads.h"
#include "driver_prefs.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/text.h"
#include "engine/ui_system.h"
#include "platform/calendar_clock.h"
#include "platform/platform_services.h"
#include "platform/scripted_ad_sdk.h"
#include "platform/scripted_remote_config.h"
#include "platform/scripted_video_network.h"
#include "play/manager_controller.h"
#include "promotion/app_promotion_controller.h"
#include "promotion/get_app_promotion.h"
#include "promotion/panel_promotion.h"
#include "promotion/promotion_cache.h"
#include "scene/button_handlers.h"
#include "scene/game_session.h"
#include "scene/game_state.h"
#include "scene/keyboard_control.h"
#include "screens/confirm_popup.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/home_page.h"
#include "screens/page_manager.h"
#include "settings/context.h"
#include "settings/remote_config_controller.h"
#ifdef LUMORA_DESKTOP_PLATFORM
#include "platform/desktop_downloads.h"
#include "platform/desktop_image_decoder.h"
#include "platform/desktop_installed_apps.h"
#include "platform/desktop_remote_config.h"
#endif

namespace lumora {
namespace {

using json = nlohmann::ordered_json;

// A command line or a stored string need not be UTF-8 ("click \xff" echoes its name back): bad
// bytes become U+FFFD, so the answer is still one JSON line instead of a throw.
std::string Line(const json& out) {
    // An indent of -1 gives the compact form, and line breaks inside strings are escaped, so the
    // result holds no raw newline. With ensure_ascii false, valid UTF-8 is written as it is.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The body must be a JSON object, since its fields are copied in beside "ok". The ordered json
// type keeps insertion order, so "ok" comes first: a body of {"frames": 3} gives
// {"ok":true,"frames":3}. A body field that is itself named "ok" would overwrite the flag.
std::string Ok(json body = json::object()) {
    json out = json::object();
    out["ok"] = true;
    for (auto& [k, v] : body.items()) out[k] = v;
    return Line(out);
}

// A name from the command quoted in an error: a long one is cut (at a character's start) and
// marked, so a line of megabytes does not come back whole.
std::string Quoted(std::string_view name) {
    // The limit counts bytes, not characters. A name of exactly 64 bytes comes back unmarked.
    constexpr std::size_t kMaxQuoted = 64;
    if (name.size() <= kMaxQuoted) return std::string(name);
    // name[64] exists here because the name is longer than 64 bytes. Stepping back while it is a
    // continuation byte (10xxxxxx) finds a character's start: with a two-byte character at bytes
    // 63 and 64, end moves to 63 and the whole character is dropped. A name made of nothing but
    // continuation bytes ends at 0 and is quoted as "...".
    std::size_t end = kMaxQuoted;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return std::string(name.substr(0, end)) + "...";
}

// The text may hold bytes from the command line as they came; Line repairs what is not UTF-8.
std::string Fail(const std::string& error) {
    json out = json::object();
    out["ok"] = false;
    out["error"] = error;
    return Line(out);
}

// The answer when a command that saves the store could not (the log says why).
constexpr const char* kNotSaved = "the preference store could not be saved; see the log";

// Runs of whitespace count as one separator and a blank line gives no words. Quotes mean nothing
// here, so a body that needs spaces or quotes kept must go back to the raw line, as Unquoted and
// PrefSet do.
std::vector<std::string> Split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The text of `line` after its first `count` words, without the space that follows them.
std::string RestAfterWords(const std::string& line, int count) {
    // Words are skipped by the same whitespace rule that Split uses, so `count` means the same
    // words in both.
    std::size_t i = 0;
    for (int k = 0; k < count; ++k) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    // Exactly one separator is dropped; further ones belong to the text. After three words of
    // "pref-set k string  a b", with two spaces before the a, the result is " a b". When the line
    // ends with the last counted word, i equals the size and substr gives an empty text, not a
    // throw.
    if (i < line.size()) ++i;
    return line.substr(i);
}

// The stored type shows in the answer: an int stays a whole number and a float is widened to
// double, so 0.1f is written as 0.10000000149011612. The last line expects a string; another
// alternative added to the variant would make std::get throw there.
json PrefsValueJson(const engine::PrefsValue& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    if (const float* f = std::get_if<float>(&v)) return *f;
    return std::get<std::string>(v);
}

// A command's words: the name first, then its arguments.
struct Args {
    // Both references borrow from Execute's call, so an Args must not be kept after the body
    // returns. w[0] is the command name and the arguments start at w[1].
    const std::vector<std::string>& w;
    const std::string& line;
    std::string_view usage;
};

// One protocol command: its name, the answer to a wrong number of arguments, how many it takes
// (kAny: it ignores them), and what it does.
struct Command {
    static constexpr int kAny = -1;
    std::string_view name;
    std::string_view usage;
    // Both bounds leave out the command name. Execute tests them separately, so a command may have
    // a lower bound and no upper one, as pref-set does.
    int minArgs;
    int maxArgs;
    std::string (*run)(Driver&, const Args&);
};

}  // namespace

// The commands' bodies, with the driver's run at hand.
struct DriverCommands {
    // The session is looked up afresh by each body because Restart replaces it; a reference taken
    // before a restart would dangle after it.
    static GameSession& Session(Driver& d) { return *d._session; }
    static engine::Engine& E(Driver& d) { return d._session->GetEngine(); }
    static ManagerController& Mc(Driver& d) { return d._session->Controller(); }

    static std::string Frames(Driver& d, const Args& a) {
        // Reading w[1] without a size check relies on the minimum of one argument in the command's
        // kCommands row. The same holds for the other bodies that index w directly.
        const std::optional<long long> n = engine::ParseInt<long long>(a.w[1]);
        if (!n || *n < 0) return Fail(std::string(a.usage));
        Session(d).Runner().Frames(*n);
        return Ok({{"frames", *n}});
    }

    static std::string Wait(Driver& d, const Args& a) {
        const std::optional<float> s = engine::ParseFloat(a.w[1]);
        if (!s || *s < 0) return Fail(std::string(a.usage));
        // The answer gives the frame count that Seconds returns, so a script learns how many
        // frames its time came to.
        return Ok({{"frames", Session(d).Runner().Seconds(*s)}});
    }

    // Runs frames until no background work is pending or `S` seconds (10 unless given) of real
    // time have passed. The frames keep pace with the wall clock, as a device's would: work on
    // other threads (a download, a fetch) takes wall time, and waits on the game's real-time
    // clock then last as long as they say.
    static std::string Settle(Driver& d, const Args& a) {
        // Used when no argument is given; a size of 2 means the command name plus one value.
        float limit = 10;
        if (a.w.size() == 2) {
            const std::optional<float> s = engine::ParseFloat(a.w[1]);
            if (!s || *s < 0) return Fail(std::string(a.usage));
            limit = *s;
        }
        using clock = std::chrono::steady_clock;
        // The steady clock keeps the time limit right even if the system's date is changed while
        // this runs.
        const auto start = clock::now();
        const auto end = start + std::chrono::duration_cast<clock::duration>(
                                     std::chrono::duration<double>(limit));
        // The length of one frame in clock ticks, taken from the runner so that the pace follows
        // the frame time the session was configured with.
        const auto frame = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(Session(d).Runner().FrameSeconds()));
        engine::Engine& e = E(d);
        long long frames = 0;
        // The moment the next frame is due. With 20 ms frames, a first frame that took 5 ms sets
        // it to 20 ms and sleeps for 15; one that took 50 ms sets it to 50 ms, does not sleep, and
        // the frame after that aims at 70 ms.
        auto next = start;
        // Tested before each frame, so nothing pending, or a limit of 0, answers with 0 frames.
        while (!e.PendingWork().empty() && clock::now() < end) {
            Session(d).Runner().Frames(1);
            ++frames;
            // A frame that ran late is not made up for by running the next ones at once.
            next = std::max(next + frame, clock::now());
            // The sleep is cut at the limit, so the last wait does not run past it when less than
            // a frame is left.
            std::this_thread::sleep_until(std::min(next, end));
        }
        // An empty "pending" says the work finished; names left in it say the time ran out first.
        return Ok({{"frames", frames}, {"pending", e.PendingWork()}});
    }

    // Presses and releases the pointer at `screen` in the next frame and runs it. Under a
    // full-screen ad the press lands on the ad and the game gets nothing (`covered`).
    static std::string TapAt(Driver& d, engine::Vector2 screen) {
        engine::Engine& e = E(d);
        // Read before the frame runs, because the tap itself may open or close a cover and the
        // answer must describe what the press met.
        const bool covered = e.Covers().Outside();
        // Press and release are both queued ahead of the single frame below, so the whole tap is
        // over when the command answers.
        e.GetInput().QueuePointerDown(screen);
        e.GetInput().QueuePointerUp(screen);
        Session(d).Runner().Frames(1);
        return Ok({{"x", screen.x},
                   {"y", screen.y},
                   {"overUI", e.GetInput().PointerOverUI()},
                   {"covered", covered}});
    }

    static std::string Tap(Driver& d, const Args& a) {
        // Coordinates are in screen space and are not checked against the screen's size.
        const std::optional<float> x = engine::ParseFloat(a.w[1]);
        const std::optional<float> y = engine::ParseFloat(a.w[2]);
        if (!x || !y) return Fail(std::string(a.usage));
        return TapAt(d, {*x, *y});
    }

    static std::string TapCell(Driver& d, const Args& a) {
        const std::optional<int> r = engine::ParseInt<int>(a.w[1]);
        const std::optional<int> c = engine::ParseInt<int>(a.w[2]);
        if (!r || !c) return Fail(std::string(a.usage));
        ManagerController& mc = Mc(d);
        // Rows and columns count from 0, so on a board with NumRow 9 the rows 0 to 8 pass and 9 is
        // refused. The check comes before CellPosition is asked about the cell.
        if (*r < 0 || *c < 0 || *r >= mc.NumRow || *c >= mc.NumColl)
            return Fail("cell outside the board");
        const engine::Camera* camera = E(d).MainCamera();
        if (camera == nullptr) return Fail("no camera");
        // The cell's world position is turned into a screen point and tapped through TapAt, so the
        // move goes through pointer input instead of straight to the controller, and the answer
        // has the same fields as `tap`.
        return TapAt(d, camera->WorldToScreenPoint(mc.CellPosition(*r, *c)));
    }

    // Of several buttons of one name (a popup's buttonClose over a panel's), the topmost one a
    // tap would reach; failing that, the first. While something covers the screen (a
    // full-screen ad, the ad debug menu) only what a tap would reach can be clicked.
    static std::string Click(Driver& d, const Args& a) {
        const bool covered = E(d).Covers().Any();
        engine::Button* chosen = nullptr;
        // Remembers that a matching button was passed over because of a cover, so that the error
        // can tell this case from a name that matches nothing.
        bool coveredOne = false;
        for (const auto& info : E(d).Ui().CollectButtons()) {
            if (info.name != a.w[1] || info.button == nullptr || !info.button->IsInteractable())
                continue;
            if (covered && !info.reachable) {
                coveredOne = true;
                continue;
            }
            // The first match is taken as it is, and after that each reachable match replaces the
            // choice, so the last reachable one wins. For matches A (reachable), B (not reachable)
            // and C (reachable) the result is C; if none is reachable it stays A. This depends on
            // CollectButtons listing upper buttons after lower ones.
            if (chosen == nullptr || info.reachable) chosen = info.button;
        }
        if (chosen == nullptr && coveredOne)
            return Fail(Quoted(a.w[1]) + " is under what covers the screen");
        if (chosen == nullptr) return Fail("no active button named " + Quoted(a.w[1]));
        // The button is clicked directly, without pointer input. The frame that follows lets the
        // game act on the click before the answer goes out.
        chosen->Click();
        Session(d).Runner().Frames(1);
        return Ok();
    }

    // A key as the desktop's keyboard sends it, then the frame in which its press or click
    // lands; the answer says what the key did and where the cursor and the focus are.
    static std::string Key(Driver& d, const Args& a) {
        KeyboardControl& keys = Session(d).Keyboard();
        // What the key did is taken at once, but the cursor and focus are read after the frame, so
        // the answer shows where they ended up.
        const std::string did = keys.Key(a.w[1]);
        Session(d).Runner().Frames(1);
        const std::optional<Point> cursor = keys.Cursor();
        const std::string focus = keys.Focused();
        return Ok({{"did", did},
                   {"cursor", cursor ? json::array({cursor->Row, cursor->Col}) : json(nullptr)},
                   {"focus", focus.empty() ? json(nullptr) : json(focus)}});
    }

    static std::string Call(Driver&, const Args& a) {
        // The handler runs at once and no frame follows, unlike `click`; a script that waits for a
        // later effect must run frames itself.
        if (!CallHandler(a.w[1])) return Fail("no handler named " + Quoted(a.w[1]));
        return Ok();
    }

    // The text after the command name, without the quotes around it: "2024-03-01 09:00".
    static std::string Unquoted(const Args& a) {
        // Works from the raw line because Split breaks the text at the space between date and
        // time. For clock-set "2024-03-01 09:00" the rest still has its quotes, and what comes
        // back is 2024-03-01 09:00.
        std::string rest = RestAfterWords(a.line, 1);
        // Trailing whitespace goes first; otherwise a space after the closing quote would hide it
        // from the test below.
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
            rest.pop_back();
        // Quotes are removed only as a pair. The size test stops a lone quote from counting as
        // both the first and the last character, which would make size() - 2 wrap around.
        if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
            rest = rest.substr(1, rest.size() - 2);
        return rest;
    }

    static std::string ClockSet(Driver& d, const Args& a) {
        const std::optional<engine::LocalDateTime> now = platform::ParseMinute(Unquoted(a));
        if (!now) return Fail(std::string(a.usage));
        // Kept in the driver as well as set on the current clock, because the clock goes away with
        // its run: StartRun sets the next one from this value.
        d._clockNow = *now;
        d._scripted->clock->Set(*now);
        return Ok({{"now", platform::FormatMinute(*now)}});
    }

    static std::string Notifications(Driver& d, const Args&) {
        // Starts as an array so that an empty list is written as [] and not as null. The other
        // list answers do the same.
        json list = json::array();
        for (const auto& p : d._scripted->notifications->PendingSoonestFirst())
            list.push_back({{"id", p.notification.id},
                            {"due", platform::FormatMinute(p.due)},
                            {"title", p.notification.title},
                            {"message", p.notification.message}});
        return Ok({{"notifications", std::move(list)}});
    }

    static std::string Intents(Driver& d, const Args&) {
        using Kind = platform::ScriptedIntents::Kind;
        json list = json::array();
        for (const auto& intent : d._scripted->intents->Take()) {
            // Each kind writes the fields that belong to it, and "kind" tells a script which to
            // expect. A new kind needs its own case here, or it would be left out of the answer.
            switch (intent.kind) {
                case Kind::OpenAddress:
                    list.push_back({{"kind", "open"}, {"address", intent.address}});
                    break;
                case Kind::ShareText:
                    list.push_back({{"kind", "share-text"}, {"text", intent.text}});
                    break;
                case Kind::ShareImage:
                    list.push_back({{"kind", "share-image"},
                                    {"image", intent.imagePath},
                                    {"text", intent.text}});
                    break;
            }
        }
        return Ok({{"intents", std::move(list)}});
    }

    // The state's fields land at the top level of the answer, beside "ok", instead of under a key
    // of their own.
    static std::string State(Driver& d, const Args&) { return Ok(GameStateJson(Session(d))); }

    static std::string Prefs(Driver& d, const Args&) {
        // An explicit object makes a store without entries answer {} and not null.
        json p = json::object();
        for (const auto& [key, value] : E(d).Prefs().Entries()) p[key] = PrefsValueJson(value);
        return Ok({{"prefs", std::move(p)}});
    }

    static std::string PrefSet(Driver& d, const Args& a) {
        engine::PrefsStore& prefs = E(d).Prefs();
        const std::vector<std::string>& w = a.w;
        if (w[2] == "int") {
            // The size test asks for exactly one value word, so both `pref-set k int` and
            // `pref-set k int 1 2` are refused with this error, before the store is touched.
            const std::optional<int> v = w.size() == 4 ? engine::ParseInt<int>(w[3]) : std::nullopt;
            if (!v) return Fail("not a 32-bit integer");
            prefs.SetInt(w[1], *v);
        } else if (w[2] == "float") {
            const std::optional<float> v = w.size() == 4 ? engine::ParseFloat(w[3]) : std::nullopt;
            if (!v) return Fail("not a number");
            prefs.SetFloat(w[1], *v);
        } else if (w[2] == "string") {
            // A string value may contain spaces: it is the rest of the line after the type.
            prefs.SetString(w[1], RestAfterWords(a.line, 3));
        } else {
            return Fail("type must be int, float or string");
        }
        // Saved at once, so the value is on disk when the command answers ok. When saving fails
        // nothing here puts the earlier value back, so a failed answer does not mean the store is
        // unchanged.
        if (!prefs.Flush()) return Fail(kNotSaved);
        return Ok();
    }

    static std::string AppNotice(Driver& d, const Args& a) {
        // Serves both app-pause and app-focus; the usage text comes from the row that was called,
        // so it names the right command. Anything but the exact words is refused, "True" and "1"
        // included.
        if (a.w[1] != "true" && a.w[1] != "false") return Fail(std::string(a.usage));
        const bool flag = a.w[1] == "true";
        if (a.w[0] == "app-pause") {
            E(d).NotifyPause(flag);
            // Pausing saves the store; a script checks here that the game is on disk.
            if (flag && E(d).Prefs().HasUnflushedChanges()) return Fail(kNotSaved);
        } else {
            // A focus notice is passed on without the check for unsaved changes that a pause gets.
            E(d).NotifyFocus(flag);
        }
        return Ok();
    }

    static std::string Restart(Driver& d, const Args&) {
        // The order matters: EndRun takes the pending reminders that StartRun schedules again, and
        // it releases the old session before a new one opens the same data directory. What the
        // script set on the old platform, such as ad-fill, does not carry over.
        d.EndRun();
        d.StartRun();
        return Ok();
    }

    static std::string Buttons(Driver& d, const Args&) {
        json list = json::array();
        for (const auto& info : E(d).Ui().CollectButtons()) {
            // The same test that `click` uses, so a name listed here is one that `click` can
            // match. "reachable" then says whether a tap would get to it.
            if (info.button == nullptr || !info.button->IsInteractable()) continue;
            list.push_back({{"name", info.name},
                            {"x", info.screenRect.x},
                            {"y", info.screenRect.y},
                            {"w", info.screenRect.width},
                            {"h", info.screenRect.height},
                            {"reachable", info.reachable}});
        }
        return Ok({{"buttons", std::move(list)}});
    }

    static std::string Log(Driver&, const Args& a) {
        // The number of lines given when the command names none.
        long long n = 20;
        if (a.w.size() == 2) {
            const std::optional<long long> asked = engine::ParseInt<long long>(a.w[1]);
            if (!asked || *asked < 0) return Fail(std::string(a.usage));
            n = *asked;
        }
        json lines = json::array();
        // The cast to an unsigned size relies on the check above; a negative count would turn into
        // a huge one.
        for (const auto& l : engine::Log::Last(static_cast<std::size_t>(n)))
            lines.push_back({{"level", engine::LogLevelName(l.level)}, {"text", l.text}});
        return Ok({{"lines", std::move(lines)}});
    }

    static std::string Sounds(Driver& d, const Args&) {
        json list = json::array();
        // Without a recording audio backend the pointer is null and the answer is an empty list,
        // not a failure.
        if (auto* rec = E(d).Audio().Recording())
            for (const auto& s : rec->TakePlayed()) list.push_back(s.clip);
        return Ok({{"sounds", std::move(list)}});
    }

    static std::string Events(Driver& d, const Args&) {
        json list = json::array();
        for (const platform::AnalyticsEvent& event : d._scripted->analytics->TakeEvents()) {
            json e = {{"name", event.name}};
            // "params" comes into being with the first parameter written, so an event without
            // parameters has no such field at all.
            for (const platform::AnalyticsParam& p : event.params)
                e["params"][p.name] = platform::AnalyticsValueJson<json>(p.value);
            list.push_back(std::move(e));
        }
        return Ok({{"events", std::move(list)}});
    }

    static std::string Remote(Driver& d, const Args&) {
        // The source may be null; its name and keys are then empty, while the fetch state is still
        // reported because it belongs to the controller.
        const platform::RemoteConfigSource* source = Session(d).Services().remoteConfig.get();
        return Ok(
            {{"source", source != nullptr ? source->SourceName() : ""},
             {"fetch", RemoteConfigController::FetchStateName(RemoteConfigController::LastFetch())},
             {"keys", source != nullptr ? source->Keys() : std::vector<std::string>{}}});
    }

    template <class T>
    static json Pairs(const std::vector<int>& levels, const std::vector<T>& values) {
        json list = json::array();
        // Stops at the shorter of the two lists, so a table whose columns differ in length is cut
        // and not read past its end: levels 1, 5, 10 with values 30, 60 give [[1,30],[5,60]].
        for (std::size_t i = 0; i < levels.size() && i < values.size(); ++i)
            list.push_back(json::array({levels[i], values[i]}));
        return list;
    }

    static std::string Tables(Driver&, const Args&) {
        // These tables are static members of Context, so they are read without going through the
        // driver's session.
        return Ok({{"levelConfig", Pairs(Context::listLevelConfig, Context::listConfig)},
                   {"capping", Pairs(Context::listLevelAd, Context::levelCapping)},
                   {"time", Pairs(Context::listLevel, Context::listTime)}});
    }

    // --- Advertising ---

    static std::string AdFill(Driver& d, const Args& a) {
        const std::string& network = a.w[1];
        const std::string& format = a.w[2];
        // Checked before the network and format, so a wrong last word gets the usage line whatever
        // the other two are.
        if (a.w[3] != "on" && a.w[3] != "off") return Fail(std::string(a.usage));
        const bool fills = a.w[3] == "on";
        platform::ScriptedPlatform& p = *d._scripted;
        if (network == "primary") {
            // StartRun sets this pointer to null when it drops the network, so it must be tested
            // before use. The second network below follows the same rule.
            if (p.ads == nullptr) return Fail("no primary ad network in this run (--ads off)");
            // The two banner names differ by position, bottom and top, so each can be switched
            // alone; the other names switch a whole format.
            if (format == "banner")
                p.ads->SetBannerFill(platform::BannerPosition::Bottom, fills);
            else if (format == "banner-ingame")
                p.ads->SetBannerFill(platform::BannerPosition::Top, fills);
            else if (format == "interstitial")
                p.ads->SetFill(platform::AdFormat::Interstitial, fills);
            else if (format == "rewarded")
                p.ads->SetFill(platform::AdFormat::RewardedVideo, fills);
            else if (format == "native")
                p.ads->SetFill(platform::AdFormat::Native, fills);
            else
                return Fail(
                    "primary formats: banner, banner-ingame, interstitial, rewarded, native");
            return Ok();
        }
        if (network == "second") {
            if (p.videoNetwork == nullptr)
                return Fail("no second video network in this run (--ads off)");
            if (format != "video" && format != "rewardedVideo")
                return Fail("second formats: video, rewardedVideo");
            // The format word is passed on as the placement name, which is why it is checked
            // against the two names that StartRun also uses for "nofill".
            p.videoNetwork->SetReady(format, fills);
            return Ok();
        }
        return Fail("network must be primary or second");
    }

    // How the next shown video ends, on whichever network shows it.
    static std::string AdResult(Driver& d, const Args& a) {
        platform::ScriptedPlatform& p = *d._scripted;
        // After the check below this is one of four words, and the later branches rely on that:
        // what is neither "finished" nor "failed" is treated as a video that gave no reward.
        const std::string& how = a.w[1];
        if (how != "finished" && how != "skipped" && how != "failed" && how != "close-early")
            return Fail(std::string(a.usage));
        if (p.ads != nullptr) {
            // A video that fails to show never closes, so its reward flag is left for the next.
            p.ads->SetNextVideoRewarded(how == "finished" || how == "failed");
            if (how == "failed") p.ads->SetNextShowFails();
            if (how == "close-early") p.ads->SetNextShowStays();
        }
        if (p.videoNetwork != nullptr) {
            // "close-early" falls into the last branch together with "skipped", matching the
            // unrewarded flag set for the primary network. So "finished" gives true and Finished,
            // while "close-early" gives false and Skipped and also keeps the video on screen.
            p.videoNetwork->SetNextResult(how == "finished" ? platform::FinishState::Finished
                                          : how == "failed" ? platform::FinishState::Failed
                                                            : platform::FinishState::Skipped);
            if (how == "close-early") p.videoNetwork->SetNextShowStays();
        }
        return Ok();
    }

    static std::string AdClose(Driver& d, const Args&) {
        platform::ScriptedPlatform& p = *d._scripted;
        // The second network is tried only if the first had nothing to close, so one command
        // closes at most one creative.
        const bool closed = (p.ads != nullptr && p.ads->CloseCreative()) ||
                            (p.videoNetwork != nullptr && p.videoNetwork->Close());
        // Checked before any frame runs, so a failed ad-close leaves game time where it was.
        if (!closed) return Fail("no creative on screen");
        Session(d).Runner().Frames(2);
        return Ok();
    }

    static std::string Ads(Driver& d, const Args&) {
        platform::ScriptedPlatform& p = *d._scripted;
        engine::Engine& e = E(d);
        GoogleAds& g = GoogleAds::Instance(e);
        // Null when the run has no primary network. The helpers below then answer 0 or false, so
        // the answer keeps the same fields under every ads profile.
        const platform::ScriptedAdSdk* sdk = p.ads;
        auto shows = [sdk](platform::AdFormat f) { return sdk ? sdk->ShowCount(f) : 0; };
        auto requests = [sdk](platform::AdFormat f) { return sdk ? sdk->RequestCount(f) : 0; };
        auto banner = [&](const std::unique_ptr<platform::BannerAd>& view,
                          platform::BannerPosition pos) {
            // "exists" needs both sides to agree: the game holds a view and the SDK has a banner
            // at that position.
            return json{{"exists", static_cast<bool>(view) && sdk && sdk->BannerExists(pos)},
                        {"loaded", sdk != nullptr && sdk->BannerLoaded(pos)},
                        {"visible", sdk != nullptr && sdk->BannerVisible(pos)},
                        {"requests", sdk ? sdk->BannerRequestCount(pos) : 0}};
        };
        json primary = json::object();
        primary["banner"] = banner(g.bannerView, platform::BannerPosition::Bottom);
        // Shows are counted for the banner format as a whole, not for a position, so the number is
        // not split between this entry and "banner-ingame".
        primary["banner"]["shows"] = shows(platform::AdFormat::Banner);
        primary["banner"]["reloads"] = g.numberRequestAd;
        primary["banner-ingame"] = banner(g.bannerViewIngame, platform::BannerPosition::Top);
        // "exists" and "loaded" come from the game's own ad object, while the shows and requests
        // are the SDK's counts, so a script can compare the two sides.
        primary["interstitial"] = {{"exists", static_cast<bool>(g.interstitial)},
                                   {"loaded", g.IsLoadInterstitialLoad()},
                                   {"shows", shows(platform::AdFormat::Interstitial)},
                                   {"requests", requests(platform::AdFormat::Interstitial)}};
        primary["rewarded"] = {{"exists", g.rewardBasedVideo != nullptr},
                               {"loaded", g.isVideoRewardReady()},
                               {"shows", shows(platform::AdFormat::RewardedVideo)},
                               {"requests", requests(platform::AdFormat::RewardedVideo)},
                               {"reloads", g.numberRequestVideo},
                               {"reloadDelay", g.timeRequest}};
        primary["native"] = {{"exists", static_cast<bool>(g.nativeAd)},
                             {"loaded", g.IsLoadNative()},
                             {"requests", requests(platform::AdFormat::Native)}};
        json second = json::object();
        OrvexAds& o = OrvexAds::Instance(e);
        // Shows() lists placements, one entry per show. Each entry equal to the game's video
        // placement counts as a video and any other as rewarded: for P, Q, P with P as placementId
        // the counts are 2 and 1.
        int videoShows = 0;
        int rewardedShows = 0;
        if (p.videoNetwork != nullptr)
            for (const std::string& placement : p.videoNetwork->Shows())
                ++(placement == o.placementId ? videoShows : rewardedShows);
        second["video"] = {{"ready", o.CheckVideoReady()}, {"shows", videoShows}};
        second["rewardedVideo"] = {{"ready", o.CheckVideoRewardReady()}, {"shows", rewardedShows}};
        // Stays null when neither network shows anything. The primary network is asked first and
        // answers with its format's name; the second answers with its placement.
        json onScreen = nullptr;
        if (sdk != nullptr && sdk->OnScreen())
            onScreen = std::string(platform::AdFormatName(*sdk->OnScreen()));
        else if (p.videoNetwork != nullptr && p.videoNetwork->Showing())
            onScreen = p.videoNetwork->ShowingPlacement();
        // The profile is the option the run was started with; fills changed later by ad-fill do
        // not alter it.
        return Ok({{"profile", d._options.ads},
                   {"primary", std::move(primary)},
                   {"second", std::move(second)},
                   {"pendingReloads", g.PendingReloads()},
                   {"IsShowBanner", g.IsShowBanner},
                   {"onScreen", std::move(onScreen)},
                   {"timeStartAds", Context::timeStartAds},
                   {"countShowInter", Context::countShowInter}});
    }

    // A cache file of a record: its path and whether it is there; null for an id that cannot
    // name a file.
    static json CacheFile(const std::string& dataFolder, std::string_view folder,
                          const std::string& id) {
        const std::optional<std::string> path = promotion::CachePath(dataFolder, folder, id);
        // An explicit null lets a script tell an id that has no path from a file that is not there
        // yet.
        if (!path) return nullptr;
        return {{"path", *path}, {"exists", promotion::CacheFileExists(*path)}};
    }

    static json View(engine::Engine& e, const char* objectName) {
        engine::SceneObject* o = e.FindObject(objectName);
        // A missing object and an object without the component both answer null. Past the next
        // check `o` is known to be set, because `view` can only have come from it.
        const PromotionView* view = o != nullptr ? o->GetComponent<PromotionView>() : nullptr;
        if (view == nullptr) return nullptr;
        return {{"active", o->ActiveInHierarchy()},
                {"shows", view->appData ? json(view->appData->id) : json(nullptr)},
                {"index", view->currentDataIndex},
                {"button", view->button && view->button->ActiveSelf()},
                {"timeOutApp", view->timeOutApp}};
    }

    static std::string Promo(Driver& d, const Args&) {
        engine::Engine& e = E(d);
        const platform::PlatformServices& services = Session(d).Services();
        const std::string data = services.dataFolder ? services.dataFolder->Path() : "";
        json catalogue = json::array();
        for (const AppPromotionData& r : GetAppPromotion::Instance(e).listAppData)
            catalogue.push_back({{"id", r.id},
                                 {"name", r.name},
                                 {"package", r.package},
                                 {"score", r.score},
                                 {"link", r.link},
                                 {"image", r.image},
                                 {"fullImage", r.fullImage},
                                 {"icon", CacheFile(data, promotion::kIconFolder, r.id)},
                                 {"picture", CacheFile(data, promotion::kPictureFolder, r.id)}});
        // "installed" repeats the packages named in the options. On a desktop build an app may
        // also count as installed through its desktop entry, and that does not show here.
        return Ok({{"catalogue", std::move(catalogue)},
                   {"installed", d._options.installed},
                   {"views",
                    {{"AppPromotionController", View(e, "AppPromotion")},
                     {"PanelPromotion", View(e, "PanelPromotion")}}}});
    }

    static std::string Quit(Driver& d, const Args&) {
        // Only raises the flag, so this command still gets its answer; the session is taken down
        // later, by the destructor.
        d._quit = true;
        return Ok();
    }
};

namespace {

// Short form for the rows below. A row's minimum must cover each index its body reads from w
// unchecked, and rows with an empty usage must stay kAny, since a count error answers with that
// text. clock-set takes up to two arguments because its quoted date and time are split at the
// space; pref-set has no maximum because a string value may contain spaces.
constexpr int kAny = Command::kAny;

// clang-format off
constexpr std::array kCommands = {
    Command{"frames",     "usage: frames N",                           1,    1,    &DriverCommands::Frames},
    Command{"wait",       "usage: wait S",                             1,    1,    &DriverCommands::Wait},
    Command{"settle",     "usage: settle [S]",                         0,    1,    &DriverCommands::Settle},
    Command{"tap",        "usage: tap X Y",                            2,    2,    &DriverCommands::Tap},
    Command{"tap-cell",   "usage: tap-cell R C",                       2,    2,    &DriverCommands::TapCell},
    Command{"click",      "usage: click NAME",                         1,    1,    &DriverCommands::Click},
    Command{"call",       "usage: call NAME",                          1,    1,    &DriverCommands::Call},
    Command{"key",        "usage: key NAME",                           1,    1,    &DriverCommands::Key},
    Command{"state",      "",                                          kAny, kAny, &DriverCommands::State},
    Command{"prefs",      "",                                          kAny, kAny, &DriverCommands::Prefs},
    Command{"pref-set",   "usage: pref-set KEY int|float|string VALUE", 2,   kAny, &DriverCommands::PrefSet},
    Command{"app-pause",  "usage: app-pause true|false",               1,    1,    &DriverCommands::AppNotice},
    Command{"app-focus",  "usage: app-focus true|false",               1,    1,    &DriverCommands::AppNotice},
    Command{"restart",    "",                                          kAny, kAny, &DriverCommands::Restart},
    Command{"buttons",    "",                                          kAny, kAny, &DriverCommands::Buttons},
    Command{"log",        "usage: log N",                              0,    1,    &DriverCommands::Log},
    Command{"sounds",     "",                                          kAny, kAny, &DriverCommands::Sounds},
    Command{"events",     "",                                          kAny, kAny, &DriverCommands::Events},
    Command{"remote",     "",                                          kAny, kAny, &DriverCommands::Remote},
    Command{"tables",     "",                                          kAny, kAny, &DriverCommands::Tables},
    Command{"ad-fill",    "usage: ad-fill primary|second FORMAT on|off", 3,  3,    &DriverCommands::AdFill},
    Command{"ad-result",  "usage: ad-result finished|skipped|failed|close-early", 1, 1, &DriverCommands::AdResult},
    Command{"ad-close",   "",                                          kAny, kAny, &DriverCommands::AdClose},
    Command{"ads",        "",                                          kAny, kAny, &DriverCommands::Ads},
    Command{"promo",      "",                                          kAny, kAny, &DriverCommands::Promo},
    Command{"clock-set",  "usage: clock-set \"YYYY-MM-DD HH:MM\"",     1,    2,    &DriverCommands::ClockSet},
    Command{"notifications", "",                                       kAny, kAny, &DriverCommands::Notifications},
    Command{"intents",    "",                                          kAny, kAny, &DriverCommands::Intents},
    Command{"quit",       "",                                          kAny, kAny, &DriverCommands::Quit},
};
// clang-format on

}  // namespace

// `options` has been moved from by the time _clockNow is set, so the time is read from _options;
// this needs _options to be declared before _clockNow in the class. StartRun then blocks until the
// game is past its start-up.
Driver::Driver(DriverOptions options) : _options(std::move(options)), _clockNow(_options.now) {
    StartRun();
}

Driver::~Driver() {
    // Goes through EndRun so that the session is released before the scripted platform, whatever
    // order the members are declared in.
    EndRun();
}

engine::Engine& Driver::GetEngine() {
    // The reference lasts until the next restart, which replaces the session and its engine.
    return _session->GetEngine();
}

bool IsAdsProfile(const std::string& name) {
    // StartRun acts on "off" and "nofill" only; "scripted" and "fill" both leave the networks as
    // the scripted platform made them.
    return name == "scripted" || name == "fill" || name == "nofill" || name == "off";
}

std::optional<platform::Reachability> ParseReachability(const std::string& name) {
    // Compares against ReachabilityName, so the accepted spellings are the ones the platform
    // itself uses. An unknown name gives no value, and StartRun then falls back to Lan.
    for (auto r : {platform::Reachability::Lan, platform::Reachability::Carrier,
                   platform::Reachability::None})
        if (name == platform::ReachabilityName(r)) return r;
    return std::nullopt;
}

std::vector<std::string> ParsePackageList(const std::string& text) {
    std::vector<std::string> packages;
    std::size_t start = 0;
    // Empty items are skipped and spaces are kept. "a,,b," gives a and b: start goes 0, 2, 3, 5,
    // and at 5, the text's size, a last empty item is passed over before the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        // Must come before end + 1 is taken: npos + 1 wraps to 0, and the loop would start over
        // without end.
        if (end == std::string::npos) end = text.size();
        if (end > start) packages.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return packages;
}

void Driver::StartRun() {
    GameSessionConfig config;
    // The session gets this factory and supplies `post`, through which background work hands its
    // results to the main thread. Besides returning the services it fills _scripted, which the
    // command bodies use without a null check.
    config.platform = [this](engine::MainThreadPoster post) {
        _scripted = std::make_unique<platform::ScriptedPlatform>(
            platform::MakeScriptedPlatform(post, _options.dataDir));
        // Ownership of the services moves to the session, while _scripted keeps plain pointers
        // into them for the commands to steer. Whatever is dropped or replaced below must
        // therefore have its pointer set to null as well, or a command would reach a destroyed
        // object.
        platform::PlatformServices services = std::move(_scripted->services);
        _scripted->network->Set(
            ParseReachability(_options.network).value_or(platform::Reachability::Lan));
        if (_options.ads == "off") {
            services.ads.reset();
            services.videoNetwork.reset();
            _scripted->ads = nullptr;
            _scripted->videoNetwork = nullptr;
        } else if (_options.ads == "nofill") {
            // Both networks stay in place but have nothing to show, unlike "off", so a script can
            // still turn single formats on with ad-fill.
            for (auto f : {platform::AdFormat::Banner, platform::AdFormat::Interstitial,
                           platform::AdFormat::RewardedVideo, platform::AdFormat::Native})
                _scripted->ads->SetFill(f, false);
            _scripted->videoNetwork->SetReady("video", false);
            _scripted->videoNetwork->SetReady("rewardedVideo", false);
        }
        for (const std::string& package : _options.installed)
            _scripted->installedApps->SetInstalled(package, true);
        _scripted->intents->SetCanShare(_options.share);
        // Holds the starting option until clock-set changes it, so a restart keeps the script's
        // time. It is set before the reminders below are scheduled; without a value the clock
        // stays as the platform made it.
        if (_clockNow) _scripted->clock->Set(*_clockNow);
        // The device kept the last run's reminders; this run's start-up replaces them.
        for (const auto& p : std::exchange(_pendingReminders, {}))
            _scripted->notifications->ScheduleAt(p.notification, p.due);
#ifdef LUMORA_DESKTOP_PLATFORM
        // The remote configuration is the real one: the given file or address, or the last
        // activation kept in the data directory.
        _scripted->remoteConfig = nullptr;
        services.remoteConfig = std::make_unique<platform::DesktopRemoteConfig>(
            post, _options.dataDir, _options.remoteConfig);
        // So are downloads and the picture check: a script serves its pictures from a server on
        // 127.0.0.1. An app counts as installed when the script says so or the machine has its
        // desktop entry (a script can point XDG_DATA_HOME and XDG_DATA_DIRS at a tree of its
        // own). Opened addresses, shares and reminders stay recorded for `intents` and
        // `notifications`.
        _scripted->downloads = nullptr;
        services.downloads = std::make_unique<platform::DesktopDownloads>(post);
        _scripted->imageDecoder = nullptr;
        services.imageDecoder = std::make_unique<platform::DesktopImageDecoder>(post);
        // The scripted service is moved into the wrapper instead of being dropped, so its pointer
        // in _scripted is not cleared, unlike the ones above.
        services.installedApps = std::make_unique<platform::EitherInstalledApps>(
            std::move(services.installedApps), std::make_unique<platform::DesktopInstalledApps>());
#else
        // The run goes on without the file; the warning goes to the log, where the `log` command
        // can show it.
        if (!_options.remoteConfig.empty())
            engine::Log::Warning("This build has no remote configuration reader: " +
                                 _options.remoteConfig + " is not read");
#endif
        return services;
    };
    config.screenWidth = _options.screenWidth;
    config.screenHeight = _options.screenHeight;
    config.seed = _options.seed;
    config.frameSeconds = _options.dt;
    // Each run opens its own backend on the same data directory, so a restarted game starts from
    // what was saved there and not from the last run's memory.
    config.prefs = OpenDriverPrefsBackend(_options.dataDir);
    config.dataFolder = _options.dataDir;
    _session = std::make_unique<GameSession>(std::move(config));
    // The protocol starts on the home page with the remote configuration applied. The fetch
    // runs on its own thread; its completion is taken from the queue here, between frames, so
    // a script sees the same frames however long the fetch took.
    (void)_session->RunUntilHomePage();
    // An upper bound in real time: if nothing has been applied after 20 seconds the run starts
    // anyway, and `remote` tells how the fetch stands.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!RemoteConfigController::Applied() && std::chrono::steady_clock::now() < until) {
        // The short sleep keeps the wait from spinning a core. Draining then runs what the other
        // thread posted, which is how Applied can become true without a frame being run.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        _session->GetEngine().MainThread().Drain();
    }
}

void Driver::EndRun() {
    // Must be read before the session goes, because the notification service that the pointer
    // leads to belongs to the session. StartRun hands the list to the next run.
    if (_scripted) _pendingReminders = _scripted->notifications->PendingSoonestFirst();
    // The session is released before the scripted platform it was built on.
    _session.reset();
    _scripted.reset();
}

std::string Driver::Execute(const std::string& line) {
    const std::vector<std::string> w = Split(line);
    // Checked first because the lookup below reads w[0].
    if (w.empty()) return Fail("empty command");
    for (const Command& c : kCommands) {
        // Names are compared exactly, so "Tap" is not "tap".
        if (c.name != w[0]) continue;
        // The command name is not an argument, so "tap 10 20" has 3 words and 2 arguments.
        const int args = static_cast<int>(w.size()) - 1;
        if ((c.minArgs != kAny && args < c.minArgs) || (c.maxArgs != kAny && args > c.maxArgs))
            return Fail(std::string(c.usage));
        // Nothing a script sends may end the process: a throw from deep in the game answers
        // this command as failed, and the driver goes on with the next line.
        try {
            // The references put into Args stay good for the whole call, since `w` and `line`
            // outlive it.
            return c.run(*this, Args{w, line, c.usage});
        } catch (const std::exception& e) {
            // Logged as well as answered, so a later `log` command still shows which command
            // failed and why.
            engine::Log::Error(std::string("driver: ") + w[0] + " failed: " + e.what());
            return Fail(std::string("internal error: ") + e.what());
        }
    }
    // Reached only when no row matched; a match returns from inside the loop on each path.
    return Fail("unknown command: " + Quoted(w[0]));
}

}  // namespace lumora
