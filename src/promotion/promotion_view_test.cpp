/*
 * Runs the promotion views against scripted downloads, analytics, intents and remote settings, and
 * checks what ends up on screen, in the picture cache, in the log and in the reported events. The
 * smaller tests fill the engine's promotion catalogue, build a view switched off, switch it on and
 * then step frames so that downloads, picture checks and rotation can run. That order matters,
 * because a view makes its first pick when it is switched on. The last tests run a whole game
 * session, in which the same catalogue arrives through remote configuration and the home page
 * decides whether to offer the popup. Close subscriptions and the cross setting are static rather
 * than tied to one engine, so tests set or undo them themselves.
 */
#include "promotion/promotion_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/button.h"
#include "engine/canvas_group.h"
#include "engine/log.h"
#include "engine/raw_image.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "platform/image_decoder.h"
#include "platform/scripted_remote_config.h"
#include "play/manager_controller.h"
#include "promotion/app_promotion_controller.h"
#include "promotion/game_delegate.h"
#include "promotion/get_app_promotion.h"
#include "promotion/load_app_controller.h"
#include "promotion/panel_promotion.h"
#include "promotion/promotion_test_support.h"
#include "scene/game_session.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

using promotion_test::Bytes;
using promotion_test::FilesUnder;
using promotion_test::Png;
using promotion_test::ReadBytes;
using promotion_test::Rig;

// Builds each address from the id, so a test can serve a picture knowing nothing but the id.
// Without a name, "b" becomes "App b", which is why events further down read SHOW_POPUPApp_b.
AppPromotionData Record(const std::string& id, int score, const std::string& name = "") {
    return AppPromotionData(id, name.empty() ? "App " + id : name, "pkg." + id,
                            "http://img.example/" + id, "http://full.example/" + id,
                            "https://store.example/" + id, score);
}

// Goes through TakeEvents, so it reports what was sent since the last take. Tests that care about
// one step throw away the earlier events first.
std::vector<std::string> EventNames(platform::ScriptedAnalytics& analytics) {
    std::vector<std::string> names;
    for (const auto& event : analytics.TakeEvents()) names.push_back(event.name);
    return names;
}

// A view on an object of its own with the parts the scene gives it. Built switched off, so the
// test fills the catalogue first and then switches it on.
template <class View>
struct ViewParts {
    // The engine creates the objects and this struct keeps plain pointers to them, so it must not
    // be used after its engine is gone. The button starts switched off, so finding it on later
    // means the view did it.
    ViewParts(engine::Engine& e, const char* name) {
        holder = &e.CreateObject(name, nullptr, false);
        view = &holder->AddComponent<View>();
        button = &e.CreateObject("button", holder, false);
        view->button = button;
        view->icon = &e.CreateObject("icon", holder).AddComponent<engine::RawImage>();
        view->textName = &e.CreateObject("textName", holder).AddComponent<engine::Text>();
    }
    // "none" stands for a view without a record, so no test record may use it as an id.
    std::string Shown() const { return view->appData ? view->appData->id : "none"; }

    engine::SceneObject* holder;
    View* view;
    engine::SceneObject* button;
};

class PromotionViewTest : public ::testing::Test {
  protected:
    // Returns the live list the views read, not a copy: assigning to it or appending changes what
    // the next pick or rotation sees.
    std::vector<AppPromotionData>& Catalogue() {
        return GetAppPromotion::Instance(rig.e).listAppData;
    }
    // The small picture is 32 pixels wide and the large one 64, and each carries its own label, so
    // a test can tell from the width or the bytes which one was used.
    void ServePictures(const std::vector<std::string>& ids) {
        for (const std::string& id : ids) {
            rig.p.downloads->Serve("http://img.example/" + id, Png(32, 32, "icon-" + id));
            rig.p.downloads->Serve("http://full.example/" + id, Png(64, 64, "full-" + id));
        }
    }
    Rig rig{11};
};

TEST_F(PromotionViewTest, TheFirstPickFollowsTheScoresAndNeverTakesAScoreOfZero) {
    Catalogue() = {Record("a", 3), Record("b", 1), Record("c", 0)};
    ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
    popup.holder->SetActive(true);
    // The list holds each record's index once per point of score: 3 for a gives 0, 0, 0, then 1
    // for b gives 1, and 0 for c gives nothing. A uniform draw from these four entries picks a
    // three times in four.
    EXPECT_EQ(popup.view->listAppID, (std::vector<int>{0, 0, 0, 1}));
    std::map<std::string, int> picks;
    for (int i = 0; i < 800; ++i) {
        // Switching off and on again is a new visit and makes a new weighted pick.
        popup.holder->SetActive(false);
        popup.holder->SetActive(true);
        ++picks[popup.Shown()];
        // A new visit also starts the rotation countdown afresh.
        EXPECT_EQ(popup.view->timeOutApp, PromotionView::kRotationSeconds);
    }
    // Over 800 draws the share has a standard deviation of about sqrt(0.75 * 0.25 / 800) = 0.015,
    // so a tolerance of 0.05 is a little over three deviations.
    EXPECT_NEAR(picks["a"] / 800.0, 0.75, 0.05);
    EXPECT_NEAR(picks["b"] / 800.0, 0.25, 0.05);
    // Uses count because indexing the map would insert an entry for c.
    EXPECT_EQ(picks.count("c"), 0u);
}

TEST_F(PromotionViewTest, AHugeScoreCountsForAtMostTheCapInTheFirstPick) {
    // The weighted list has one entry per counted point, so without a cap the first score would
    // ask for two billion entries. The negative score must add none, just like zero.
    Catalogue() = {Record("a", 2000000000), Record("b", 2), Record("c", -5)};
    ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
    popup.holder->SetActive(true);
    const std::vector<int>& list = popup.view->listAppID;
    // The cap for a, 2 for b and none for c. The unsigned 2u keeps the comparison with size()
    // between unsigned types.
    ASSERT_EQ(list.size(), PromotionView::kMostScoreCounted + 2u);
    EXPECT_EQ(std::count(list.begin(), list.end(), 0), PromotionView::kMostScoreCounted);
    EXPECT_EQ(std::count(list.begin(), list.end(), 1), 2);
}

TEST_F(PromotionViewTest, EveryThirtySecondsTheViewShowsAnotherRecordAndSendsTheOldOneLast) {
    Catalogue() = {Record("a", 1), Record("b", 1)};
    ServePictures({"a", "b"});
    ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
    popup.holder->SetActive(true);
    const std::string first = popup.Shown();
    // Without a first pick the choice of the other record below would be meaningless, so the test
    // stops here.
    ASSERT_NE(first, "none");
    const std::string other = first == "a" ? "b" : "a";
    // The rig steps 60 frames to the second. This stops at 29 seconds, just short of the rotation,
    // and the two seconds that follow carry the view to 31, just past it.
    rig.Frames(29 * 60);
    EXPECT_EQ(popup.Shown(), first);
    rig.Frames(2 * 60);
    EXPECT_EQ(popup.Shown(), other);
    EXPECT_EQ(Catalogue().back().id, first);
    // Moving a record to the back shifts the ones after it, so the index has to match the
    // reordered list. If a was shown first, {a, b} becomes {b, a} and b, now on show, sits at
    // index 0.
    EXPECT_EQ(Catalogue()[static_cast<std::size_t>(popup.view->currentDataIndex)].id, other);
    rig.Frames(30 * 60);
    EXPECT_EQ(popup.Shown(), first);
    EXPECT_EQ(Catalogue().back().id, other);
    // Rotation moves a record within the list; it neither drops one nor adds a copy.
    EXPECT_EQ(Catalogue().size(), 2u);
}

TEST_F(PromotionViewTest, WithOneRecordOrNoneTheViewNeverRotates) {
    ViewParts<AppPromotionController> early(rig.e, "Early");
    early.holder->SetActive(true);  // made before the catalogue holds anything
    Catalogue() = {Record("a", 1)};
    ServePictures({"a", "b"});
    ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
    popup.holder->SetActive(true);
    // Seventy seconds is more than two rotation periods, so a rotation with a single record would
    // have had two chances to happen.
    rig.Frames(70 * 60);
    EXPECT_EQ(popup.Shown(), "a");
    // With nothing to change to, the countdown stays run out instead of starting again.
    EXPECT_LE(popup.view->timeOutApp, 0);
    EXPECT_EQ(early.Shown(), "none");
    // A second record: the view made early, which never had a weighted pick, now rotates.
    Catalogue().push_back(Record("b", 1));
    // Two frames must be enough here: a view that has had nothing to rotate to does not wait
    // another thirty seconds once a second record exists.
    rig.Frames(2);
    EXPECT_NE(early.Shown(), "none");
}

TEST_F(PromotionViewTest, TheButtonWaitsForTheCrossSettingAndThePopupDoesNot) {
    struct Case {
        bool buttonView;
        int showCross;
        bool switchedOn;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {true, 0, false, {}},
        {true, 1, true, {"SHOW_CROSS_ICONTile_Quest_Two"}},
        {false, 0, true, {"SHOW_POPUPTile_Quest_Two"}},
        {false, 1, true, {"SHOW_POPUPTile_Quest_Two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.buttonView ? "button" : "popup") << " ShowCross " << c.showCross);
        // A rig per case keeps events and cached pictures of one case out of the next.
        Rig fresh;
        // The setting is static and takes no engine, so each case writes it, including those that
        // need 0.
        DataManager::SetShowCross(c.showCross);
        GetAppPromotion::Instance(fresh.e).listAppData = {Record("a", 1, "Tile Quest Two")};
        // Both sizes are served so that the same set-up suits either view.
        fresh.p.downloads->Serve("http://img.example/a", Png(32, 32));
        fresh.p.downloads->Serve("http://full.example/a", Png(64, 64));
        // These outlive the ViewParts of the branch below. That works because the objects belong
        // to the engine of the rig, and ViewParts destroys nothing when it goes out of scope.
        engine::SceneObject* button = nullptr;
        engine::Text* text = nullptr;
        if (c.buttonView) {
            ViewParts<AppPromotionController> v(fresh.e, "AppPromotion");
            v.holder->SetActive(true);
            button = v.button;
            text = v.view->textName.Get();
        } else {
            ViewParts<PanelPromotion> v(fresh.e, "PanelPromotion");
            v.holder->SetActive(true);
            button = v.button;
            text = v.view->textName.Get();
        }
        fresh.Frames(2);
        EXPECT_EQ(button->ActiveSelf(), c.switchedOn);
        EXPECT_EQ(EventNames(*fresh.p.analytics), c.events);
        // The caption is expected even in the first case, where the button stays off: filling in
        // the text does not wait for the cross setting, switching on the button does.
        EXPECT_EQ(text->GetText(), c.buttonView ? "<color=yellow>Install</color>\nTile Quest Two"
                                                : "Tile Quest Two");
    }
}

TEST_F(PromotionViewTest, ATapReportsItselfAndOpensOnlyWebAndStoreAddresses) {
    struct Case {
        const char* link;
        bool opened;
    };
    // The scheme is matched without regard to case and decides together with the rest of the
    // address: a line break inside it, or nothing after "https:", is refused although the scheme
    // itself is accepted.
    const std::vector<Case> cases = {
        {"https://store.example/details?id=pkg.a", true},
        {"http://store.example/a", true},
        {"market://details?id=pkg.a", true},
        {"HTTPS://STORE.EXAMPLE/A", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://store.example/a\nsecond line", false},
        {"https:", false},
        {"", false},
    };
    // The catalogue stays empty, so the records under test reach the view through SetupData alone.
    ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
    popup.holder->SetActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        AppPromotionData record = Record("a", 1, "Tile Quest");
        record.link = c.link;
        popup.view->SetupData(record);
        (void)rig.p.analytics->TakeEvents();
        popup.view->OnClick();
        // The tap is reported whether or not its address is opened, so refused links send the
        // event too.
        EXPECT_EQ(EventNames(*rig.p.analytics), std::vector<std::string>{"CLICK_POPUPTile_Quest"});
        const auto intents = rig.p.intents->Take();
        EXPECT_EQ(intents.size(), c.opened ? 1u : 0u);
        // EXPECT_EQ does not stop the test, so the size is checked again before the first element
        // is read.
        if (c.opened && !intents.empty()) {
            // The address is passed on exactly as written; the upper-case one is not folded to
            // lower case.
            EXPECT_EQ(intents[0].address, c.link);
        }
    }
}

// Each space becomes one underscore and runs are not merged, so " two  spaces " gives
// _two__spaces_. Nothing is put between prefix and name: any separator would change the event
// names the other tests expect.
TEST(PromotionEventName, PutsTheNameAfterThePrefixWithSpacesAsUnderscores) {
    struct Case {
        const char* prefix;
        const char* name;
        const char* event;
    };
    for (const Case& c : std::vector<Case>{
             {"SHOW_POPUP", "Tile Quest", "SHOW_POPUPTile_Quest"},
             {"CLICK_CROSS_ICON", "Mahjong", "CLICK_CROSS_ICONMahjong"},
             {"SHOW_CROSS_ICON", " two  spaces ", "SHOW_CROSS_ICON_two__spaces_"},
             {"CLICK_POPUP", "", "CLICK_POPUP"},
         })
        EXPECT_EQ(PromotionEventName(c.prefix, c.name), c.event) << c.name;
}

TEST_F(PromotionViewTest, ADownloadedPictureIsCachedAsItCameAndReadFromTheCacheNextTime) {
    Catalogue() = {Record("a", 1)};
    ServePictures({"a"});
    ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
    popup.holder->SetActive(true);
    rig.Frames(2);
    // Comparing whole files shows that the downloaded bytes were stored as they are, not encoded
    // again from the decoded picture.
    EXPECT_EQ(ReadBytes(rig.PicturePath("a")), Png(64, 64, "full-a"));
    EXPECT_EQ(popup.view->filePath, rig.PicturePath("a"));
    EXPECT_TRUE(popup.button->ActiveSelf());
    ASSERT_TRUE(popup.view->icon->Texture());
    EXPECT_EQ(popup.view->icon->Texture()->source, rig.PicturePath("a"));
    // A width of 64 shows that the popup took the large picture, not the 32-pixel one served
    // beside it.
    EXPECT_EQ(popup.view->icon->Texture()->pixelSize.x, 64);

    // Cleared so that the lines looked for below can come from the second visit alone.
    engine::Log::Clear();
    popup.holder->SetActive(false);
    popup.holder->SetActive(true);
    rig.Frames(2);
    // The request list covers both visits, so one entry means the second visit downloaded nothing.
    EXPECT_EQ(rig.p.downloads->Requests().size(), 1u);
    EXPECT_TRUE(engine::Log::Contains("file:///" + rig.PicturePath("a")));
    EXPECT_TRUE(engine::Log::Contains("file Path :" + rig.PicturePath("a")));
}

// A checker that answers only when told, as one on a worker thread answers later.
class HeldChecker : public platform::ScriptedImageDecoder {
  public:
    // Keeps the bytes and the callback without answering, so the check stays open for as many
    // frames as the test wants.
    void CheckLater(std::vector<std::uint8_t> bytes, CheckDone done) override {
        _held.emplace_back(std::move(bytes), std::move(done));
    }
    void Answer() {
        // The queue is emptied before the first answer goes out. A callback that asks for another
        // check then adds to the new queue instead of to the vector being walked. The qualified
        // call to the base class gives the normal answer rather than queueing again.
        for (auto& [bytes, done] : std::exchange(_held, {}))
            ScriptedImageDecoder::CheckLater(std::move(bytes), std::move(done));
    }

  private:
    std::vector<std::pair<std::vector<std::uint8_t>, CheckDone>> _held;
};

TEST_F(PromotionViewTest, ACachedPictureIsPendingWorkUntilItsCheckAnswers) {
    Catalogue() = {Record("a", 1)};
    ServePictures({"a"});
    ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
    popup.holder->SetActive(true);
    rig.Frames(2);
    ASSERT_EQ(ReadBytes(rig.PicturePath("a")), Png(64, 64, "full-a"));
    popup.holder->SetActive(false);

    // The next visit reads the picture from the cache and checks it again.
    auto checker = std::make_unique<HeldChecker>();
    // Taken before the pointer is moved into the services. The move hands over ownership but
    // leaves the object where it is, so the reference stays good while the services hold the
    // checker.
    HeldChecker& held = *checker;
    rig.p.services.imageDecoder = std::move(checker);
    popup.holder->SetActive(true);
    rig.Frames(2);
    // Two frames have passed and the check is still listed: the engine must count it as unfinished
    // work until the answer arrives, not just until the file has been read.
    EXPECT_EQ(rig.e.PendingWork(), std::vector<std::string>{"picture-check"});
    held.Answer();
    rig.Frames(2);
    EXPECT_EQ(rig.e.PendingWork(), std::vector<std::string>{});
    EXPECT_TRUE(popup.button->ActiveSelf());
    // The one request is from the first visit, so the picture shown now came from the cache.
    EXPECT_EQ(rig.p.downloads->Requests().size(), 1u);
}

TEST_F(PromotionViewTest, ADamagedCacheFileIsDeletedAndFetchedAgain) {
    for (const std::string& damaged : {std::string("truncated"), std::string()}) {
        // The size tells the two cases apart in a failure message better than the contents would.
        SCOPED_TRACE(damaged.size());
        Rig fresh;
        GetAppPromotion::Instance(fresh.e).listAppData = {Record("a", 1)};
        fresh.p.downloads->Serve("http://full.example/a", Png(64, 64, "fresh"));
        // The folder is made by hand because the damaged file has to be in place before the view's
        // first visit.
        std::filesystem::create_directories(fresh.data + "/AppsPromotion");
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the popup looks for them.
        std::ofstream(fresh.PicturePath("a"), std::ios::binary) << damaged;
        ViewParts<PanelPromotion> popup(fresh.e, "PanelPromotion");
        popup.holder->SetActive(true);
        fresh.Frames(2);
        // The popup asks for the large picture and leaves the small address alone.
        EXPECT_EQ(fresh.p.downloads->Requests(), std::vector<std::string>{"http://full.example/a"});
        EXPECT_EQ(ReadBytes(fresh.PicturePath("a")), Png(64, 64, "fresh"));
        EXPECT_TRUE(popup.button->ActiveSelf());
    }
}

// A picture that does not come, or is not a picture, is neither shown nor kept, and the log says
// why.
TEST_F(PromotionViewTest, APictureThatIsNotAPictureIsNeitherShownNorKept) {
    struct Case {
        const char* id;
        std::function<void(platform::ScriptedDownloads&)> serve;
        const char* logged;
    };
    const Case cases[] = {
        {"a", [](auto& d) { d.Serve("http://full.example/a", Bytes("GIF89a and then some")); },
         "the picture of a is refused"},
        {"b", [](auto& d) { d.Fail("http://full.example/b", "HTTP 404"); },
         "the picture of b could not be fetched: HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Catalogue() = {Record(c.id, 1)};
        c.serve(*rig.p.downloads);
        engine::Log::Clear();
        ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
        popup.holder->SetActive(true);
        rig.Frames(2);
        EXPECT_FALSE(popup.button->ActiveSelf());
        // Looks through the whole data folder, so a leftover partial file would fail the test as
        // well.
        EXPECT_EQ(FilesUnder(rig.data), std::vector<std::string>{});
        // A view that never had a picture to show must not report itself as shown.
        EXPECT_TRUE(EventNames(*rig.p.analytics).empty());
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, c.logged));
        // The popup's objects stay in the rig's engine after ViewParts goes out of scope, so the
        // popup is switched off before the next case replaces the catalogue.
        popup.holder->SetActive(false);
    }
}

TEST_F(PromotionViewTest, AnIdThatCannotNameAFileIsAlwaysFetchedAndNeverWritten) {
    AppPromotionData record = Record("x", 1);
    // Set after construction so that the addresses are still built from "x" and can be served,
    // while the id alone is unfit as a file name.
    record.id = "../../outside";
    Catalogue() = {record};
    rig.p.downloads->Serve(record.fullImage, Png(64, 64));
    ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
    for (int visit = 0; visit < 2; ++visit) {
        popup.holder->SetActive(false);
        popup.holder->SetActive(true);
        rig.Frames(2);
    }
    // One download per visit: without a file name there is no cache to read on the second visit.
    EXPECT_EQ(rig.p.downloads->Requests().size(), 2u);
    EXPECT_TRUE(popup.button->ActiveSelf());
    EXPECT_EQ(popup.view->filePath, "");
    // From the picture folder, "../../" climbs out of the data folder, so the search starts at the
    // rig's root rather than at its data folder.
    EXPECT_EQ(FilesUnder(rig.root.Path()), std::vector<std::string>{});
}

TEST_F(PromotionViewTest, APictureArrivingForAnEarlierRecordLeavesTheViewAlone) {
    Catalogue() = {Record("a", 1), Record("b", 1)};
    ServePictures({"a", "b"});
    ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
    popup.holder->SetActive(true);
    // No frame runs between the two calls, so the picture of a is still on its way when b becomes
    // the current record.
    popup.view->SetupData(Record("a", 1));
    popup.view->SetupData(Record("b", 1));
    rig.Frames(2);
    ASSERT_TRUE(popup.view->icon->Texture());
    EXPECT_EQ(popup.view->icon->Texture()->name, "b");
    // One event, for the record on show. The late picture of a sends none, although it is written
    // to the cache.
    EXPECT_EQ(EventNames(*rig.p.analytics), std::vector<std::string>{"SHOW_POPUPApp_b"});
    // Both pictures were still worth keeping.
    EXPECT_EQ(FilesUnder(rig.data),
              (std::vector<std::string>{"AppsPromotion/a.png", "AppsPromotion/b.png"}));
}

TEST_F(PromotionViewTest, TheButtonsCloseShrinksItAndItRotatesOnUnreported) {
    DataManager::SetShowCross(1);
    Catalogue() = {Record("a", 1), Record("b", 1)};
    ServePictures({"a", "b"});
    ViewParts<AppPromotionController> cross(rig.e, "AppPromotion");
    // Assigned before the view is switched on, so the button is there when the view starts up.
    cross.view->buttonClose =
        &rig.e.CreateObject("buttonClose", cross.holder).AddComponent<engine::Button>();
    cross.holder->SetActive(true);
    rig.Frames(2);
    ASSERT_TRUE(cross.view->buttonClose->Click());
    // The view is scaled to nothing but its object stays on, so its rotation clock keeps running.
    // The popup's close, in contrast, switches the object off.
    EXPECT_EQ(cross.holder->GetTransform().LocalScale().x, 0);
    const std::string first = cross.Shown();
    (void)rig.p.analytics->TakeEvents();
    rig.Frames(31 * 60);
    EXPECT_NE(cross.Shown(), first);
    ASSERT_TRUE(cross.view->icon->Texture());
    EXPECT_EQ(cross.view->icon->Texture()->name, cross.Shown());
    // Shrunk to nothing, the icon is seen by nobody.
    EXPECT_EQ(EventNames(*rig.p.analytics), std::vector<std::string>{});
}

// The popup shows itself only once it has a picture: it tries the records that have one, by
// score, and with none it closes unseen, which the home page hears as any close.
TEST_F(PromotionViewTest, ThePopupOpensOnlyWithAPictureToShow) {
    // The highest score in the mixed case belongs to the record without a large picture, so it
    // shows that the picture requirement comes before the score.
    AppPromotionData noPicture = Record("n", 5);
    noPicture.fullImage = "";
    struct Case {
        const char* name;
        std::vector<AppPromotionData> catalogue;
        std::vector<std::string> served;
        std::string shown;  // "none": closed unseen
    };
    const std::vector<Case> cases = {
        {"no promoted app", {}, {}, "none"},
        {"an app without a large picture", {noPicture}, {}, "none"},
        {"a picture that fails to download", {Record("a", 1)}, {}, "none"},
        {"one with a picture among others",
         {noPicture, Record("a", 1), Record("b", 1)},
         {"b"},
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig fresh;
        GetAppPromotion::Instance(fresh.e).listAppData = c.catalogue;
        for (const std::string& id : c.served)
            fresh.p.downloads->Serve("http://full.example/" + id, Png(64, 64));
        int closed = 0;
        // The close event is static and outlives this case, while the lambda refers to a local
        // counter. It must therefore be unsubscribed before the loop body ends.
        const auto id = GameDelegate::OnPanelPromotionClose.Subscribe([&] { ++closed; });
        ViewParts<PanelPromotion> popup(fresh.e, "PanelPromotion");
        engine::CanvasGroup& group = popup.holder->AddComponent<engine::CanvasGroup>();
        popup.view->canvasGroup = &group;
        popup.holder->SetActive(true);
        // The waiting state is checked only when there are records; with an empty catalogue there
        // is no picture to wait for.
        if (!c.catalogue.empty()) {
            EXPECT_EQ(group.Alpha(), 0) << "invisible until the picture is there";
            // While it waits, the invisible popup must not swallow taps meant for the page behind
            // it.
            EXPECT_FALSE(group.BlocksRaycasts());
        }
        // In the last case the popup may try a first, whose picture is not served, so the frames
        // have to leave room for that failure and the move on to b.
        fresh.Frames(3);
        const bool open = c.shown != "none";
        EXPECT_EQ(popup.holder->ActiveSelf(), open);
        // Closing unseen is announced exactly once, so a listener can carry on as after a normal
        // close.
        EXPECT_EQ(closed, open ? 0 : 1);
        if (open) {
            EXPECT_EQ(popup.Shown(), c.shown);
            EXPECT_EQ(group.Alpha(), 1);
            EXPECT_TRUE(group.BlocksRaycasts());
            EXPECT_EQ(EventNames(*fresh.p.analytics),
                      std::vector<std::string>{"SHOW_POPUPApp_" + c.shown});
        } else {
            EXPECT_TRUE(EventNames(*fresh.p.analytics).empty());
        }
        GameDelegate::OnPanelPromotionClose.Unsubscribe(id);
    }
}

// A picture kept in the cache stands for the address it came from: a record that now names
// another address has its picture fetched again; the same address is read from the cache.
TEST_F(PromotionViewTest, ThePopupsPictureIsFetchedAgainWhenItsAddressChanges) {
    Catalogue() = {Record("a", 1)};
    rig.p.downloads->Serve("http://full.example/a", Png(64, 64, "old"));
    rig.p.downloads->Serve("http://full.example/a-new", Png(64, 64, "new"));
    ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
    auto visit = [&] {
        popup.holder->SetActive(false);
        popup.holder->SetActive(true);
        rig.Frames(2);
    };
    visit();
    visit();
    EXPECT_EQ(rig.p.downloads->Requests().size(), 1u);
    // The id stays the same, and with it the cache file's path, so the changed address is the one
    // thing that can reveal the stored picture as out of date.
    Catalogue()[0].fullImage = "http://full.example/a-new";
    visit();
    visit();
    // Four visits and two requests: each address is fetched on its first visit and read from the
    // cache on its second.
    EXPECT_EQ(rig.p.downloads->Requests(),
              (std::vector<std::string>{"http://full.example/a", "http://full.example/a-new"}));
    // The new picture replaces the old one in the same file.
    EXPECT_EQ(ReadBytes(rig.PicturePath("a")), Png(64, 64, "new"));
}

TEST_F(PromotionViewTest, ThePopupsCloseSwitchesItOffAndTellsTheGame) {
    int closed = 0;
    const auto id = GameDelegate::OnPanelPromotionClose.Subscribe([&] { ++closed; });
    Catalogue() = {Record("a", 1)};
    ServePictures({"a"});
    ViewParts<PanelPromotion> popup(rig.e, "PanelPromotion");
    popup.holder->SetActive(true);
    rig.Frames(2);
    // The popup can also close by itself for want of a picture; being open here means the close
    // counted below comes from Close.
    ASSERT_TRUE(popup.holder->ActiveSelf());
    popup.view->Close();
    EXPECT_FALSE(popup.holder->ActiveSelf());
    EXPECT_EQ(closed, 1);
    GameDelegate::OnPanelPromotionClose.Unsubscribe(id);
}

TEST_F(PromotionViewTest, TheLoaderSwitchesItsObjectOnOnceWhenTheTimeHasPassed) {
    engine::SceneObject& app = rig.e.CreateObject("AppPromotion", nullptr, false);
    auto& loader = rig.e.CreateObject("LoadAppController").AddComponent<LoadAppController>();
    loader.timeToShowAppPromotion = 2;
    loader.app = &app;
    // At 60 frames to the second, 119 frames are just under the 2 seconds set above, and the two
    // frames after them take the clock just past it.
    rig.Frames(119);
    EXPECT_FALSE(app.ActiveSelf());
    rig.Frames(2);
    EXPECT_TRUE(app.ActiveSelf());
    EXPECT_TRUE(loader.isLoadApp);
    // The loader fires once: an object switched off later must stay off, although the time has
    // long passed.
    app.SetActive(false);
    rig.Frames(10);
    EXPECT_FALSE(app.ActiveSelf());
}

// A run of the whole game on the scripted services with the data folder `data`; `script`
// prepares them before the scene is built, since the remote fetch starts then.
GameSessionConfig ScriptedGame(const std::string& data,
                               std::function<void(platform::ScriptedPlatform&)> script) {
    GameSessionConfig config;
    config.seed = 3;
    // The platform is made when the session asks for it, perhaps after this function has returned,
    // so folder and script are captured by value.
    config.platform = [data, script = std::move(script)](engine::MainThreadPoster post) {
        // Only the services outlive this call; the rest of the bundle goes with it.
        platform::ScriptedPlatform p = platform::MakeScriptedPlatform(post, data);
        // Runs while the bundle still exists. A script must not keep a reference to it, since just
        // the services are moved out.
        script(p);
        return std::move(p.services);
    };
    return config;
}

// A level played for a second, then home: a visit after the run's first.
void VisitHomeAgain(GameSession& session) {
    session.StartAtLevel(1);
    session.Runner().Seconds(1);
    session.Controller().ButtonHomeClick();
}

// The whole game: the remote configuration fills the catalogue, the home page offers the popup
// on a visit after the first, and closing it reaches the home page.
TEST(PromotionInTheGame, TheHomePageOffersThePopupByChanceAndHearsItClose) {
    struct Case {
        double percentShowStart;
        double percentShowCross;
        bool offered;
    };
    // The two chances are 1 or 0, so the outcome does not hang on the random seed. Both have to
    // allow the popup: a zero in either one keeps it away.
    for (const Case& c : std::vector<Case>{{1, 1, true}, {0, 1, false}, {1, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.percentShowStart << " " << c.percentShowCross);
        // Declared before the session so that the folder outlives it. A folder per case also keeps
        // cached pictures from carrying over.
        promotion_test::TempDir data;
        GameSession session(ScriptedGame(data.Path(), [&](platform::ScriptedPlatform& p) {
            p.remoteConfig->SetServerValue(
                "AppPromotion",
                {std::string(
                    R"([{"name":"Tile Quest","link":"https://store.example/tq","image":"http://img.example/tq","full_image":"http://full.example/tq","id":"tq","package":"pkg.tq","score":2}])")});
            p.remoteConfig->SetServerValue("PercentShowStart", {c.percentShowStart});
            p.remoteConfig->SetServerValue("PercentShowCross", {c.percentShowCross});
            p.downloads->Serve("http://img.example/tq", Png(32, 32));
            p.downloads->Serve("http://full.example/tq", Png(64, 64));
        }));
        ASSERT_TRUE(session.RunUntilHomePage());
        engine::Engine& e = session.GetEngine();
        // Gives the remote values time to arrive and fill the catalogue before it is checked.
        session.Runner().Seconds(2);
        ASSERT_EQ(GetAppPromotion::Instance(e).listAppData.size(), 1u);
        // The lookup has to find the popup although it is switched off at this point.
        engine::SceneObject* popup = e.FindObject("PanelPromotion");
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->ActiveSelf());  // never on the very first visit

        VisitHomeAgain(session);
        session.Runner().Seconds(3);
        EXPECT_EQ(popup->ActiveSelf(), c.offered);
        if (!c.offered) continue;
        // The large picture goes to AppsPromotion and the small one to Apps, both under the
        // record's id, so the two files called tq.png do not collide.
        EXPECT_TRUE(std::filesystem::exists(data.Path() + "/AppsPromotion/tq.png"));
        EXPECT_TRUE(std::filesystem::exists(data.Path() + "/Apps/tq.png"));
        int heard = 0;
        const auto id = GameDelegate::OnPanelPromotionClose.Subscribe([&] { ++heard; });
        popup->GetComponent<PanelPromotion>()->Close();
        EXPECT_FALSE(popup->ActiveSelf());
        EXPECT_EQ(heard, 1);
        GameDelegate::OnPanelPromotionClose.Unsubscribe(id);
    }
}

// With nothing to show (the built-in configuration promotes no app; an operator's record may
// lack its large picture) a visit that draws the popup never puts it up, not even for a frame,
// and the daily gift has its turn as after a close.
TEST(PromotionInTheGame, AVisitWithNothingToPromoteOpensNoPopupAndChecksTheDailyGift) {
    struct Case {
        const char* name;
        std::string catalogue;  // the remote "AppPromotion" value; empty: none sent
    };
    const Case cases[] = {
        {"no promoted app", ""},
        {"no large picture",
         R"([{"name":"Tile Quest","link":"https://store.example/tq","image":"http://img.example/tq","id":"tq","package":"pkg.tq","score":2}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        promotion_test::TempDir data;
        GameSession session(ScriptedGame(data.Path(), [&](platform::ScriptedPlatform& p) {
            // Sending no value at all leaves the game on its built-in configuration, which differs
            // from sending an empty list.
            if (!c.catalogue.empty()) p.remoteConfig->SetServerValue("AppPromotion", {c.catalogue});
            // Both chances are certain, so the lack of a picture is the one thing left to keep the
            // popup closed.
            p.remoteConfig->SetServerValue("PercentShowStart", {1.0});
            p.remoteConfig->SetServerValue("PercentShowCross", {1.0});
            p.downloads->Serve("http://img.example/tq", Png(32, 32));
        }));
        ASSERT_TRUE(session.RunUntilHomePage());
        engine::Engine& e = session.GetEngine();
        session.Runner().Seconds(2);
        engine::SceneObject* popup = e.FindObject("PanelPromotion");
        engine::SceneObject* gift = e.FindObject("PanelDailyGift");
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(gift, nullptr);
        VisitHomeAgain(session);
        // Steps one frame at a time for three seconds, because a popup that opened and closed
        // again in between would go unnoticed in a single check at the end.
        for (int frame = 0; frame < 3 * 60; ++frame) {
            session.Runner().Frames(1);
            ASSERT_FALSE(popup->ActiveInHierarchy()) << "frame " << frame;
        }
        // The gift panel appears only if the home page goes on after finding nothing to promote,
        // so this also shows that the visit did not stall.
        EXPECT_TRUE(gift->ActiveInHierarchy());
    }
}

}  // namespace
}  // namespace lumora
