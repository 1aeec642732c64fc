/*
 * Takes a snapshot of the running game as ordered JSON. Part of it comes from the session's engine
 * and controller, part from static page, popup and score state, so the session passed in must be
 * the live one. Each top-level key is written on every call; what is absent shows as null, "none"
 * or 0 instead of a missing key.
 */
#include "scene/game_state.h"

#include <utility>

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "play/manager_controller.h"
#include "scene/game_session.h"
#include "screens/base_popup.h"
#include "screens/confirm_popup.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/home_page.h"
#include "screens/page_manager.h"

namespace lumora {
namespace {

using json = nlohmann::ordered_json;

// The popup on screen: its title, message and the names of the buttons it shows; null when none.
json PopupJson() {
    if (!BasePopup::AnyShown()) return nullptr;
    const BasePopup& top = *BasePopup::CurrentPopup();
    // Title and message are read from a ConfirmPopup only; another kind of popup reports both as
    // empty strings.
    const auto* confirm = dynamic_cast<const ConfirmPopup*>(&top);
    auto text = [](const engine::Handle<engine::Text>& t) { return t ? t->GetText() : ""; };
    json buttons = json::array();
    // The order is fixed: yes, no, close. A button counts only when its handle is set and its
    // object is active along with its parents.
    for (const auto* b : {&top.buttonYes, &top.buttonNo, &top.buttonClose})
        if (*b && (*b)->Object().ActiveInHierarchy()) buttons.push_back((*b)->Object().Name());
    // The JSON library turns a braced list of string-keyed pairs into an object, not an array.
    return {{"title", confirm ? text(confirm->textTitle) : ""},
            {"message", confirm ? text(confirm->textMessage) : ""},
            {"buttons", std::move(buttons)}};
}

// A cell as [row, column], or null when the handle is empty.
json CellJson(const engine::Handle<Item>& tile) {
    if (!tile) return nullptr;
    return json::array({tile->P.Row, tile->P.Col});
}

}  // namespace

json GameStateJson(GameSession& session) {
    engine::Engine& e = session.GetEngine();
    ManagerController& mc = session.Controller();
    json s = json::object();
    const PagePase* page = PageManager::Instance ? PageManager::Instance->CurrentPage() : nullptr;
    // There is no third page name: a current page that is not the home page is reported as "game".
    s["page"] = page == nullptr                                                         ? "none"
                : page == static_cast<PagePase*>(PageManager::Instance->HomePage.Get()) ? "home"
                                                                                        : "game";
    s["overlay"] = GamePage::Instance && GamePage::Instance->GameBoard
                       ? GamePage::Instance->GameBoard->ShownContent()
                       : "none";
    s["popup"] = PopupJson();
    s["popups"] = BasePopup::StackPopup.size();
    s["level"] = mc.Level();
    s["score"] = ManagerController::Score();
    s["highScore"] = ManagerController::HighScore;
    s["curTime"] = mc.CurTime();
    s["maxTime"] = mc.MaxTime();
    s["numSearch"] = mc.NumSearch();
    s["numRandom"] = mc.NumRandom();
    s["numItem"] = mc.NumItem;
    s["isPlaying"] = mc.IsPlaying();
    s["isPlay"] = mc.IsPlay;
    s["rows"] = mc.Items.Rows();
    s["cols"] = mc.Items.Cols();
    // Row by row from index 0, with -1 for an empty cell: a tile of `Loai` 2 beside a gap gives
    // [2, -1].
    json board = json::array();
    for (int r = 0; r < mc.Items.Rows(); ++r) {
        json row = json::array();
        for (int c = 0; c < mc.Items.Cols(); ++c)
            row.push_back(mc.Items(r, c) ? mc.Items(r, c)->Loai : -1);
        board.push_back(std::move(row));
    }
    s["board"] = std::move(board);
    s["selected"] = CellJson(mc.SelectedItem1);
    // Both tiles must still exist and the suggestion must be on; a leftover handle alone is not
    // reported as a hint.
    s["hint"] = mc.Hint1 && mc.Hint2 && mc.IsSuggestion
                    ? json::array({CellJson(mc.Hint1), CellJson(mc.Hint2)})
                    : json(nullptr);
    s["cameraSize"] = e.MainCamera() ? e.MainCamera()->OrthographicSize() : 0.0f;
    return s;
}

}  // namespace lumora
