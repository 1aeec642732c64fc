// The level clock, the score and its window, the hint and shuffle counters, the level gift, the
// revive and the loss.
#include <algorithm>
#include <cmath>
#include <string>

#include "ads/ad_controller.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/saturating.h"
#include "engine/text.h"
#include "platform/platform_services.h"
#include "play/level_index.h"
#include "play/manager_controller.h"
#include "play/manager_controller_prefs.h"
#include "play/saved_game.h"
#include "settings/context.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

// More than a year of daily gifts: a larger count in the store is not one the game wrote.
constexpr int kMostBankedShuffles = 1000;

}  // namespace

// --- Level, score and counters ---

void ManagerController::SetLevel(int level) {
    // An index out of range goes to the nearest end, so a stored -7 becomes 0 and a step past the
    // last level stays on it. Subscribers get the clamped value.
    _level = ClampLevelIndex(level);
    if (OnLevelChanged.HasSubscribers()) OnLevelChanged.Raise(_level);
}

void ManagerController::SetScore(int score) {
    _score = score;
    // Raised before the best score is updated, so a subscriber that reads HighScore here still
    // sees the old one.
    if (OnScoreChanged.HasSubscribers()) OnScoreChanged.Raise();
    if (_score > HighScore) {
        HighScore = _score;
        if (OnHighScoreChanged.HasSubscribers()) OnHighScoreChanged.Raise();
    }
}

// Above 0 the number shows; at 0 or below the video icon takes its place. Nothing is stored here:
// the count goes out with the next save of the level.
void ManagerController::SetNumSearch(int n) {
    _numSearch = n;
    if (SearchView) {
        SearchView->Object().SetActive(n > 0);
        SearchView->SetText(std::to_string(n));
    }
    if (IconVideoSearchView) IconVideoSearchView->SetActive(n <= 0);
}

void ManagerController::SetNumRandom(int n) {
    _numRandom = n;
    if (RandomeView) {
        RandomeView->Object().SetActive(n > 0);
        RandomeView->SetText(std::to_string(n));
    }
    if (IconVideoRandomView) IconVideoRandomView->SetActive(n <= 0);
}

int ManagerController::BankedShuffles() {
    // A missing or negative count reads as 0, and a stored 5000 reads as 1000.
    return std::clamp(detail::Prefs().GetInt(kBankedShufflesKey, 0), 0, kMostBankedShuffles);
}

void ManagerController::BankShuffles(int shuffles) {
    if (shuffles <= 0) return;
    engine::PrefsStore& prefs = detail::Prefs();
    // With 998 banked, 5 more store 1000.
    prefs.SetInt(kBankedShufflesKey, std::min(BankedShuffles() + shuffles, kMostBankedShuffles));
    prefs.Flush();
}

void ManagerController::KeepLevelGift(int hints, int shuffles) {
    // A negative amount adds nothing, so a gift cannot lower a count.
    SetNumSearch(engine::SaturatingAdd(_numSearch, std::max(hints, 0)));
    SetNumRandom(engine::SaturatingAdd(_numRandom, std::max(shuffles, 0)));
    SaveLevelInPlay();
    // The save above only changes the store's values; the flush puts the gift on disk without
    // waiting for a pause.
    detail::Prefs().Flush();
}

void ManagerController::TakeBankedShuffles() {
    const int banked = BankedShuffles();
    if (banked == 0) return;
    SetNumRandom(engine::SaturatingAdd(_numRandom, banked));
    // The count that now holds them goes into the store with the emptied bank, so whichever
    // flush comes first keeps them in exactly one of the two places.
    engine::PrefsStore& prefs = detail::Prefs();
    prefs.SetInt(SavedGameKeys::kNumRandom, _numRandom);
    prefs.SetInt(kBankedShufflesKey, 0);
}

void ManagerController::RefreshSearchViews() {
    if (SearchView) SearchView->SetText(std::to_string(_numSearch));
}

void ManagerController::LevelGiftCheck() {
    // The count goes back to 0 only when a gift is due and the other conditions hold. A gift held
    // back because no video was ready is tried again at the next call.
    ++Context::countLevelGift;
    if (Context::countLevelGift >= DataManager::LevelShowGift() &&
        AdController::Instance(GetEngine()).CheckVideoRewardReady() &&
        _numSearch + _numRandom < DataManager::NumberShowGift()) {
        Context::countLevelGift = 0;
        if (BoardOverlay* board = Overlay()) board->ShowGift();
    }
}

// --- Clock, revive, loss and bonus ---

void ManagerController::UpdateTime() {
    const float dt = GetEngine().Time().DeltaTime();
    // True means the time is up. Input stops before the choice between offer and loss: with one
    // revive allowed, the first time-up makes the offer and the second is the loss.
    if (_clock.BeginFrame(dt)) {
        StopInputAndClock();
        // The level stays in play under the revive offer: a pause then saves it as it stands,
        // and the loss ends it.
        if (_clock.OnTimeUp(DataManager::NumberRevive()) == TimeUp::ReviveOffer) {
            if (BoardOverlay* board = Overlay()) board->SetTimeOut();
        } else {
            Lose();
        }
    }
    const float fill = _clock.EndFrame(dt);
    if (TimeProgess) TimeProgess->SetFillAmount(fill);
}

void ManagerController::AddMatchScore() {
    // The points depend on the time since the last match: 7 after 2.3 s, 1 after 12 s. A score
    // near the largest int stops there instead of wrapping below 0.
    SetScore(engine::SaturatingAdd(_score, _clock.ScoreMatch()));
}

void ManagerController::ReportLevelEnd(const char* result) {
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (services == nullptr || !services->analytics) return;
    // Rounded up to whole seconds: 6.5 s played is reported as 7.
    const double seconds = std::ceil(_clock.PlayTime);
    services->analytics->Report(
        platform::AnalyticsEvent{kLevelEndEvent,
                                 {{"level", static_cast<double>(Context::curentLevel)},
                                  {"result", std::string(result)},
                                  {"time", seconds}}});
}

void ManagerController::ReportLevelEvent(const char* name) {
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (services == nullptr || !services->analytics) return;
    services->analytics->Report(
        platform::AnalyticsEvent{name, {{"level", static_cast<double>(_level)}}});
}

// The order matters: the report and the game-over panel come before the resets, so they show the
// level and score that were lost, not level 0 and score 0.
void ManagerController::Lose() {
    ReportLevelEnd("lose");
    StopInputAndClock();
    if (BoardOverlay* board = Overlay()) board->SetGameover();
    SetScore(0);
    SetNumSearch(DataManager::NumberSearchDefault());
    SetNumRandom(DataManager::NumberRandomDefault());
    RefreshSearchViews();
    SetLevel(0);
    // Saves level 0 with the default counts, then empties the board text, so LoadData finds no
    // board and deals a new one.
    SaveData();
    ClearData();
    // The lost tiles can still be in Items and ClearData has dropped the last record, so with
    // IsPlay left true the next pause would save the lost board again.
    IsPlay = false;
}

void ManagerController::ButtonReviveAd() {
    Context::PlayVideoAd(
        [] {
            // The video ends later, so the callback captures nothing and looks the controller up
            // again, doing nothing if it is gone.
            if (Ins) Ins->OnRevive();
        },
        "Continue");
}

void ManagerController::OnRevive() {
    engine::Log::Info("Revived: the clock runs again with more time");
    ReportLevelEvent(kLevelReviveEvent);
    ResumeInputAndClock();
    // Moves the clock back: a 60 s level that ran out goes on from about 45 s.
    _clock.Revive();
    HideOverlay(nullptr);
}

void ManagerController::ButtonNoRevive() {
    Lose();
}

void ManagerController::Bonus() {
    // Tops up by one towards the default and never past it. With a default of 2, a count of 1
    // becomes 2, while 2 or a gifted 5 stays.
    if (_numSearch < DataManager::NumberSearchDefault()) SetNumSearch(_numSearch + 1);
    if (_numRandom < DataManager::NumberRandomDefault()) SetNumRandom(_numRandom + 1);
    RefreshSearchViews();
}
}  // namespace lumora
