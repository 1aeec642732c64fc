// level-play: plays one level a number of times headless, through the game's own session (its
// rules, level clock, hints, shuffles and automatic reshuffles), with a simple player, and
// prints one JSON line per play. tools/level-report runs many of these side by side and sums
// them up into a table and a chart.
//
//   level-play --level 7 --plays 25 [--first-play 0] [--seed S] [--pace 1.5]
//              [--remote-config FILE] [--dt 0.05] [--eye 1] [--revive on|off]
//
// The player looks at the board once every `pace` seconds of level time. Each look finds one of
// the k joinable pairs with chance 1 - (1 - eye)^k (a board full of pairs is easy to read, the
// last pair on a crowded board is not) and taps its two tiles. After 10 s without a match it uses
// a hint while it has one, and the next look takes the marked pair; when the board has no
// joinable pair at all it uses a shuffle while it has one (the game reshuffles a dead board by
// itself, so this is rare). It watches no video: a revive offer is declined, unless --revive
// lets it take every revive on offer (the run then has the scripted ad networks, which fill at
// once and play every video to its end).
//
// Each play is its own run of the game with the seed `seed` * 1000003 + level * 1009 + play, so
// a play deals the same board however the plays are split between processes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/deadlock.h"
#include "board/path_search.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "platform/platform_services.h"
#include "platform/remote_document.h"
#include "platform/scripted_remote_config.h"
#include "play/manager_controller.h"
#include "scene/game_session.h"
#include "settings/remote_config_controller.h"

namespace {

using lumora::ManagerController;
using lumora::Point;

struct Options {
    int level = 1;
    int plays = 1;
    int firstPlay = 0;
    std::uint64_t seed = 1;
    float pace = 1.5f;
    float dt = 0.05f;
    double eye = 1;
    // How long the player looks without a match before it takes a hint.
    float stuckSeconds = 10;
    bool revive = false;
    platform::RemoteValues remote;
};

struct PlayResult {
    int rows = 0;
    int cols = 0;
    float seconds = 0;
    bool won = false;
    float timeUsed = 0;
    int hints = 0;
    int shuffles = 0;
    int autoShuffles = 0;
    int revives = 0;
    bool deadDeal = false;
};

using Pair = std::pair<Point, Point>;

// Every pair of equal tiles the game's path rule joins.
std::vector<Pair> JoinablePairs(const ManagerController::ItemGrid& items) {
    std::vector<Point> tiles;
    for (int r = 0; r < items.Rows(); ++r)
        for (int c = 0; c < items.Cols(); ++c)
            if (items(r, c)) tiles.emplace_back(r, c);
    std::vector<Pair> pairs;
    std::vector<Point> path;
    for (std::size_t i = 0; i < tiles.size(); ++i)
        for (std::size_t j = i + 1; j < tiles.size(); ++j)
            if (items.At(tiles[i])->Loai == items.At(tiles[j])->Loai &&
                lumora::CheckTwoPoint(items, tiles[i], tiles[j], false, path))
                pairs.emplace_back(tiles[i], tiles[j]);
    return pairs;
}

bool AnyTileMoving(const ManagerController::ItemGrid& items) {
    for (int r = 0; r < items.Rows(); ++r)
        for (int c = 0; c < items.Cols(); ++c)
            if (items(r, c) && items(r, c)->IsMoving) return true;
    return false;
}

class Player {
  public:
    Player(const Options& o, int play) : _o(o), _random(Seed(o, play) ^ 0x9e3779b97f4a7c15ull) {
        lumora::GameSessionConfig config;
        config.seed = Seed(o, play);
        config.frameSeconds = o.dt;
        config.platform = [this](engine::MainThreadPoster post) {
            _scripted = std::make_unique<platform::ScriptedPlatform>(
                platform::MakeScriptedPlatform(post, ""));
            platform::PlatformServices services = std::move(_scripted->services);
            // A player who never watches a video meets no ad at all.
            if (!_o.revive) {
                services.ads.reset();
                services.videoNetwork.reset();
            }
            for (const auto& [key, value] : _o.remote)
                _scripted->remoteConfig->SetServerValue(key, value);
            return services;
        };
        _session = std::make_unique<lumora::GameSession>(std::move(config));
        _session->RunUntilHomePage();
        _session->Runner().Until([] { return lumora::RemoteConfigController::Applied(); }, 600);
    }

    PlayResult Play() {
        ManagerController& mc = _session->Controller();
        engine::FrameRunner& run = _session->Runner();
        _session->StartAtLevel(_o.level);
        run.Until([&] { return mc.IsPlaying() && mc.IsPlay; }, 600);
        PlayResult result;
        result.rows = mc.NumRow;
        result.cols = mc.NumColl;
        result.seconds = mc.MaxTime();
        // The deal's own win test shuffles a board without a joinable pair at once.
        result.deadDeal = mc.IsSwaping();
        bool wasSwapping = mc.IsSwaping();
        if (wasSwapping) ++result.autoShuffles;
        bool playerShuffled = false;
        bool offerAnswered = false;
        float nextLook = _o.pace;
        float lastProgress = 0;
        const std::int64_t maxFrames = static_cast<std::int64_t>((mc.MaxTime() + 60) / _o.dt) + 600;
        for (std::int64_t frame = 0; frame < maxFrames && mc.IsPlay; ++frame) {
            if (!mc.IsPlaying()) {
                // Time is up with a revive on offer: the video is watched only with --revive,
                // and once; if it brings no revive, the offer is declined.
                if (mc.CurTime() >= mc.MaxTime()) {
                    if (_o.revive && !offerAnswered) {
                        offerAnswered = true;
                        mc.ButtonReviveAd();
                        run.Until([&] { return mc.IsPlaying() || !mc.IsPlay; }, 600);
                        if (mc.IsPlaying()) {
                            // The revive turns the clock back: the player looks again now.
                            ++result.revives;
                            nextLook = lastProgress = mc.CurTime();
                            continue;
                        }
                    }
                    if (mc.IsPlay) mc.ButtonNoRevive();
                }
                run.Frames(1);
                continue;
            }
            offerAnswered = false;
            const bool swapping = mc.IsSwaping();
            if (swapping && !wasSwapping && !playerShuffled) ++result.autoShuffles;
            if (!swapping) playerShuffled = false;
            wasSwapping = swapping;
            if (mc.CurTime() >= nextLook && !swapping && mc.NumItem > 0 &&
                !AnyTileMoving(mc.Items)) {
                nextLook = mc.CurTime() + _o.pace;
                const std::vector<Pair> pairs = JoinablePairs(mc.Items);
                std::optional<Pair> chosen;
                if (mc.IsSuggestion && mc.Hint1 && mc.Hint2) {
                    chosen = Pair{mc.Hint1->P, mc.Hint2->P};
                } else if (!pairs.empty()) {
                    const double spot = 1 - std::pow(1 - _o.eye, static_cast<double>(pairs.size()));
                    if (std::uniform_real_distribution<double>(0, 1)(_random) < spot)
                        chosen = pairs[std::uniform_int_distribution<std::size_t>(
                            0, pairs.size() - 1)(_random)];
                }
                if (chosen) {
                    if (Match(*chosen)) lastProgress = mc.CurTime();
                    continue;
                }
                if (pairs.empty() && mc.NumRandom() > 0) {
                    mc.ButtonSwapClick();
                    ++result.shuffles;
                    playerShuffled = wasSwapping = true;
                    lastProgress = mc.CurTime();
                } else if (mc.CurTime() - lastProgress >= _o.stuckSeconds && mc.NumSearch() > 0 &&
                           !mc.IsSuggestion) {
                    mc.ButtonSearchClick();
                    ++result.hints;
                    // The marked pair is taken at the next look.
                    nextLook = mc.CurTime();
                }
            }
            run.Frames(1);
        }
        result.won = mc.NumItem <= 0;
        // The level's time used, to the win or all of it; after a revive, all the time played.
        result.timeUsed =
            result.revives == 0 ? std::min(mc.CurTime(), mc.MaxTime()) : mc.Clock().PlayTime;
        return result;
    }

  private:
    static std::uint64_t Seed(const Options& o, int play) {
        return o.seed * 1000003ull + static_cast<std::uint64_t>(o.level) * 1009ull +
               static_cast<std::uint64_t>(play);
    }

    // Taps the two tiles as a finger would, one frame each; true when they broke away.
    bool Match(const Pair& pair) {
        ManagerController& mc = _session->Controller();
        const int before = mc.NumItem;
        if (mc.SelectedItem1) Tap(mc.SelectedItem1->P);  // a tile left selected is let go first
        Tap(pair.first);
        Tap(pair.second);
        return mc.NumItem == before - 2;
    }

    void Tap(Point p) {
        engine::Engine& e = _session->GetEngine();
        const engine::Camera* camera = e.MainCamera();
        if (camera == nullptr) return;
        const engine::Vector2 screen =
            camera->WorldToScreenPoint(_session->Controller().CellPosition(p.Row, p.Col));
        e.GetInput().QueuePointerDown(screen);
        e.GetInput().QueuePointerUp(screen);
        _session->Runner().Frames(1);
    }

    const Options& _o;
    std::mt19937_64 _random;
    std::unique_ptr<platform::ScriptedPlatform> _scripted;
    std::unique_ptr<lumora::GameSession> _session;
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "level-play: " << why
              << "\nusage: level-play --level N --plays N [--first-play N] [--seed S] "
                 "[--pace SECONDS] [--remote-config FILE] [--dt S] [--eye P] [--revive on|off]\n";
    std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) Usage(arg + " needs a value");
        const std::string v = argv[++i];
        auto whole = [&](int least) {
            const std::optional<int> n = engine::ParseInt<int>(v);
            if (!n || *n < least)
                Usage(arg + " needs a whole number of at least " + std::to_string(least));
            return *n;
        };
        auto positive = [&] {
            const std::optional<float> f = engine::ParseFloat(v);
            if (!f || !(*f > 0)) Usage(arg + " needs a positive number");
            return *f;
        };
        if (arg == "--level") {
            o.level = whole(1);
        } else if (arg == "--plays") {
            o.plays = whole(0);
        } else if (arg == "--first-play") {
            o.firstPlay = whole(0);
        } else if (arg == "--seed") {
            const std::optional<std::uint64_t> s = engine::ParseInt<std::uint64_t>(v);
            if (!s) Usage("--seed needs a non-negative whole number");
            o.seed = *s;
        } else if (arg == "--pace") {
            o.pace = positive();
        } else if (arg == "--dt") {
            o.dt = positive();
        } else if (arg == "--eye") {
            o.eye = positive();
            if (o.eye > 1) Usage("--eye needs a chance between 0 and 1");
        } else if (arg == "--revive") {
            if (v != "on" && v != "off") Usage("--revive needs on or off");
            o.revive = v == "on";
        } else if (arg == "--remote-config") {
            std::ifstream file(v, std::ios::binary);
            if (!file) Usage("cannot open " + v);
            const std::string text((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
            std::string error;
            std::optional<platform::RemoteValues> values =
                platform::ParseRemoteDocument(text, error);
            if (!values) Usage(v + ": " + error);
            o.remote = std::move(*values);
        } else {
            Usage("unknown option " + arg);
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    // The game's log stays in the run; a configuration's problems are for lumora-cli
    // --check-config to tell.
    engine::Log::SetSink({});
    for (int play = o.firstPlay; play < o.firstPlay + o.plays; ++play) {
        Player player(o, play);
        const PlayResult r = player.Play();
        const nlohmann::ordered_json line = {
            {"level", o.level},       {"play", play},
            {"rows", r.rows},         {"cols", r.cols},
            {"seconds", r.seconds},   {"won", r.won},
            {"timeUsed", r.timeUsed}, {"hints", r.hints},
            {"shuffles", r.shuffles}, {"autoShuffles", r.autoShuffles},
            {"revives", r.revives},   {"deadDeal", r.deadDeal}};
        std::cout << line.dump() << std::endl;
    }
    return 0;
}
