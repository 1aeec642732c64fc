#include "driver.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/audio.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/log.h"
#include "engine/sqlite_prefs_backend.h"
#include "engine/statics.h"
#include "engine/ui_system.h"
#include "play/manager_controller.h"
#include "scene/game_scene.h"
#include "scene/placeholder_assets.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/home_page.h"
#include "screens/page_manager.h"

namespace lumora {
namespace {

using json = nlohmann::ordered_json;

std::string Ok(json body = json::object()) {
    json out = json::object();
    out["ok"] = true;
    for (auto& [k, v] : body.items()) out[k] = v;
    return out.dump();
}

std::string Fail(const std::string& error) {
    json out = json::object();
    out["ok"] = false;
    out["error"] = error;
    return out.dump();
}

std::vector<std::string> Split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool ParseInt(const std::string& s, long long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// The text of `line` after its first `count` words, without the space that follows them.
std::string RestAfterWords(const std::string& line, int count) {
    std::size_t i = 0;
    for (int k = 0; k < count; ++k) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    if (i < line.size()) ++i;
    return line.substr(i);
}

json PrefsValueJson(const engine::PrefsValue& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    if (const float* f = std::get_if<float>(&v)) return *f;
    return std::get<std::string>(v);
}

// Every public button handler of the game controller, by name.
const std::map<std::string, void (ManagerController::*)()>& Handlers() {
    static const std::map<std::string, void (ManagerController::*)()> handlers = {
        {"ButtonHomePlayClick", &ManagerController::ButtonHomePlayClick},
        {"ButtonHomeContinueClick", &ManagerController::ButtonHomeContinueClick},
        {"ButtonSearchClick", &ManagerController::ButtonSearchClick},
        {"ButtonSwapClick", &ManagerController::ButtonSwapClick},
        {"ButtonReplayClick", &ManagerController::ButtonReplayClick},
        {"ButtonNextClick", &ManagerController::ButtonNextClick},
        {"ButtonPauseClick", &ManagerController::ButtonPauseClick},
        {"ButtonTutClick", &ManagerController::ButtonTutClick},
        {"ButtonContinue", &ManagerController::ButtonContinue},
        {"ButtonHomeClick", &ManagerController::ButtonHomeClick},
        {"ButtonHomeCompleteClick", &ManagerController::ButtonHomeCompleteClick},
        {"ButtonReviveAd", &ManagerController::ButtonReviveAd},
        {"ButtonNoRevive", &ManagerController::ButtonNoRevive},
        {"ButtonRateClick", &ManagerController::ButtonRateClick},
        {"Bonus", &ManagerController::Bonus},
        {"SetSize1", &ManagerController::SetSize1},
        {"SetSize2", &ManagerController::SetSize2},
        {"SetSize3", &ManagerController::SetSize3},
        {"RandomFlash", &ManagerController::RandomFlash},
        {"RandomLiecMat", &ManagerController::RandomLiecMat},
    };
    return handlers;
}

json CellJson(const engine::Handle<Item>& tile) {
    if (!tile) return nullptr;
    return json::array({tile->P.Row, tile->P.Col});
}

}  // namespace

Driver::Driver(DriverOptions options) : _options(std::move(options)) {
    StartRun();
}

Driver::~Driver() {
    EndRun();
}

void Driver::StartRun() {
    engine::Statics::ResetAll();
    engine::EngineConfig config;
    config.screenWidth = _options.screenWidth;
    config.screenHeight = _options.screenHeight;
    config.seed = _options.seed;
    config.prefs = engine::OpenSqlitePrefsBackend(
        (std::filesystem::path(_options.dataDir) / "prefs.db").string());
    _engine = std::make_unique<engine::Engine>(std::move(config));
    _binding.emplace(*_engine);
    _runner = std::make_unique<engine::FrameRunner>(*_engine, _options.dt);
    if (!_options.remoteConfig.empty())
        engine::Log::Info("Remote configuration source: " + _options.remoteConfig);
    RegisterPlaceholderAssets(_engine->GetResources());
    _controller = &BuildGameScene(*_engine);
    // Up to the home page.
    _runner->Until(
        [] {
            return PageManager::Instance && PageManager::Instance->HomePage &&
                   PageManager::Instance->CurrentPage() == PageManager::Instance->HomePage.Get() &&
                   PageManager::Instance->HomePage->Object().ActiveInHierarchy();
        },
        600);
}

void Driver::EndRun() {
    if (!_engine) return;
    _engine->NotifyQuit();
    _runner.reset();
    _binding.reset();
    _engine.reset();
    _controller = nullptr;
    engine::Statics::ResetAll();
}

std::string Driver::Execute(const std::string& line) {
    const std::vector<std::string> w = Split(line);
    if (w.empty()) return Fail("empty command");
    const std::string& cmd = w[0];
    engine::Engine& e = *_engine;
    ManagerController& mc = *ManagerController::Ins;

    if (cmd == "frames") {
        long long n = 0;
        if (w.size() != 2 || !ParseInt(w[1], n) || n < 0) return Fail("usage: frames N");
        _runner->Frames(n);
        return Ok({{"frames", n}});
    }
    if (cmd == "wait") {
        float s = 0;
        if (w.size() != 2 || !ParseFloat(w[1], s) || s < 0) return Fail("usage: wait S");
        return Ok({{"frames", _runner->Seconds(s)}});
    }
    if (cmd == "tap" || cmd == "tap-cell") {
        engine::Vector2 screen;
        if (cmd == "tap") {
            float x = 0, y = 0;
            if (w.size() != 3 || !ParseFloat(w[1], x) || !ParseFloat(w[2], y))
                return Fail("usage: tap X Y");
            screen = {x, y};
        } else {
            long long r = 0, c = 0;
            if (w.size() != 3 || !ParseInt(w[1], r) || !ParseInt(w[2], c))
                return Fail("usage: tap-cell R C");
            if (r < 0 || c < 0 || r >= mc.NumRow || c >= mc.NumColl)
                return Fail("cell outside the board");
            const engine::Camera* camera = e.MainCamera();
            if (camera == nullptr) return Fail("no camera");
            screen = camera->WorldToScreenPoint(
                mc.CellPosition(static_cast<int>(r), static_cast<int>(c)));
        }
        e.GetInput().QueuePointerDown(screen);
        e.GetInput().QueuePointerUp(screen);
        _runner->Frames(1);
        return Ok({{"x", screen.x}, {"y", screen.y}, {"overUI", e.GetInput().PointerOverUI()}});
    }
    if (cmd == "click") {
        if (w.size() != 2) return Fail("usage: click NAME");
        for (const auto& info : e.Ui().CollectButtons()) {
            if (info.name != w[1] || info.button == nullptr || !info.button->IsInteractable())
                continue;
            info.button->Click();
            _runner->Frames(1);
            return Ok();
        }
        return Fail("no active button named " + w[1]);
    }
    if (cmd == "call") {
        if (w.size() != 2) return Fail("usage: call NAME");
        auto it = Handlers().find(w[1]);
        if (it == Handlers().end()) return Fail("no handler named " + w[1]);
        (mc.*(it->second))();
        return Ok();
    }
    if (cmd == "state") {
        json s = json::object();
        const PagePase* page =
            PageManager::Instance ? PageManager::Instance->CurrentPage() : nullptr;
        s["page"] = page == nullptr ? "none"
                    : page == static_cast<PagePase*>(PageManager::Instance->HomePage.Get())
                        ? "home"
                        : "game";
        s["overlay"] = GamePage::Instance && GamePage::Instance->GameBoard
                           ? GamePage::Instance->GameBoard->ShownContent()
                           : "none";
        s["popup"] = nullptr;
        s["level"] = mc.Level();
        s["score"] = ManagerController::Score();
        s["highScore"] = ManagerController::HighScore;
        s["curTime"] = mc.CurTime();
        s["maxTime"] = mc.MaxTime();
        s["numSearch"] = mc.NumSearch();
        s["numRandom"] = mc.NumRandom();
        s["numItem"] = mc.NumItem;
        s["isPlaying"] = mc.IsPlaying;
        s["isPlay"] = mc.IsPlay;
        s["rows"] = mc.Items.Rows();
        s["cols"] = mc.Items.Cols();
        json board = json::array();
        for (int r = 0; r < mc.Items.Rows(); ++r) {
            json row = json::array();
            for (int c = 0; c < mc.Items.Cols(); ++c)
                row.push_back(mc.Items(r, c) ? mc.Items(r, c)->Loai : -1);
            board.push_back(std::move(row));
        }
        s["board"] = std::move(board);
        s["selected"] = CellJson(mc.SelectedItem1);
        s["hint"] = mc.Hint1 && mc.Hint2 && mc.IsSuggestion
                        ? json::array({CellJson(mc.Hint1), CellJson(mc.Hint2)})
                        : json(nullptr);
        s["cameraSize"] = e.MainCamera() ? e.MainCamera()->OrthographicSize() : 0.0f;
        return Ok(std::move(s));
    }
    if (cmd == "prefs") {
        json p = json::object();
        for (const auto& [key, value] : e.Prefs().Entries()) p[key] = PrefsValueJson(value);
        return Ok({{"prefs", std::move(p)}});
    }
    if (cmd == "pref-set") {
        if (w.size() < 3) return Fail("usage: pref-set KEY int|float|string VALUE");
        // A string value may contain spaces: it is the rest of the line after the type.
        const std::string value = RestAfterWords(line, 3);
        if (w[2] == "int") {
            long long v = 0;
            if (w.size() != 4 || !ParseInt(w[3], v) || v < INT32_MIN || v > INT32_MAX)
                return Fail("not a 32-bit integer");
            e.Prefs().SetInt(w[1], static_cast<int>(v));
        } else if (w[2] == "float") {
            float v = 0;
            if (w.size() != 4 || !ParseFloat(w[3], v)) return Fail("not a number");
            e.Prefs().SetFloat(w[1], v);
        } else if (w[2] == "string") {
            e.Prefs().SetString(w[1], value);
        } else {
            return Fail("type must be int, float or string");
        }
        e.Prefs().Flush();
        return Ok();
    }
    if (cmd == "app-pause" || cmd == "app-focus") {
        if (w.size() != 2 || (w[1] != "true" && w[1] != "false"))
            return Fail("usage: " + cmd + " true|false");
        const bool flag = w[1] == "true";
        if (cmd == "app-pause")
            e.NotifyPause(flag);
        else
            e.NotifyFocus(flag);
        return Ok();
    }
    if (cmd == "restart") {
        EndRun();
        StartRun();
        return Ok();
    }
    if (cmd == "buttons") {
        json list = json::array();
        for (const auto& info : e.Ui().CollectButtons()) {
            if (info.button == nullptr || !info.button->IsInteractable()) continue;
            list.push_back({{"name", info.name},
                            {"x", info.screenRect.x},
                            {"y", info.screenRect.y},
                            {"w", info.screenRect.width},
                            {"h", info.screenRect.height}});
        }
        return Ok({{"buttons", std::move(list)}});
    }
    if (cmd == "log") {
        long long n = 20;
        if (w.size() > 2 || (w.size() == 2 && (!ParseInt(w[1], n) || n < 0)))
            return Fail("usage: log N");
        json lines = json::array();
        for (const auto& l : engine::Log::Last(static_cast<std::size_t>(n)))
            lines.push_back({{"level", engine::LogLevelName(l.level)}, {"text", l.text}});
        return Ok({{"lines", std::move(lines)}});
    }
    if (cmd == "sounds") {
        json list = json::array();
        if (auto* rec = e.Audio().Recording())
            for (const auto& s : rec->TakePlayed()) list.push_back(s.clip);
        return Ok({{"sounds", std::move(list)}});
    }
    if (cmd == "quit") {
        _quit = true;
        return Ok();
    }
    return Fail("unknown command: " + cmd);
}

}  // namespace lumora
