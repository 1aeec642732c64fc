#include "screens/game_board.h"

#include <string>
#include <utility>

#include "ads/ad_controller.h"
#include "ads/game_services_manager.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "play/level_index.h"
#include "play/manager_controller.h"
#include "services/sound_controller.h"
#include "settings/context.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

// How far the panel slides, in canvas units.
constexpr float kSlide = 360;

}  // namespace

void GameBoard::AttachTo(ManagerController& controller) {
    _lent = controller.RegisterOverlay(*this);
}

void GameBoard::OnCreate() {
    SetLevelCaption(ManagerController::Ins ? ManagerController::Ins->Level() : 0);
    engine::Handle<GameBoard> self = this;
    // A loss starts again from the first level as the game-over panel opens; the panel keeps
    // the level the player reached until another content opens.
    _levelSub = ManagerController::OnLevelChanged.Subscribe([self](int level) {
        if (self && !(self->Gameover && self->Gameover->ActiveSelf())) self->SetLevelCaption(level);
    });
}

void GameBoard::OnDestroy() {
    ManagerController::OnLevelChanged.Unsubscribe(_levelSub);
}

void GameBoard::SetLevelCaption(int level) {
    if (Level) Level->SetText(LevelCaption(level));
}

void GameBoard::Reset() {
    _leaving = false;
    for (auto* content : {&Pause, &Gameover, &Complete, &Continue, &Gift, &Tut, &Result})
        if (*content) (*content)->SetActive(false);
    if (Popup && PopupHeight > 0) Popup->SetSizeDelta({Popup->SizeDelta().x, PopupHeight});
    // The game-over panel may have kept the level of the lost game on show.
    if (ManagerController::Ins) SetLevelCaption(ManagerController::Ins->Level());
}

// Taken when the content opens: a loss puts the score back to 0 right after, and the panel
// still shows what the player reached.
void GameBoard::ShowResult() {
    _resultScore = ManagerController::Score();
    if (ResultScore) ResultScore->SetText(std::to_string(_resultScore));
    if (ResultBest) ResultBest->SetText(std::to_string(ManagerController::HighScore));
    if (Result) Result->SetActive(true);
}

void GameBoard::CutHideShort() {
    engine::TweenManager& tweens = GetEngine().Tweens();
    if (!tweens.IsRunning(_slide)) return;
    tweens.Kill(_slide);
    _slide = engine::kNoTween;
    // What the hide was for (the next board, play resuming) still happens, before the opening
    // that follows covers it.
    if (auto then = std::exchange(_afterHide, nullptr)) then();
}

// Switches the other contents off while the overlay is still hidden, so only the new content
// runs its show behaviour, then shows the overlay.
void GameBoard::Open(engine::Handle<engine::SceneObject>& content) {
    CutHideShort();
    Reset();
    if (content) content->SetActive(true);
    ShowPage();
}

void GameBoard::SetTimeOut() {
    Open(Continue);
    Context::ShowCurrentNative();
}

void GameBoard::SetGameover() {
    SoundController::Play(&SoundController::GameoverSound);
    if (Continue) Continue->SetActive(false);
    Open(Gameover);
    ShowResult();
    CountOccasionThen(&GameBoard::ShowAdGameOver);
}

void GameBoard::CountOccasionThen(void (GameBoard::*showAd)()) {
    ++Context::countShowInter;
    if (!Context::CheckCanShowInter()) {
        Context::ShowCurrentNative();
        return;
    }
    // On the board, so a board switched off before the delay drops the interstitial.
    engine::Handle<GameBoard> self = this;
    StartCoroutine(Context::IECallback(DataManager::DelayAd(), [self, showAd] {
        if (self) ((*self).*showAd)();
    }));
}

void GameBoard::ShowAdGameOver() {
    GameServicesManager::ShowFull([] {
        Context::countShowInter = 0;
        Context::ShowCurrentNative();
    });
}

void GameBoard::ShowAdComplete() {
    Context::countShowInter = 0;
    GameServicesManager::ShowFull([] { Context::ShowCurrentNative(); });
}

bool GameBoard::OpenPause() {
    // In the frame a content opens (the level complete, the revive offer, the game over, a
    // gift or the tutorial) the pause button can still take a tap. The content stays: pausing
    // over it would switch it off, and Continue would then resume a level that is already over.
    // While the overlay slides away, the pause is what the player asks for.
    if (IsOpen() && !GetEngine().Tweens().IsRunning(_slide)) return false;
    CutHideShort();
    Reset();
    // No tile is visible while paused.
    if (ManagerController::Ins && ManagerController::Ins->Contain)
        ManagerController::Ins->Contain->SetActive(false);
    if (Pause) Pause->SetActive(true);
    ShowPage();
    return true;
}

void GameBoard::SetAppPause() {
    (void)OpenPause();
}

void GameBoard::SetPause() {
    if (!OpenPause()) return;
    ++Context::countShowInter;
    if (Context::CheckCanShowInter()) {
        Context::countShowInter = 0;
        engine::Engine& e = GetEngine();
        GameServicesManager::ShowFull([&e] { AdController::Instance(e).ShowBanner(); });
    }
}

void GameBoard::SetComplete() {
    SoundController::Play(&SoundController::FinishSound);
    Open(Complete);
    ShowResult();
    CountOccasionThen(&GameBoard::ShowAdComplete);
}

void GameBoard::ShowGift() {
    SoundController::Play(&SoundController::FinishSound);
    Open(Gift);
}

void GameBoard::ShowTUT() {
    SoundController::Play(&SoundController::FinishSound);
    Open(Tut);
}

void GameBoard::ShowPage() {
    PagePase::ShowPage();
    if (!Popup) return;
    Popup->SetAnchoredPosition({0, kSlide});
    GetEngine().Tweens().AnchorPosY(*Popup, 0, 0.5f).SetEase(engine::Ease::OutBack);
}

void GameBoard::Hide(std::function<void()> callBack) {
    engine::TweenManager& tweens = GetEngine().Tweens();
    // One hide at a time: a second one while the panel slides away (a second button of the
    // leaving overlay) does nothing.
    if (tweens.IsRunning(_slide)) return;
    PagePase::HidePage();
    _leaving = true;
    _afterHide = std::move(callBack);
    if (!Popup) {
        FinishHide();
        return;
    }
    engine::Handle<GameBoard> self = this;
    _slide = tweens.AnchorPosY(*Popup, kSlide, 0.5f)
                 .SetEase(engine::Ease::InOutBack)
                 .SetUpdate(true)
                 .OnComplete([self] {
                     if (self) self->FinishHide();
                 })
                 .Id();
}

void GameBoard::FinishHide() {
    _slide = engine::kNoTween;
    Object().SetActive(false);
    if (auto then = std::exchange(_afterHide, nullptr)) then();
}

std::optional<int> GameBoard::LossScoreOnShow() const {
    if (!IsOpen() || _leaving || !Gameover || !Gameover->ActiveSelf()) return std::nullopt;
    return _resultScore;
}

bool GameBoard::IsOpen() const {
    return Object().ActiveSelf();
}

const char* GameBoard::ShownContent() const {
    if (!Object().ActiveSelf()) return "none";
    const std::pair<const engine::Handle<engine::SceneObject>*, const char*> contents[] = {
        {&Pause, "Pause"},       {&Gameover, "Gameover"}, {&Complete, "Complete"},
        {&Continue, "Continue"}, {&Gift, "Gift"},         {&Tut, "Tut"}};
    for (const auto& [content, name] : contents)
        if (*content && (*content)->ActiveSelf()) return name;
    return "none";
}

}  // namespace lumora
