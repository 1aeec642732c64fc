/*
 * Builds a button menu in code on start and sends each press to the ad controller or the game's
 * interstitial gate. One table of labels and functions drives both the layout and the listeners.
 * Visibility can be set before the canvas exists: the wish is kept in _wantShown and applied once
 * the canvas is built, after which the canvas's own active flag answers. The screen cover reads
 * the same answer through Shown.
 */
#include "ads/test_game_services.h"

#include <string>

#include "ads/admob_controller.h"
#include "ads/game_services_manager.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/text.h"

namespace lumora {
namespace {

constexpr float kCellWidth = 500;
constexpr float kCellHeight = 100;
constexpr float kSpacing = 10;

}  // namespace

// Looks first at the manager's controller, then at one on this object, and adds one only when both
// are missing. When there is a manager the result is stored back in it, so later calls find the
// same controller.
AdmobController& TestGameServices::Controller() {
    GameServicesManager* manager = GameServicesManager::Instance.Get();
    if (manager != nullptr && manager->Admob) return *manager->Admob;
    AdmobController* own = Object().GetComponent<AdmobController>();
    if (own == nullptr) own = &Object().AddComponent<AdmobController>();
    if (manager != nullptr) manager->Admob = own;
    return *own;
}

void TestGameServices::OnStart() {
    engine::Engine& e = GetEngine();
    engine::SceneObject& canvas = e.CreateObject("CanvasTest");
    // Above the pages and popups: the menu is for the developer's hand.
    canvas.AddComponent<engine::Canvas>(engine::Vector2{600, 800}, 0.5f).SetSortOrder(1000);
    canvas.AddComponent<engine::RectTransform>();
    engine::SceneObject& grid = e.CreateObject("Grid", &canvas);
    auto& gridRect = grid.AddComponent<engine::RectTransform>();
    gridRect.SetAnchors({0, 0}, {1, 1});
    gridRect.SetSizeDelta({0, 0});
    // A dimmed sheet over the whole game takes the presses that miss the buttons.
    grid.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});

    struct Entry {
        const char* label;
        void (*run)(TestGameServices&);
    };
    const Entry entries[] = {
        {"Show Banner", [](TestGameServices& m) { m.Controller().ShowBanner(); }},
        {"Hide Banner", [](TestGameServices& m) { m.Controller().HideBanner(); }},
        {"Show Full", [](TestGameServices&) { GameServicesManager::ShowFull(nullptr); }},
        {"Show Video", [](TestGameServices& m) { m.Controller().ShowVideo(); }},
    };
    constexpr int kCount = sizeof(entries) / sizeof(entries[0]);
    // Cells of 500 by 100, 10 apart, the column centred in the canvas.
    const float top = (kCount * kCellHeight + (kCount - 1) * kSpacing) / 2 - kCellHeight / 2;
    engine::Handle<TestGameServices> self = this;
    for (int i = 0; i < kCount; ++i) {
        engine::SceneObject& cell = e.CreateObject(entries[i].label, &grid);
        auto& rect = cell.AddComponent<engine::RectTransform>();
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // With four entries top is (400 + 30) / 2 - 50 = 165, so the centres sit at 165, 55, -55
        // and -165, even about the middle.
        rect.SetAnchoredPosition({0, top - i * (kCellHeight + kSpacing)});
        rect.SetSizeDelta({kCellWidth, kCellHeight});
        cell.AddComponent<engine::Image>();
        // Copied out of the table because entries ends with OnStart, while the listener lives on.
        auto run = entries[i].run;
        cell.AddComponent<engine::Button>().AddListener([self, run] {
            if (self) run(*self);
        });
        engine::SceneObject& text = e.CreateObject("Text", &cell);
        auto& textRect = text.AddComponent<engine::RectTransform>();
        textRect.SetAnchors({0, 0}, {1, 1});
        textRect.SetSizeDelta({0, 0});
        auto& label = text.AddComponent<engine::Text>(entries[i].label, 40);
        label.SetColor({0, 0, 0, 1});
        label.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
        // The label fills its button, so it is kept out of raycasts to let presses reach the
        // button.
        label.SetRaycastTarget(false);
    }
    CanvasTest = &canvas;
    canvas.SetActive(_wantShown);
    _cover = e.Covers().Add(engine::ScreenCovers::Kind::InScene,
                            [self] { return self && self->Shown(); });
    (void)Controller();
}

void TestGameServices::OnDestroy() {
    _cover.Reset();
    // The canvas was created without a parent, so it is destroyed explicitly; the test covers
    // destruction before OnStart has built it.
    if (CanvasTest) GetEngine().Destroy(*CanvasTest);
}

bool TestGameServices::Shown() const {
    return CanvasTest ? CanvasTest->ActiveSelf() : _wantShown;
}

void TestGameServices::SetShown(bool shown) {
    _wantShown = shown;
    if (CanvasTest) CanvasTest->SetActive(shown);
}

}  // namespace lumora
