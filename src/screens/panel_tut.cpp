/*
 * Chooses between two tutorial panels once, at start, by the FakeGame setting (1 shows panelReal,
 * any other value panelFake), and lets the close button hide the board's overlay.
 */
#include "screens/panel_tut.h"

#include "engine/button.h"
#include "engine/scene_object.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "settings/data_manager.h"

namespace lumora {

void PanelTut::OnStart() {
    const bool real = DataManager::FakeGame() == 1;
    if (panelFake) panelFake->SetActive(!real);
    if (panelReal) panelReal->SetActive(real);
    engine::Handle<PanelTut> self = this;
    if (buttonClose)
        buttonClose->AddListener([self] {
            if (self) self->OnClickClose();
        });
}

void PanelTut::OnClickClose() {
    if (GameBoard* board = GamePage::Board()) board->Hide(nullptr);
}

}  // namespace lumora
