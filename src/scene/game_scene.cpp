#include "scene/game_scene.h"

#include <functional>
#include <string>

#include "ads/ad_controller.h"
#include "ads/game_services_manager.h"
#include "ads/popup_native.h"
#include "board/board_layout.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/raw_image.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "play/level_index.h"
#include "play/manager_controller.h"
#include "presentation/templates.h"
#include "promotion/app_promotion_controller.h"
#include "promotion/get_app_promotion.h"
#include "promotion/load_app_controller.h"
#include "promotion/panel_promotion.h"
#include "scene/button_handlers.h"
#include "scene/config_check.h"
#include "screens/confirm_popup.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/home_page.h"
#include "screens/idle_bob.h"
#include "screens/page_manager.h"
#include "screens/panel_daily_gift.h"
#include "screens/panel_gift.h"
#include "screens/panel_tut.h"
#include "screens/popup_notices.h"
#include "screens/ui_components.h"
#include "services/android_share.h"
#include "services/message_manager.h"
#include "services/music_manager.h"
#include "services/notification_controller.h"
#include "services/play_sound_on_appear.h"
#include "services/play_sound_on_click.h"
#include "services/sound_controller.h"
#include "services/sound_manager.h"
#include "settings/remote_config_controller.h"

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

std::shared_ptr<const engine::Sprite> Art(engine::Engine& e, const char* path) {
    return e.GetResources().LoadSprite(path);
}

std::shared_ptr<const engine::AudioClip> Clip(engine::Engine& e, const char* name) {
    return e.GetResources().LoadClip(std::string("sound/") + name);
}

// Every button shades while pressed and ticks when clicked, through the sound-effect player.
engine::Button& WithFeedback(engine::Engine& e, engine::Button& button) {
    button.Object().AddComponent<PlaySoundOnClick>().soundClip = Clip(e, "click");
    button.Object().AddComponent<PressedLook>();
    return button;
}

constexpr Color kPrimary{0.98f, 0.62f, 0.18f, 1};
constexpr Color kSecondary{0.42f, 0.5f, 0.72f, 1};

// A pill-shaped button whose object carries the handler's name, with a caption.
engine::Button& MakeButton(engine::Engine& e, const std::string& name, SceneObject& parent,
                           Vector2 anchor, Vector2 position, Vector2 size,
                           const std::string& caption, std::function<void()> onClick,
                           Color color = kPrimary) {
    SceneObject& o = Element(e, name, parent, anchor, position, size);
    auto& image = o.AddComponent<engine::Image>(Art(e, "ui/button"));
    image.SetColor(color);
    auto& button = o.AddComponent<engine::Button>();
    if (onClick) button.AddListener(std::move(onClick));
    Label(e, name + "Caption", o, {0.5f, 0.5f}, {0, 0}, size, caption, 46);
    return WithFeedback(e, button);
}

// A button drawn as its icon alone. Without the icon art (the stand-in assets) it falls back
// to a small pill with `fallback` written on it.
engine::Button& IconButton(engine::Engine& e, const std::string& name, SceneObject& parent,
                           Vector2 anchor, Vector2 position, float size, const char* icon,
                           const char* fallback, std::function<void()> onClick) {
    auto sprite = Art(e, icon);
    if (!sprite)
        return MakeButton(e, name, parent, anchor, position, {size, size}, fallback,
                          std::move(onClick));
    SceneObject& o = Element(e, name, parent, anchor, position, {size, size});
    o.AddComponent<engine::Image>(std::move(sprite));
    auto& button = o.AddComponent<engine::Button>();
    if (onClick) button.AddListener(std::move(onClick));
    return WithFeedback(e, button);
}

// Calls a handler of the game controller, whichever instance is live when clicked.
std::function<void()> Handler(const ButtonHandler& h) {
    return [handler = h.handler] {
        if (ManagerController::Ins) ((*ManagerController::Ins).*handler)();
    };
}

// A button named after the controller handler it calls.
engine::Button& MakeButton(engine::Engine& e, const ButtonHandler& h, SceneObject& parent,
                           Vector2 anchor, Vector2 position, Vector2 size,
                           const std::string& caption, Color color = kPrimary) {
    return MakeButton(e, std::string(h.name), parent, anchor, position, size, caption, Handler(h),
                      color);
}

engine::Button& IconButton(engine::Engine& e, const ButtonHandler& h, SceneObject& parent,
                           Vector2 anchor, Vector2 position, float size, const char* icon,
                           const char* fallback) {
    return IconButton(e, std::string(h.name), parent, anchor, position, size, icon, fallback,
                      Handler(h));
}

// Calls the sound controller's toggle, whichever instance is live when clicked.
void ToggleSound() {
    if (SoundController::Ins) SoundController::Ins->ButtonSoundClick();
}

// A long-lived player on an object of its own that carries its audio source.
template <class Player>
void BuildPlayer(engine::Engine& e) {
    SceneObject& o = e.CreateObject(Player::kSingletonName);
    o.AddComponent<engine::AudioSource>();
    o.AddComponent<Player>();
}

void BuildSound(engine::Engine& e) {
    // The button and panel sounds and the music player, muted when the sound setting is off.
    BuildPlayer<SoundManager>(e);
    BuildPlayer<MusicManager>(e);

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
    // The background music starts with the scene and loops.
    auto& source = music.AddComponent<engine::AudioSource>(Clip(e, "music"), false);
    source.SetLoop(true);
    source.SetVolume(0.7f);
    sound.BgSound = &source;
    sound.ImgSoundOn = Art(e, "ui/icon_sound_on");
    sound.ImgSoundOff = Art(e, "ui/icon_sound_off");
    sound.ImgOn = sound.ImgSoundOn;
    sound.ImgOff = sound.ImgSoundOff;
    o.SetActive(true);
    if (sound.OnSound) source.Play();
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

// The remote configuration's applier, with its two hand-offs: the tile-art choice goes to the
// game controller, the promoted apps' text to the catalogue.
void BuildRemoteConfig(engine::Engine& e) {
    SceneObject& o = e.CreateObject("RemoteConfigController");
    auto& remote = o.AddComponent<RemoteConfigController>();
    remote.ChooseTileArt = [] {
        if (ManagerController::Ins) ManagerController::Ins->InitAllSprite();
    };
    remote.ConvertDataToAppData = [&e](const std::string& text) {
        GetAppPromotion::Instance(e).ConvertDataToAppData(text);
    };
    remote.Facts = GameConfigFacts();
}

// The popup body's height without a native ad.
constexpr float kPopupHeight = 900;
// The native-ad area's size, and the margin the body keeps under it.
constexpr Vector2 kNativeAreaSize{800, 440};
constexpr float kNativeAreaMargin = 30;

// A native-ad area under `content`, `top` below the body's top edge (under the content's last
// button), revealed when the popup body grows to hold it, and the popup component that switches
// it. Built hidden.
void AddNativeArea(engine::Engine& e, SceneObject& content, engine::RectTransform& body,
                   float top) {
    SceneObject& area = Element(e, "panelAd", content, {0.5f, 1}, {0, -top - kNativeAreaSize.y / 2},
                                kNativeAreaSize);
    area.AddComponent<engine::Image>().SetColor({0.93f, 0.94f, 0.97f, 1});
    auto raw = [&](const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
        SceneObject& o = Element(e, name, area, anchor, position, size);
        return &o.AddComponent<engine::RawImage>();
    };
    auto text = [&](const char* name, Vector2 position, Vector2 size, int fontSize) {
        engine::Text& t = Label(e, name, area, {0, 1}, position, size, "", fontSize);
        t.SetColor({0.1f, 0.1f, 0.15f, 1});
        return &t;
    };
    auto& panel = area.AddComponent<PanelNativeAd>();
    panel.adIcon = raw("adIcon", {0, 1}, {80, -80}, {120, 120});
    panel.adChoices = raw("adChoices", {1, 1}, {-25, -25}, {40, 40});
    // A headline may take two lines; the advertiser sits under both.
    panel.adHeadline = text("adHeadline", {450, -68}, {560, 96}, 34);
    panel.adAdvertiser = text("adAdvertiser", {450, -140}, {560, 44}, 28);
    // The picture on the left of the bottom row and the call to action beside it, so the
    // button covers none of the picture.
    panel.image = raw("image", {0, 0}, {280, 150}, {520, 240});
    SceneObject& action = Element(e, "adCallToAction", area, {1, 0}, {-130, 150}, {200, 80});
    action.AddComponent<engine::Image>(Art(e, "ui/button")).SetColor(kPrimary);
    panel.adCallToAction =
        &Label(e, "adCallToActionText", action, {0.5f, 0.5f}, {0, 0}, {200, 80}, "", 32);
    area.SetActive(false);

    auto& popup = content.AddComponent<PopupNative>();
    popup.rectTranform = &body;
    popup.heightNormal = kPopupHeight;
    popup.heightNative = top + kNativeAreaSize.y + kNativeAreaMargin;
    popup.panelAd = &area;
    popup.panelNative = &panel;
}

void BuildGameBoard(engine::Engine& e, SceneObject& page, GamePage& gamePage) {
    SceneObject& overlay = Panel(e, "GameBoard", page, {0, 0, 0, 0.55f});
    overlay.AddComponent<engine::CanvasGroup>();
    SceneObject& popup = Element(e, "Popup", overlay, {0.5f, 0.5f}, {0, 0}, {860, kPopupHeight});
    popup.AddComponent<engine::Image>(Art(e, "ui/panel")).SetColor({0.2f, 0.24f, 0.44f, 0.97f});

    auto content = [&](const char* name, const char* title) -> SceneObject& {
        // Held to the top of the body, so a body grown for a native ad grows below the content.
        SceneObject& c = Element(e, name, popup, {0.5f, 1}, {0, -450}, {860, 900});
        Label(e, std::string(name) + "Title", c, {0.5f, 1}, {0, -140}, {800, 100}, title, 72);
        c.SetActive(false);
        return c;
    };
    SceneObject& pause = content("Pause", "Paused");
    // The other contents play the sound controller's effects as they open; the revive offer
    // opens silently.
    pause.AddComponent<PlaySoundOnAppear>().soundClip = Clip(e, "popup");
    MakeButton(e, ButtonHandlerNamed("ButtonContinue"), pause, {0.5f, 0.5f}, {0, 40}, {520, 130},
               "Continue");
    MakeButton(e, ButtonHandlerNamed("ButtonHomeClick"), pause, {0.5f, 0.5f}, {0, -140}, {520, 130},
               "Home", kSecondary);
    // Game over and level complete keep their buttons lower, under the result.
    SceneObject& gameover = content("Gameover", "Game over");
    MakeButton(e, ButtonHandlerNamed("ButtonReplayClick"), gameover, {0.5f, 0.5f}, {0, -50},
               {520, 130}, "Play again");
    MakeButton(e, ButtonHandlerNamed("ButtonHomeCompleteClick"), gameover, {0.5f, 0.5f}, {0, -230},
               {520, 130}, "Home", kSecondary);
    SceneObject& complete = content("Complete", "Level complete!");
    MakeButton(e, ButtonHandlerNamed("ButtonNextClick"), complete, {0.5f, 0.5f}, {0, -50},
               {520, 130}, "Next level");
    MakeButton(e, ButtonHandlerNamed("ButtonHomeCompleteClick"), complete, {0.5f, 0.5f}, {0, -230},
               {520, 130}, "Home", kSecondary);
    SceneObject& revive = content("Continue", "Time's up!");
    MakeButton(e, ButtonHandlerNamed("ButtonReviveAd"), revive, {0.5f, 0.5f}, {0, 40}, {520, 130},
               "More time");
    MakeButton(e, ButtonHandlerNamed("ButtonNoRevive"), revive, {0.5f, 0.5f}, {0, -140}, {520, 130},
               "No thanks", kSecondary);
    // The revive offer, game over and level complete carry a native ad below their buttons
    // (which end 655 and 745 units under the body's top).
    auto& body = *popup.GetComponent<engine::RectTransform>();
    AddNativeArea(e, revive, body, 700);
    for (SceneObject* withAd : {&gameover, &complete}) AddNativeArea(e, *withAd, body, 790);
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
        const std::string rules =
            "Tap two equal tiles. They break away when a line with at most two turns joins "
            "them through empty cells.";
        // Each art set has its picture of the rule, drawn with its own characters: joined with
        // one turn, with two, and a pair no such line can join.
        auto picture = [&](const char* name, const char* art, const std::string& text) {
            SceneObject& o = Element(e, name, tut, {0.5f, 0.5f}, {0, 0}, {860, 900});
            Label(e, std::string(name) + "Rules", o, {0.5f, 0.5f}, {0, -85}, {780, 160}, text, 36);
            if (auto sprite = Art(e, art)) {
                SceneObject& p = Element(e, std::string(name) + "Picture", o, {0.5f, 0.5f},
                                         {0, 150}, {820, 820.0f * 324 / 1320});
                p.AddComponent<engine::Image>(std::move(sprite)).SetRaycastTarget(false);
                const char* captions[] = {"1 turn", "2 turns", "no line"};
                for (int i = 0; i < 3; ++i)
                    Label(e, std::string(name) + "Caption" + std::to_string(i), o, {0.5f, 0.5f},
                          {-276.0f + 276.0f * static_cast<float>(i), 25}, {260, 50},
                          std::string("<color=#9FB4E8>") + captions[i] + "</color>", 34);
            }
            return &o;
        };
        panel.panelReal = picture("panelReal", "ui/tut_real", rules);
        panel.panelFake = picture("panelFake", "ui/tut_fake",
                                  rules + " Clear the board before the time runs out.");
        panel.buttonClose = &MakeButton(e, "buttonClose", tut, {0.5f, 0.5f}, {0, -260}, {520, 130},
                                        "Got it", nullptr);
    }

    auto& board = overlay.AddComponent<GameBoard>();
    board.Canvas = overlay.GetComponent<engine::CanvasGroup>();
    board.Popup = popup.GetComponent<engine::RectTransform>();
    board.PopupHeight = kPopupHeight;
    board.Pause = &pause;
    board.Gameover = &gameover;
    board.Complete = &complete;
    board.Continue = &revive;
    board.Gift = &gift;
    board.Tut = &tut;
    board.Level = &Label(e, "Level", popup, {0.5f, 1}, {0, -50}, {600, 70}, LevelCaption(0), 54);
    // The result between the title and the buttons: two columns, a caption over a big number.
    // Held to the body's top like the contents, so a body grown for a native ad leaves it there.
    SceneObject& result = Element(e, "Result", popup, {0.5f, 1}, {0, -285}, {760, 170});
    auto column = [&](const char* name, const char* caption, float x) -> engine::Text& {
        Label(e, std::string(name) + "Caption", result, {0.5f, 0.5f}, {x, 55}, {340, 50},
              std::string("<color=#9FB4E8>") + caption + "</color>", 36);
        return Label(e, name, result, {0.5f, 0.5f}, {x, -20}, {340, 100}, "0", 84);
    };
    board.ResultScore = &column("ResultScore", "SCORE", -190);
    board.ResultBest = &column("ResultBest", "BEST", 190);
    board.Result = &result;
    result.SetActive(false);
    overlay.SetActive(false);
    gamePage.GameBoard = &board;
}

// The confirm popup's template: a canvas of its own above the pages (the clone has no parent),
// a dark backdrop that takes the taps meant for what lies beneath, and the panel with the title,
// the message, yes and no side by side and a close button in its corner. Built switched off.
SceneObject& BuildConfirmPopup(engine::Engine& e) {
    SceneObject& root = e.CreateObject("ConfirmPopup", nullptr, false);
    root.AddComponent<engine::Canvas>(Vector2{1080, 1920}, 0.5f).SetSortOrder(100);
    root.AddComponent<engine::RectTransform>();
    auto& group = root.AddComponent<engine::CanvasGroup>();
    root.AddComponent<PlaySoundOnAppear>().soundClip = Clip(e, "popup");
    Panel(e, "Backdrop", root, {0, 0, 0, 0.6f});
    SceneObject& panel = Element(e, "mainPanel", root, {0.5f, 0.5f}, {0, 0}, {900, 660});
    panel.AddComponent<engine::Image>(Art(e, "ui/panel")).SetColor({0.2f, 0.24f, 0.44f, 0.98f});
    engine::Text& title = Label(e, "textTitle", panel, {0.5f, 1}, {0, -95}, {800, 110}, "", 66);
    engine::Text& message =
        Label(e, "textMessage", panel, {0.5f, 0.5f}, {0, 45}, {780, 250}, "", 44);
    engine::Button& yes =
        MakeButton(e, "buttonYes", panel, {0.5f, 0}, {0, 125}, {340, 130}, "Yes", nullptr);
    engine::Button& no = MakeButton(e, "buttonNo", panel, {0.5f, 0}, {190, 125}, {340, 130}, "No",
                                    nullptr, kSecondary);
    engine::Button& close = MakeButton(e, "buttonClose", panel, {1, 1}, {-60, -60}, {100, 100}, "X",
                                       nullptr, {0.85f, 0.3f, 0.35f, 1});

    auto& popup = root.AddComponent<ConfirmPopup>();
    popup.mainPanel = &panel;
    popup.buttonYes = &yes;
    popup.buttonNo = &no;
    popup.buttonClose = &close;
    popup.textYes = yes.Object().GetComponentInChildren<engine::Text>();
    popup.textNo = no.Object().GetComponentInChildren<engine::Text>();
    popup.textTitle = &title;
    popup.textMessage = &message;
    popup.canvasGroup = &group;
    return root;
}

// How long a run plays before the home page's promotion button may appear.
constexpr float kPromotionButtonDelay = 3;

// The tappable picture of a promotion view with the record's name under it, switched off until
// a picture arrives; the view opens the record's link when it is tapped.
template <class View>
engine::Button& PromotionButton(engine::Engine& e, const std::string& name, SceneObject& parent,
                                Vector2 position, Vector2 pictureSize, float textHeight,
                                int fontSize, View& view) {
    const Vector2 size{pictureSize.x, pictureSize.y + textHeight};
    SceneObject& o = Element(e, name, parent, {0.5f, 0.5f}, position, size);
    o.AddComponent<engine::Image>().SetColor({0, 0, 0, 0});
    auto& button = o.AddComponent<engine::Button>();
    button.AddListener([v = engine::Handle<View>(&view)] {
        if (v) v->OnClick();
    });
    SceneObject& picture = Element(e, "icon", o, {0.5f, 1}, {0, -pictureSize.y / 2}, pictureSize);
    view.icon = &picture.AddComponent<engine::RawImage>();
    view.icon->SetRaycastTarget(false);
    view.textName = &Label(e, "textName", o, {0.5f, 0}, {0, textHeight / 2},
                           {size.x + 200, textHeight}, "", fontSize);
    view.textName->SetRaycastTarget(false);
    view.button = &o;
    o.SetActive(false);
    return WithFeedback(e, button);
}

// The promotion on the home page: the rotating icon button at the left, which a
// LoadAppController switches on a few seconds into the run, and the popup that a visit may
// offer. Both read the catalogue the remote configuration fills.
void BuildPromotion(engine::Engine& e, SceneObject& home, HomePage& homePage) {
    (void)GetAppPromotion::Instance(e);

    // Left of the continue button, above the row of small buttons: clear of every other control.
    SceneObject& corner = Element(e, "AppPromotion", home, {0, 0}, {115, 640}, {220, 260});
    auto& cross = corner.AddComponent<AppPromotionController>();
    engine::Button& crossButton =
        PromotionButton(e, "ButtonAppPromotion", corner, {0, 0}, {170, 170}, 80, 28, cross);
    cross.buttonClose = &MakeButton(e, "buttonClose", crossButton.Object(), {1, 1}, {-10, -10},
                                    {64, 64}, "X", nullptr, {0.85f, 0.3f, 0.35f, 1});
    corner.SetActive(false);
    SceneObject& loader = e.CreateObject("LoadAppController");
    auto& load = loader.AddComponent<LoadAppController>();
    load.timeToShowAppPromotion = kPromotionButtonDelay;
    load.app = &corner;

    SceneObject& popup = Panel(e, "PanelPromotion", home, {0, 0, 0, 0.6f});
    auto& panel = popup.AddComponent<PanelPromotion>();
    panel.canvasGroup = &popup.AddComponent<engine::CanvasGroup>();
    SceneObject& frame = Element(e, "mainPanel", popup, {0.5f, 0.5f}, {0, 0}, {900, 1120});
    frame.AddComponent<engine::Image>(Art(e, "ui/panel")).SetColor({0.2f, 0.24f, 0.44f, 0.98f});
    Label(e, "textTitle", frame, {0.5f, 1}, {0, -80}, {800, 100}, "Try our game", 60);
    PromotionButton(e, "ButtonPanelPromotion", frame, {0, -20}, {780, 780}, 110, 52, panel);
    panel.buttonClose = &MakeButton(e, "ButtonClose", frame, {1, 1}, {-60, -60}, {100, 100}, "X",
                                    [p = engine::Handle<PanelPromotion>(&panel)] {
                                        if (p) p->Close();
                                    },
                                    {0.85f, 0.3f, 0.35f, 1});
    popup.SetActive(false);
    homePage.panelPromotion = &popup;
}

// Sharing and the reminders: the share component (the screen capture's owner) and the reminder
// controller, which lends itself to the game context before the home page starts it.
void BuildDeviceServices(engine::Engine& e) {
    e.CreateObject("AndroidShare").AddComponent<AndroidShare>();
    e.CreateObject("NotificationController").AddComponent<NotificationController>();
    MessageManager::HighScore = [] { return ManagerController::HighScore; };
}

// Calls a handler of the home page, whichever instance is live when clicked.
std::function<void()> Handler(const HomePageHandler& h) {
    return [handler = h.handler] {
        if (PageManager::Instance && PageManager::Instance->HomePage)
            ((*PageManager::Instance->HomePage).*handler)();
    };
}

consteval const HomePageHandler& HomeHandlerNamed(std::string_view name) {
    for (const HomePageHandler& h : kHomePageHandlers)
        if (h.name == name) return h;
    detail::NoButtonHandlerHasThisName();
    return kHomePageHandlers[0];
}

// A round icon button with its caption underneath, for the home page's row of small buttons.
engine::Button& RowButton(engine::Engine& e, const std::string& name, SceneObject& parent, float x,
                          const char* icon, const char* caption, std::function<void()> onClick) {
    SceneObject& slot = Element(e, name + "Slot", parent, {0.5f, 0}, {x, 290}, {230, 230});
    SceneObject& disc = Element(e, name + "Disc", slot, {0.5f, 1}, {0, -80}, {160, 160});
    disc.AddComponent<engine::Image>(Art(e, "ui/panel")).SetColor({0.27f, 0.31f, 0.6f, 0.92f});
    disc.GetComponent<engine::Image>()->SetRaycastTarget(false);
    engine::Button& button =
        IconButton(e, name, slot, {0.5f, 1}, {0, -80}, 120, icon, caption, std::move(onClick));
    engine::Text& label =
        Label(e, name + "Caption", slot, {0.5f, 0}, {0, 30}, {230, 50}, caption, 30);
    label.SetRaycastTarget(false);
    return button;
}

// The daily gift: a dimmed backdrop that takes the taps meant for the page beneath, and a panel
// with the offer, the video button that doubles it, claim and close. Built switched off.
SceneObject& BuildDailyGift(engine::Engine& e, SceneObject& home) {
    SceneObject& root = Panel(e, "PanelDailyGift", home, {0.02f, 0.03f, 0.1f, 0.72f});
    SceneObject& panel = Element(e, "DailyGiftPanel", root, {0.5f, 0.5f}, {0, 40}, {860, 980});
    panel.AddComponent<engine::Image>(Art(e, "ui/panel")).SetColor({0.2f, 0.24f, 0.44f, 0.98f});
    Label(e, "DailyGiftTitle", panel, {0.5f, 1}, {0, -110}, {800, 110}, "Daily gift", 78);
    Label(e, "DailyGiftMessage", panel, {0.5f, 1}, {0, -200}, {780, 60},
          "A free shuffle <color=#FFD27A>every day</color>", 40);
    SceneObject& gift = Element(e, "DailyGiftIcon", panel, {0.5f, 0.5f}, {-170, 110}, {220, 220});
    gift.AddComponent<engine::Image>(Art(e, "ui/icon_gift")).SetRaycastTarget(false);
    auto& bob = gift.AddComponent<IdleBob>();
    bob.height = 16;
    bob.period = 2.5f;
    SceneObject& shuffle =
        Element(e, "DailyGiftShuffle", panel, {0.5f, 0.5f}, {40, 110}, {140, 140});
    shuffle.AddComponent<engine::Image>(Art(e, "ui/icon_shuffle")).SetRaycastTarget(false);
    engine::Text& count =
        Label(e, "textNumberSwap", panel, {0.5f, 0.5f}, {225, 100}, {110, 120}, "1", 96);
    Label(e, "DailyGiftTimes", panel, {0.5f, 0.5f}, {150, 90}, {60, 80}, "x", 56);

    auto& daily = root.AddComponent<PanelDailyGift>();
    daily.textNumberSwap = &count;
    daily.buttonDouble = &MakeButton(e, "buttonDouble", panel, {0.5f, 0.5f}, {0, -140}, {600, 150},
                                     "Double it", nullptr, {0.35f, 0.75f, 0.4f, 1});
    if (auto video = Art(e, "ui/icon_video")) {
        SceneObject& icon = Element(e, "buttonDoubleIcon", daily.buttonDouble->Object(), {0, 0.5f},
                                    {80, 0}, {90, 90});
        icon.AddComponent<engine::Image>(std::move(video)).SetRaycastTarget(false);
    }
    daily.buttonClaim =
        &MakeButton(e, "buttonClaim", panel, {0.5f, 0.5f}, {0, -140}, {600, 150}, "Claim", nullptr);
    daily.buttonClose = &MakeButton(e, "buttonClose", panel, {0.5f, 0.5f}, {0, -330}, {400, 110},
                                    "No thanks", nullptr, {0.45f, 0.5f, 0.62f, 1});
    root.SetActive(false);
    return root;
}

// The home page: the title over a few of the game's own characters, which hop in turn, the big
// play and continue buttons in the thumb's reach, and a row of small ones under them (rate,
// share, more games, sound).
HomePage& BuildHomePage(engine::Engine& e, SceneObject& canvas, SoundController& sound) {
    SceneObject& home = e.CreateObject("HomePage", &canvas, false);
    auto& rect = home.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    home.AddComponent<engine::Image>(Art(e, "ui/background"))
        .SetColor(Art(e, "ui/background") ? Color{1, 1, 1, 1} : Color{0.12f, 0.16f, 0.3f, 1});
    home.AddComponent<engine::CanvasGroup>();
    engine::Text& title = Label(e, "Title", home, {0.5f, 1}, {0, -330}, {1000, 220}, "Lumora", 170);
    Label(e, "Tagline", home, {0.5f, 1}, {0, -470}, {1000, 80},
          "<color=#FFD27A>Match</color> the pairs, clear the board", 44);
    const auto faces = e.GetResources().LoadAllSprites("character/item");
    const std::size_t half = faces.size() / 2;
    for (std::size_t i = 0; i < 5 && half + 8 * i < faces.size(); ++i) {
        const float x = -360.0f + 180.0f * static_cast<float>(i);
        // An arc: the middle character stands highest.
        const float y = -700.0f + (i == 2 ? 30.0f : (i == 1 || i == 3) ? 12.0f : 0.0f);
        SceneObject& tile =
            Element(e, "HomeTile" + std::to_string(i), home, {0.5f, 1}, {x, y}, {150, 150});
        tile.AddComponent<engine::Image>(Art(e, "ui/tile")).SetRaycastTarget(false);
        SceneObject& picture = Element(e, "HomeTilePicture" + std::to_string(i), tile, {0.5f, 0.5f},
                                       {0, 0}, {118, 118});
        picture.AddComponent<engine::Image>(faces[half + 8 * i]).SetRaycastTarget(false);
        // They hop in turn, left to right, one every 1.4 s.
        tile.AddComponent<IdleBob>().phase = -0.2f * static_cast<float>(i);
    }
    engine::Button& play = MakeButton(e, ButtonHandlerNamed("ButtonHomePlayClick"), home,
                                      {0.5f, 0.5f}, {0, -40}, {640, 180}, "Play");
    engine::Button& resume =
        MakeButton(e, ButtonHandlerNamed("ButtonHomeContinueClick"), home, {0.5f, 0.5f}, {0, -250},
                   {640, 160}, "Continue", kSecondary);
    engine::Button& rate = RowButton(e, "ButtonRateClick", home, -345, "ui/icon_rate", "Rate",
                                     Handler(ButtonHandlerNamed("ButtonRateClick")));
    engine::Button& share = RowButton(e, "OnButtonShareClick", home, -115, "ui/icon_share", "Share",
                                      Handler(HomeHandlerNamed("OnButtonShareClick")));
    engine::Button& more =
        RowButton(e, "OnButtonMoregameClick", home, 115, "ui/icon_more", "More games",
                  Handler(HomeHandlerNamed("OnButtonMoregameClick")));
    engine::Button& soundButton =
        RowButton(e, "ButtonSoundClick", home, 345, "ui/icon_sound_on", "Sound", ToggleSound);
    sound.ImgHomeView = soundButton.Object().GetComponent<engine::Image>();
    SceneObject& daily = BuildDailyGift(e, home);

    auto& homePage = home.AddComponent<HomePage>();
    homePage.Canvas = home.GetComponent<engine::CanvasGroup>();
    auto& entrance = home.AddComponent<HomePageAnimation>();
    auto rectOf = [](engine::Button& b) {
        return b.Object().GetComponent<engine::RectTransform>();
    };
    entrance._title = title.Object().GetComponent<engine::RectTransform>();
    entrance._play = rectOf(play);
    entrance._continue = rectOf(resume);
    // The row grows in as a whole with each button's slot.
    entrance._rate = rate.Object().Parent()->GetComponent<engine::RectTransform>();
    entrance._share = share.Object().Parent()->GetComponent<engine::RectTransform>();
    entrance._more = more.Object().Parent()->GetComponent<engine::RectTransform>();
    entrance.pTitle = entrance._title->AnchoredPosition();
    homePage.Ani = &entrance;
    homePage.buttonContinue = &resume.Object();
    homePage.panelDailyLogin = &daily;
    return homePage;
}

}  // namespace

ManagerController& BuildGameScene(engine::Engine& e) {
    SceneObject& cameraObject = e.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>(kBaseCameraHalfHeight, true);
    BuildSound(e);
    // The ad facade is there from the start, so rewarded videos asked for through the game
    // context find it, and so are the notices it shows.
    (void)AdController::Instance(e);
    // The debug menu is off; the desktop switches it on by hand.
    e.CreateObject("GameServicesManager").AddComponent<GameServicesManager>();
    e.GetResources().Add(ConfirmPopup::path, engine::Template<SceneObject>(BuildConfirmPopup));
    e.CreateObject("PopupNotices").AddComponent<PopupNotices>();
    ManagerController& mc = BuildController(e);
    BuildRemoteConfig(e);
    SoundController& sound = *SoundController::Ins;

    SceneObject& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>(Vector2{1080, 1920}, 0.5f);
    canvas.AddComponent<engine::RectTransform>();

    BuildDeviceServices(e);
    HomePage& homePage = BuildHomePage(e, canvas, sound);
    BuildPromotion(e, homePage.Object(), homePage);

    // Game page: the board is drawn in the world behind it, so only its bars are opaque.
    SceneObject& game = e.CreateObject("GamePage", &canvas, false);
    auto& gameRect = game.AddComponent<engine::RectTransform>();
    gameRect.SetAnchors({0, 0}, {1, 1});
    gameRect.SetSizeDelta({0, 0});
    game.AddComponent<engine::CanvasGroup>();
    SceneObject& topbar = Element(e, "Topbar", game, {0.5f, 1}, {0, 0}, {1080, 240});
    topbar.GetComponent<engine::RectTransform>()->SetPivot({0.5f, 1});
    topbar.AddComponent<engine::Image>().SetColor({0.1f, 0.13f, 0.28f, 0.9f});
    // Score and best sit at mirrored places, the level between them on the numbers' line, so
    // the bar reads the same at every width.
    constexpr float kScoreColumn = 0.27f;
    constexpr float kBestColumn = 1 - kScoreColumn;
    Label(e, "ScoreCaption", topbar, {kScoreColumn, 0.5f}, {0, 62}, {260, 50},
          "<color=#9FB4E8>SCORE</color>", 30);
    engine::Text& score =
        Label(e, "TxtScore", topbar, {kScoreColumn, 0.5f}, {0, 10}, {260, 80}, "0", 62);
    Label(e, "HighScoreCaption", topbar, {kBestColumn, 0.5f}, {0, 62}, {260, 50},
          "<color=#9FB4E8>BEST</color>", 30);
    engine::Text& high =
        Label(e, "TxtHighScore", topbar, {kBestColumn, 0.5f}, {0, 10}, {260, 80}, "0", 62);
    engine::Text& levelView =
        Label(e, "LevelView", topbar, {0.5f, 0.5f}, {0, 10}, {230, 80}, LevelCaption(0), 44);
    IconButton(e, ButtonHandlerNamed("ButtonPauseClick"), topbar, {0, 0.5f}, {90, 20}, 110,
               "ui/icon_pause", "II");
    engine::Button& gameSound = IconButton(e, "ButtonSoundClick", topbar, {1, 0.5f}, {-90, 20}, 100,
                                           "ui/icon_sound_on", "Sound", ToggleSound);
    sound.ImgView = gameSound.Object().GetComponent<engine::Image>();
    SceneObject& timeTrack = Element(e, "TimeTrack", topbar, {0.5f, 0}, {0, 34}, {980, 30});
    // Plain bars: the pill picture would stretch into points at this length.
    timeTrack.AddComponent<engine::Image>().SetColor({0.05f, 0.07f, 0.16f, 1});
    SceneObject& timeBar = Element(e, "TimeProgess", timeTrack, {0.5f, 0.5f}, {0, 0}, {970, 22});
    auto& timeImage = timeBar.AddComponent<engine::Image>();
    timeImage.SetColor({0.4f, 0.9f, 0.45f, 1});
    timeImage.SetFillMethod(engine::Image::FillMethod::Horizontal);
    timeImage.SetRaycastTarget(false);

    engine::Button& search = MakeButton(e, ButtonHandlerNamed("ButtonSearchClick"), game, {0.3f, 0},
                                        {0, 140}, {300, 150}, "Hint");
    engine::Button& swap = MakeButton(e, ButtonHandlerNamed("ButtonSwapClick"), game, {0.7f, 0},
                                      {0, 140}, {300, 150}, "Shuffle");
    // The count badge is red; with none left a green "play a video" badge takes its place, wider
    // and marked with a play sign, so the button plainly offers a video now.
    constexpr Color kCountBadge{0.85f, 0.2f, 0.3f, 1};
    constexpr Color kVideoBadge{0.16f, 0.62f, 0.3f, 1};
    auto badge = [&](const char* name, engine::Button& on, const char* text, Color color,
                     Vector2 size) -> SceneObject& {
        SceneObject& b = Element(e, name, on.Object(), {1, 1}, {-12, -12}, size);
        auto& image = b.AddComponent<engine::Image>(Art(e, "ui/button"));
        image.SetColor(color);
        image.SetRaycastTarget(false);
        auto& label = b.AddComponent<engine::Text>(text, 38);
        label.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
        return b;
    };
    engine::Text& searchView =
        *badge("SearchView", search, "0", kCountBadge, {76, 76}).GetComponent<engine::Text>();
    engine::Text& randomView =
        *badge("RandomeView", swap, "0", kCountBadge, {76, 76}).GetComponent<engine::Text>();
    SceneObject& searchVideo =
        badge("IconVideoSearchView", search, "\u25B6 AD", kVideoBadge, {136, 70});
    SceneObject& randomVideo =
        badge("IconVideoRandomView", swap, "\u25B6 AD", kVideoBadge, {136, 70});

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
    // The controller reaches the overlay and the page switcher only through what they lend it.
    gamePage.GameBoard->AttachTo(mc);
    pages.AttachTo(mc);

    mc.LevelView = &levelView;
    mc.TimeProgess = &timeImage;
    mc.SearchView = &searchView;
    mc.RandomeView = &randomView;
    mc.IconVideoSearchView = &searchVideo;
    mc.IconVideoRandomView = &randomVideo;
    sound.ShowSwitch();
    // The controller starts once everything it reaches for exists.
    mc.Object().SetActive(true);
    homePage.Object().SetActive(true);
    return mc;
}

}  // namespace lumora
