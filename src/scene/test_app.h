// Test support: one run of the whole game on a preference store that outlives it, so a test
// can play, close the app and start it again. Test code only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_controller.h"
#include "ads/google_ads.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/memory_prefs_backend.h"
#include "platform/scripted_ad_sdk.h"
#include "play/manager_controller.h"
#include "scene/game_session.h"
#include "screens/game_board.h"
#include "screens/game_page.h"

namespace lumora {

// One run of the app on a store that outlives it, so a test can close and start it again.
class App {
  public:
    explicit App(std::shared_ptr<engine::MemoryPrefsDisk> disk, std::uint64_t seed = 7)
        : App(engine::MakeMemoryPrefsBackend(std::move(disk)), seed) {}
    explicit App(std::unique_ptr<engine::PrefsBackend> prefs, std::uint64_t seed = 7)
        : session({.seed = seed, .prefs = std::move(prefs)}),
          engine(&session.GetEngine()),
          mc(&session.Controller()),
          run(&session.Runner()) {
        run->Frames(2);
    }

    engine::PrefsStore& Prefs() { return engine->Prefs(); }
    const char* Overlay() const { return GamePage::Instance->GameBoard->ShownContent(); }

    void TapCell(int row, int col) {
        const engine::Vector2 screen =
            engine->MainCamera()->WorldToScreenPoint(mc->CellPosition(row, col));
        engine->GetInput().QueuePointerDown(screen);
        engine->GetInput().QueuePointerUp(screen);
        run->Frames(1);
    }

    // The clips started since the last call that the player hears: a muted source's are left out.
    std::vector<std::string> TakeSounds() {
        std::vector<std::string> names;
        for (const auto& s : engine->Audio().Recording()->TakePlayed())
            if (!s.muted) names.push_back(s.clip);
        return names;
    }

    // Plays the level to its end by tapping the first joinable pair, again and again.
    int PlayToWin(int maxMatches = 200) {
        int matches = 0;
        while (mc->NumItem > 0 && matches < maxMatches) {
            run->Seconds(0.6f);  // lets slides, shuffles and the tiles' touch delay settle
            // A shuffle that deals no pair shuffles again, so tiles can still be on their way.
            run->Until([this] { return !AnyTileMoving(); }, 600);
            if (!mc->CheckCanEat()) continue;
            const Point a = mc->Hint1->P;
            const Point b = mc->Hint2->P;
            mc->RemoveHint();
            TapCell(a.Row, a.Col);
            TapCell(b.Row, b.Col);
            ++matches;
        }
        run->Seconds(1.0f);
        return matches;
    }

    bool AnyTileMoving() const {
        for (int row = 0; row < mc->Items.Rows(); ++row)
            for (int col = 0; col < mc->Items.Cols(); ++col)
                if (const auto& tile = mc->Items(row, col); tile && tile->IsMoving) return true;
        return false;
    }

    GameSession session;
    engine::Engine* engine;
    ManagerController* mc;
    engine::FrameRunner* run;
};

// The run's scripted primary network with a rewarded video loaded at once (the home page's own
// first load comes a second after start-up), and the next video's end as the test says.
// Results come through the main-thread queue: run a frame or two before reading them.
class ScriptedVideos {
  public:
    explicit ScriptedVideos(App& app) : _app(app), _ads(*app.session.Scripted()->ads) {
        GoogleAds::Instance(*app.engine).RequestRewardBasedVideo();
        app.run->Frames(1);
    }
    // Finished: watched to the end; Skipped: closed before the reward; Failed: loaded but
    // unable to show after all.
    void SetNext(ShowResult result) {
        // A video that fails to show never closes, so its reward flag is left for the next.
        _ads.SetNextVideoRewarded(result != ShowResult::Skipped);
        if (result == ShowResult::Failed) _ads.SetNextShowFails();
    }
    int Shown() const { return _ads.ShowCount(platform::AdFormat::RewardedVideo); }

  private:
    App& _app;
    platform::ScriptedAdSdk& _ads;
};

// Starts a level without the tutorial, with the tiles past their first untouchable moment.
inline void StartLevel(App& app, int level = 0) {
    app.Prefs().SetInt("ShowTUT", 1);
    app.mc->ButtonHomePlayClick();
    if (level != 0) {
        app.mc->SetLevel(level);
        app.mc->CreateNewGame(true);
    }
    app.run->Seconds(0.5f);
}

}  // namespace lumora
