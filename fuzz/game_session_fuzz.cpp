// The whole game, started the one way every program starts it, on a preference store whose
// every key comes from the input: the settings, the scores, the tutorial flag, the daily gift's
// shuffles and the saved level in play, of any type and value. Then a few hundred frames of
// play with taps from the input, a quit, and a second start on what the first one saved.
//
// The input is preference lines (fuzz_support.h), then optionally a line "#taps" and bytes,
// three per tap: a wait in frames (low four bits), whether it aims at a board cell (high bit)
// and two coordinates, a cell's row and column or a point on the screen. A first byte before
// the taps that is odd starts a level at once, as the home page's play button does; one with
// the next bit set presses the home page's continue button, resuming the saved level.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/memory_prefs_backend.h"
#include "fuzz_support.h"
#include "play/manager_controller.h"
#include "scene/game_session.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
// Frames of play in the first run, taps included, and in the second.
constexpr int kFrames = 300;
constexpr int kFramesAfterRestart = 60;

void Play(lumora::GameSession& session, std::string_view taps) {
    engine::Engine& e = session.GetEngine();
    lumora::ManagerController& mc = session.Controller();
    int frames = 0;
    if (!taps.empty()) {
        const auto start = static_cast<std::uint8_t>(taps[0]);
        if (start & 1)
            session.StartAtLevel(1 + start / 4 % 40);
        else if (start & 2)
            mc.ButtonHomeContinueClick();
        taps.remove_prefix(1);
    }
    for (std::size_t i = 0; i + 3 <= taps.size() && frames < kFrames; i += 3) {
        const auto mode = static_cast<std::uint8_t>(taps[i]);
        const auto a = static_cast<std::uint8_t>(taps[i + 1]);
        const auto b = static_cast<std::uint8_t>(taps[i + 2]);
        engine::Vector2 at{a * (kWidth - 1) / 255.0f, b * (kHeight - 1) / 255.0f};
        const engine::Camera* camera = e.MainCamera();
        if ((mode & 0x80) && camera != nullptr && mc.NumRow > 0 && mc.NumColl > 0)
            at = camera->WorldToScreenPoint(mc.CellPosition(a % mc.NumRow, b % mc.NumColl));
        e.GetInput().QueuePointerDown(at);
        session.Runner().Frames(1);
        e.GetInput().QueuePointerUp(at);
        const int wait = 1 + (mode & 0x0F);
        session.Runner().Frames(wait);
        frames += 1 + wait;
    }
    if (frames < kFrames) session.Runner().Frames(kFrames - frames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ForgetLogAfterInput forget;
    const auto [prefs, taps] = fuzzing::SplitAtLine(fuzzing::AsText(data, size), "#taps");
    auto disk = std::make_shared<engine::MemoryPrefsDisk>();
    disk->values = fuzzing::ParsePrefsLines(prefs);
    {
        lumora::GameSession session({.screenWidth = kWidth,
                                     .screenHeight = kHeight,
                                     .seed = 3,
                                     .prefs = engine::MakeMemoryPrefsBackend(disk)});
        session.RunUntilHomePage(240);
        Play(session, taps);
    }
    // The next start reads what the quit saved, a level in play included.
    lumora::GameSession again({.screenWidth = kWidth,
                               .screenHeight = kHeight,
                               .seed = 4,
                               .prefs = engine::MakeMemoryPrefsBackend(disk)});
    again.RunUntilHomePage(240);
    again.Runner().Frames(kFramesAfterRestart);
    return 0;
}
