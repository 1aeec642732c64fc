#include "scene/game_scene.h"

#include <functional>
#include <string>

#include "engine/audio.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "play/manager_controller.h"
#include "presentation/templates.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/home_page.h"
#include "screens/page_manager.h"
#include "screens/panel_gift.h"
#include "screens/panel_tut.h"
#include "services/sound_controller.h"

namespace lumora {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

// A UI element: anchored at `anchor` of its parent, centred on `position`, `size` big.
SceneObject& Element(engine::Engine& e, const std::string& name, SceneObject& parent,
                     Vector2 anchor, Vector2 position, Vector2 size) {
    SceneObject& o = e.CreateObject(name, &parent);
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return o;
}

SceneObject& Panel(engine::Engine& e, const std::string& name, SceneObject& parent, Color color,
                   bool stretch = true) {
    SceneObject& o = e.CreateObject(name, &parent);
    auto& rect = o.AddComponent<engine::RectTransform>();
    if (stretch) {
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
    }
    o.AddComponent<engine::Image>().SetColor(color);
    return o;
}

engine::Text& Label(engine::Engine& e, const std::string& name, SceneObject& parent, Vector2 anchor,
                    Vector2 position, Vector2 size, const std::string& text, int fontSize) {
    SceneObject& o = Element(e, name, parent, anchor, position, size);
    auto& label = o.AddComponent<engine::Text>(text, fontSize);
    label.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    return label;
}

// A button whose object carries the handler's name and a caption.
engine::Button& MakeButton(engine::Engine& e, const std::string& name, SceneObject& parent,
                           Vector2 anchor, Vector2 position, Vector2 size,
                           const std::string& caption, std::function<void()> onClick,
                           Color color = {0.98f, 0.62f, 0.18f, 1}) {
    SceneObject& o = Element(e, name, parent, anchor, position, size);
    o.AddComponent<engine::Image>().SetColor(color);
    auto& button = o.AddComponent<engine::Button>();
    if (onClick) button.AddListener(std::move(onClick));
    Label(e, name + "Caption", o, {0.5f, 0.5f}, {0, 0}, size, caption, 44);
    return button;
}

// Calls a handler of the game controller, whichever instance is live when clicked.
std::function<void()> Handler(void (ManagerController::*handler)()) {
    return [handler] {
        if (ManagerController::Ins) ((*ManagerController::Ins).*handler)();
    };
}

std::shared_ptr<const engine::AudioClip> Clip(engine::Engine& e, const char* name) {
    return e.GetResources().LoadClip(std::string("sound/") + name);
}

void BuildSound(engine::Engine& e) {
    SceneObject& o = e.CreateObject("SoundController", nullptr, false);
    auto& sound = o.AddComponent<SoundController>();
    sound.ClickSound = Clip(e, "click");
    sound.GoodSound = Clip(e, "good");
    sound.BadSound = Clip(e, "bad");
    sound.FinishSound = Clip(e, "finish");
    sound.GameoverSound = Clip(e, "gameover");
    sound.RandomSound = Clip(e, "shuffle");
    for (const auto& clip : e.GetResources().LoadAllClips("sound"))
        if (clip->name.rfind("bird", 0) == 0) sound.BirdSoundsClip.push_back(clip);
    SceneObject& music = e.CreateObject("BgSound", &o);
    auto& source = music.AddComponent<engine::AudioSource>(Clip(e, "music"), false);
    source.SetLoop(true);
    sound.BgSound = &source;
    o.SetActive(true);
}

ManagerController& BuildController(engine::Engine& e) {
    SceneObject& o = e.CreateObject("ManagerController", nullptr, false);
    auto& mc = o.AddComponent<ManagerController>();
    mc.Contain = &e.CreateObject("Contain");
    mc.ItemTemplate = MakeItemTemplate(e.GetResources().LoadSprite("ui/tile"));
    mc.CharacterTemplate = MakeFlyingTemplate();
    mc.BreakEffect = MakeBreakEffectTemplate();
    mc.LightTemplate = MakeLightningTemplate();
    // The monster set is the scene's own; the other set is read from "character/item" when
    // the controller starts.
    mc.SpriteCharaterMonster =
        ManagerController::ReadArtFolder(e.GetResources(), "character/monster");
    // Per-frame handling starts off: the play, continue and resume handlers switch it on.
    mc.SetEnabled(false);
    return mc;
}

void BuildGameBoard(engine::Engine& e, SceneObject& page, GamePage& gamePage) {
    SceneObject& overlay = Panel(e, "GameBoard", page, {0, 0, 0, 0.55f});
    overlay.AddComponent<engine::CanvasGroup>();
    SceneObject& popup = Element(e, "Popup", overlay, {0.5f, 0.5f}, {0, 0}, {860, 900});
    popup.AddComponent<engine::Image>().SetColor({0.16f, 0.2f, 0.36f, 0.96f});

    auto content = [&](const char* name, const char* title) -> SceneObject& {
        SceneObject& c = Element(e, name, popup, {0.5f, 0.5f}, {0, 0}, {860, 900});
        Label(e, std::string(name) + "Title", c, {0.5f, 1}, {0, -130}, {800, 120}, title, 72);
        c.SetActive(false);
        return c;
    };
    SceneObject& pause = content("Pause", "Paused");
    MakeButton(e, "ButtonContinue", pause, {0.5f, 0.5f}, {0, 40}, {520, 130}, "Continue",
               Handler(&ManagerController::ButtonContinue));
    MakeButton(e, "ButtonHomeClick", pause, {0.5f, 0.5f}, {0, -140}, {520, 130}, "Home",
               Handler(&ManagerController::ButtonHomeClick));
    SceneObject& gameover = content("Gameover", "Game over");
    MakeButton(e, "ButtonReplayClick", gameover, {0.5f, 0.5f}, {0, 40}, {520, 130}, "Play again",
               Handler(&ManagerController::ButtonReplayClick));
    MakeButton(e, "ButtonHomeCompleteClick", gameover, {0.5f, 0.5f}, {0, -140}, {520, 130}, "Home",
               Handler(&ManagerController::ButtonHomeCompleteClick));
    SceneObject& complete = content("Complete", "Level complete!");
    MakeButton(e, "ButtonNextClick", complete, {0.5f, 0.5f}, {0, 40}, {520, 130}, "Next level",
               Handler(&ManagerController::ButtonNextClick));
    MakeButton(e, "ButtonHomeCompleteClick", complete, {0.5f, 0.5f}, {0, -140}, {520, 130}, "Home",
               Handler(&ManagerController::ButtonHomeCompleteClick));
    SceneObject& revive = content("Continue", "Time's up!");
    MakeButton(e, "ButtonReviveAd", revive, {0.5f, 0.5f}, {0, 40}, {520, 130}, "More time",
               Handler(&ManagerController::ButtonReviveAd));
    MakeButton(e, "ButtonNoRevive", revive, {0.5f, 0.5f}, {0, -140}, {520, 130}, "No thanks",
               Handler(&ManagerController::ButtonNoRevive));
    SceneObject& gift = content("Gift", "A gift for you");
    {
        auto& panel = gift.AddComponent<PanelGift>();
        panel.objectGift =
            &Label(e, "objectGift", gift, {0.5f, 0.5f}, {0, 120}, {600, 200}, "?", 150).Object();
        panel.objectSearch =
            &Label(e, "objectSearch", gift, {0.5f, 0.5f}, {0, 120}, {600, 200}, "+1 hint", 90)
                 .Object();
        panel.objectSwap =
            &Label(e, "objectSwap", gift, {0.5f, 0.5f}, {0, 120}, {600, 200}, "+1 shuffle", 90)
                 .Object();
        panel.buttonAd = &MakeButton(e, "buttonAd", gift, {0.5f, 0.5f}, {0, -100}, {560, 130},
                                     "Open it", nullptr);
        panel.buttonClaim = &MakeButton(e, "buttonClaim", gift, {0.5f, 0.5f}, {0, -100}, {560, 130},
                                        "Claim", nullptr);
        panel.buttonClose = &MakeButton(e, "buttonClose", gift, {0.5f, 0.5f}, {0, -270}, {400, 110},
                                        "Close", nullptr, {0.45f, 0.5f, 0.62f, 1});
    }
    SceneObject& tut = content("Tut", "How to play");
    {
        auto& panel = tut.AddComponent<PanelTut>();
        const char* rules =
            "Tap two equal tiles. They break away when a line with at most two "
            "turns joins them through empty cells.";
        panel.panelReal =
            &Label(e, "panelReal", tut, {0.5f, 0.5f}, {0, 80}, {780, 320}, rules, 40).Object();
        panel.panelFake =
            &Label(e, "panelFake", tut, {0.5f, 0.5f}, {0, 80}, {780, 320},
                   std::string(rules) + " Clear the board before the time runs out.", 40)
                 .Object();
        panel.buttonClose = &MakeButton(e, "buttonClose", tut, {0.5f, 0.5f}, {0, -200}, {520, 130},
                                        "Got it", nullptr);
    }

    auto& board = overlay.AddComponent<GameBoard>();
    board.Canvas = overlay.GetComponent<engine::CanvasGroup>();
    board.Popup = popup.GetComponent<engine::RectTransform>();
    board.Pause = &pause;
    board.Gameover = &gameover;
    board.Complete = &complete;
    board.Continue = &revive;
    board.Gift = &gift;
    board.Tut = &tut;
    board.Level = &Label(e, "Level", popup, {0.5f, 1}, {0, -40}, {600, 70}, "Level 1", 44);
    overlay.SetActive(false);
    gamePage.GameBoard = &board;
}

}  // namespace

ManagerController& BuildGameScene(engine::Engine& e) {
    SceneObject& cameraObject = e.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>(6.68f, true);
    BuildSound(e);
    ManagerController& mc = BuildController(e);

    SceneObject& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>(Vector2{1080, 1920}, 0.5f);
    canvas.AddComponent<engine::RectTransform>();

    // Home page.
    SceneObject& home = e.CreateObject("HomePage", &canvas, false);
    {
        auto& rect = home.AddComponent<engine::RectTransform>();
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        home.AddComponent<engine::Image>().SetColor({0.12f, 0.16f, 0.3f, 1});
        home.AddComponent<engine::CanvasGroup>();
        Label(e, "Title", home, {0.5f, 1}, {0, -420}, {900, 200}, "Lumora", 140);
        MakeButton(e, "ButtonHomePlayClick", home, {0.5f, 0.5f}, {0, 0}, {560, 150}, "Play",
                   Handler(&ManagerController::ButtonHomePlayClick));
        MakeButton(e, "ButtonHomeContinueClick", home, {0.5f, 0.5f}, {0, -200}, {560, 150},
                   "Continue", Handler(&ManagerController::ButtonHomeContinueClick));
    }
    auto& homePage = home.AddComponent<HomePage>();
    homePage.Canvas = home.GetComponent<engine::CanvasGroup>();
    homePage.Animation = &home.AddComponent<HomePageAnimation>();

    // Game page: the board is drawn in the world behind it, so only its bars are opaque.
    SceneObject& game = e.CreateObject("GamePage", &canvas, false);
    auto& gameRect = game.AddComponent<engine::RectTransform>();
    gameRect.SetAnchors({0, 0}, {1, 1});
    gameRect.SetSizeDelta({0, 0});
    game.AddComponent<engine::CanvasGroup>();
    SceneObject& topbar = Element(e, "Topbar", game, {0.5f, 1}, {0, 0}, {1080, 220});
    topbar.GetComponent<engine::RectTransform>()->SetPivot({0.5f, 1});
    topbar.AddComponent<engine::Image>().SetColor({0.12f, 0.16f, 0.3f, 0.92f});
    engine::Text& score = Label(e, "TxtScore", topbar, {0.3f, 0.5f}, {0, 20}, {300, 90}, "0", 60);
    engine::Text& high =
        Label(e, "TxtHighScore", topbar, {0.7f, 0.5f}, {0, 20}, {300, 90}, "0", 44);
    engine::Text& levelView =
        Label(e, "LevelView", topbar, {0.5f, 0.5f}, {0, 20}, {200, 90}, "l 1", 44);
    MakeButton(e, "ButtonPauseClick", topbar, {0, 0.5f}, {90, 20}, {120, 120}, "II",
               Handler(&ManagerController::ButtonPauseClick));
    SceneObject& timeBar = Element(e, "TimeProgess", topbar, {0.5f, 0}, {0, 30}, {960, 28});
    auto& timeImage = timeBar.AddComponent<engine::Image>();
    timeImage.SetColor({0.4f, 0.9f, 0.45f, 1});
    timeImage.SetFillMethod(engine::Image::FillMethod::Horizontal);
    timeImage.SetRaycastTarget(false);

    engine::Button& search =
        MakeButton(e, "ButtonSearchClick", game, {0.3f, 0}, {0, 130}, {280, 140}, "Hint",
                   Handler(&ManagerController::ButtonSearchClick));
    engine::Button& swap = MakeButton(e, "ButtonSwapClick", game, {0.7f, 0}, {0, 130}, {280, 140},
                                      "Shuffle", Handler(&ManagerController::ButtonSwapClick));
    engine::Text& searchView =
        Label(e, "SearchView", search.Object(), {1, 1}, {-20, -20}, {70, 70}, "0", 40);
    engine::Text& randomView =
        Label(e, "RandomeView", swap.Object(), {1, 1}, {-20, -20}, {70, 70}, "0", 40);
    SceneObject& searchVideo =
        Element(e, "IconVideoSearchView", search.Object(), {1, 1}, {-20, -20}, {70, 70});
    searchVideo.AddComponent<engine::Text>("+", 40);
    SceneObject& randomVideo =
        Element(e, "IconVideoRandomView", swap.Object(), {1, 1}, {-20, -20}, {70, 70});
    randomVideo.AddComponent<engine::Text>("+", 40);

    auto& gamePage = game.AddComponent<GamePage>();
    gamePage.Canvas = game.GetComponent<engine::CanvasGroup>();
    gamePage.Topbar = topbar.GetComponent<engine::RectTransform>();
    gamePage.TxtScore = &score;
    gamePage.TxtHighScore = &high;
    BuildGameBoard(e, game, gamePage);

    SceneObject& manager = e.CreateObject("PageManager");
    auto& pages = manager.AddComponent<PageManager>();
    pages.HomePage = &homePage;
    pages.GamePage = &gamePage;

    mc.LevelView = &levelView;
    mc.TimeProgess = &timeImage;
    mc.SearchView = &searchView;
    mc.RandomeView = &randomView;
    mc.IconVideoSearchView = &searchVideo;
    mc.IconVideoRandomView = &randomVideo;
    // The controller starts once everything it reaches for exists.
    mc.Object().SetActive(true);
    home.SetActive(true);
    return mc;
}

}  // namespace lumora
