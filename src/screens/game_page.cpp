#include "screens/game_page.h"

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/statics.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "play/manager_controller.h"
#include "screens/game_board.h"

namespace lumora {
namespace {
const engine::Statics::Registrar kRegistrar{&GamePage::ResetStatics};
}  // namespace

void GamePage::ResetStatics() {
    Instance.Reset();
}

lumora::GameBoard* GamePage::Board() {
    return Instance ? Instance->GameBoard.Get() : nullptr;
}

void GamePage::OnCreate() {
    Instance = this;
    // The first write only fills in the current value, so it does not pulse.
    RefreshScore(false);
    RefreshHighScore();
    engine::Handle<lumora::GamePage> self = this;
    _scoreSub = ManagerController::OnScoreChanged.Subscribe([self] {
        if (self) self->RefreshScore(true);
    });
    _highScoreSub = ManagerController::OnHighScoreChanged.Subscribe([self] {
        if (self) self->RefreshHighScore();
    });
}

void GamePage::OnDestroy() {
    ManagerController::OnScoreChanged.Unsubscribe(_scoreSub);
    ManagerController::OnHighScoreChanged.Unsubscribe(_highScoreSub);
}

void GamePage::RefreshScore(bool pulse) {
    if (!TxtScore) return;
    // Beside the game-over panel the bar shows the score the panel shows, not the 0 the loss
    // starts the next game with; the bar follows again once the panel leaves.
    if (const lumora::GameBoard* board = GameBoard.Get(); board && board->LossScoreOnShow()) {
        TxtScore->SetText(std::to_string(*board->LossScoreOnShow()));
        return;
    }
    TxtScore->SetText(std::to_string(ManagerController::Score()));
    if (!pulse) return;
    // A 0.4 s pulse on every change, also when the score drops to 0.
    engine::Transform& t = TxtScore->GetTransform();
    t.SetLocalScale({1, 1, 1});
    GetEngine().Tweens().Scale(t, {1.1f, 1.1f, 1.1f}, 0.2f).SetLoops(2, engine::LoopType::Yoyo);
}

void GamePage::RefreshHighScore() {
    if (TxtHighScore) TxtHighScore->SetText(std::to_string(ManagerController::HighScore));
}

void GamePage::ShowPage() {
    // A top-bar exit still running would hide the page when it ends.
    if (Topbar) GetEngine().Tweens().KillTweens(Topbar.Get());
    // A continued level may bring no score change of its own after the game-over panel held
    // the bar's number.
    RefreshScore(false);
    PagePase::ShowPage();
    if (!Topbar) return;
    const float height = Topbar->SizeDelta().y;
    Topbar->SetAnchoredPosition({0, height});
    GetEngine().Tweens().AnchorPosY(*Topbar, 0, 0.3f);
}

void GamePage::HidePage() {
    if (!Topbar) {
        PagePase::HidePage();
        return;
    }
    // The base hide waits for the 0.3 s slide, so input is switched off now to keep the leaving
    // page from taking taps.
    TakeInput(false);
    GetEngine().Tweens().KillTweens(Topbar.Get());
    engine::Handle<lumora::GamePage> self = this;
    GetEngine().Tweens().AnchorPosY(*Topbar, Topbar->SizeDelta().y, 0.3f).OnComplete([self] {
        // The qualified call reaches the base version; a plain HidePage would come back to this
        // override and start the slide again.
        if (self) self->PagePase::HidePage();
    });
}

}  // namespace lumora
