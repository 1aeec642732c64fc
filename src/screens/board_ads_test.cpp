// The ad moments of the board overlays and the home page, played through the whole game on the
// scripted ad networks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/ad_controller.h"
#include "ads/google_ads.h"
#include "ads/popup_native.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/text.h"
#include "platform/scripted_ad_sdk.h"
#include "platform/scripted_video_network.h"
#include "scene/test_app.h"
#include "screens/game_board.h"
#include "screens/game_page.h"
#include "screens/panel_gift.h"
#include "settings/context.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

using platform::AdFormat;

// Opens overlays or starts levels, moves scripted time forward, then compares the ad SDK's
// requests and shows with the pacing counters the game keeps in static state. Most tests build an
// AdsRun, which reaches a level with the first ads loaded, call Pace to decide the next occasion,
// and act through Board(). Pace has to come after AdsRun and before the overlay opens, because it
// writes the counter that the opening reads. The tests of banners and first loads build App
// directly, since they need the home page's first second. Apps built one after another on the same
// disk see what the earlier ones stored.
class BoardAdsTest : public ::testing::Test {
  protected:
    std::shared_ptr<engine::MemoryPrefsDisk> disk = std::make_shared<engine::MemoryPrefsDisk>();
};

// Looked up through the static page on each call, so it needs a live App; a reference kept from
// one run must not be used in the next.
GameBoard& Board() {
    return *GamePage::Instance->GameBoard;
}

// A level in play with every first ad loaded.
struct AdsRun {
    explicit AdsRun(std::shared_ptr<engine::MemoryPrefsDisk> disk, bool native = true)
        : app(std::move(disk)), ads(app.session.Scripted()->ads) {
        // Set before time moves: the first requests go out one second in, so the native request
        // already meets this fill setting.
        ads->SetFill(AdFormat::Native, native);
        app.run->Seconds(1.5f);  // the home page's first loads
        StartLevel(app);
    }
    // Sets the pacing up so that the next occasion passes (or not).
    void Pace(bool pass) {
        // An occasion adds one before the check: 2 becomes 3, which passes, and 0 becomes 1, which
        // does not.
        Context::countShowInter = pass ? 2 : 0;
        // Backdated by 100 seconds in both cases, so the count alone decides between passing and
        // failing.
        Context::timeStartAds = app.engine->Time().RealtimeSinceStartup() - 100;
    }
    // Reads the ad panel's own switch, not its parents', so it can be true inside a hidden
    // overlay. Content without a PopupNative counts as not shown.
    bool NativeShown(engine::Handle<engine::SceneObject>& content) {
        auto* popup = content->GetComponent<PopupNative>();
        return popup != nullptr && popup->panelAd->ActiveSelf();
    }
    // Must stay declared before `ads`, which is initialised from its session and points to an
    // object the session gives out.
    App app;
    platform::ScriptedAdSdk* ads = nullptr;
};

// What a panel draws: every active object with a graphic of its own. An object without one
// only groups its children, whose pieces count instead.
void CollectPieces(const engine::SceneObject& o, std::vector<const engine::SceneObject*>& out) {
    // The object's own flag is enough: the walk comes down from the top and stops at the first
    // inactive object.
    if (!o.ActiveSelf()) return;
    if (o.GetComponent<engine::Graphic>() != nullptr) {
        out.push_back(&o);
        // Children of a drawn object are not collected, so a label lying on its own button is not
        // reported as an overlap.
        return;
    }
    for (const engine::SceneObject* child : o.Children()) CollectPieces(*child, out);
}

// Starts at the children: a frame with a background graphic would otherwise come back as the
// single piece.
std::vector<const engine::SceneObject*> PiecesIn(const engine::SceneObject& o) {
    std::vector<const engine::SceneObject*> pieces;
    for (const engine::SceneObject* child : o.Children()) CollectPieces(*child, pieces);
    return pieces;
}

// Edges that touch do not overlap.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    // The ranges must cross on both axes. With a at x 0, width 10, and b at x 10, the test 10 < 10
    // fails, so neighbours pass.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Shared edges count as inside, and there is no tolerance for rounding.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The pieces of `frame` lie inside it and apart from each other.
void ExpectLaidOutApart(const engine::SceneObject& frame) {
    const engine::Rect outer = engine::RectTransform::ScreenRectOf(frame);
    const std::vector<const engine::SceneObject*> pieces = PiecesIn(frame);
    // Keeps the pair check from passing on an empty panel. A failed ASSERT here leaves this helper
    // only; the calling test goes on.
    ASSERT_GE(pieces.size(), 2u) << frame.Name();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const engine::Rect a = engine::RectTransform::ScreenRectOf(*pieces[i]);
        EXPECT_TRUE(Inside(a, outer)) << pieces[i]->Name() << " outside " << frame.Name();
        // Starting at i + 1 compares each pair once and never a piece with itself.
        for (std::size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(Overlap(a, engine::RectTransform::ScreenRectOf(*pieces[j])))
                << pieces[i]->Name() << " over " << pieces[j]->Name();
    }
}

TEST_F(BoardAdsTest, EachOccasionCountsAndAsksAsTheCountingProtocolSays) {
    struct Case {
        const char* name;
        void (GameBoard::*open)();
        bool pass;
        int countWhileOnScreen;  // -1: no interstitial
        int countAfter;
        bool bannerAfter;  // the banner is up again once the interstitial closed
    };
    // The starting counts are 2 (passes) and 0 (fails). A passing game over holds the raised
    // count, 3, until its interstitial closes and then drops to 0, while level complete and pause
    // are at 0 already with the ad up. A failing occasion leaves 1 behind. Of the six cases, only
    // a pause whose interstitial was closed ends with the banner up.
    const Case cases[] = {
        {"game over, pacing passes", &GameBoard::SetGameover, true, 3, 0, false},
        {"game over, pacing fails", &GameBoard::SetGameover, false, -1, 1, false},
        {"level complete, pacing passes", &GameBoard::SetComplete, true, 0, 0, false},
        {"level complete, pacing fails", &GameBoard::SetComplete, false, -1, 1, false},
        {"pause, pacing passes", &GameBoard::SetPause, true, 0, 0, true},
        {"pause, pacing fails", &GameBoard::SetPause, false, -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRun run(disk);
        run.Pace(c.pass);
        // Keeps the creative up until CloseCreative, so the count can be read while it is on
        // screen.
        run.ads->SetNextShowStays();
        (Board().*c.open)();
        // Pause asks at once; the other two wait for DelayAd, so two frames in nothing may be
        // showing yet.
        const bool delayed = c.open != &GameBoard::SetPause;
        run.app.run->Frames(2);
        if (delayed) {
            EXPECT_FALSE(run.ads->OnScreen()) << "not before DelayAd";
            run.app.run->Seconds(DataManager::DelayAd());
        }
        if (c.countWhileOnScreen < 0) {
            EXPECT_FALSE(run.ads->OnScreen());
            EXPECT_EQ(run.ads->ShowCount(AdFormat::Interstitial), 0);
        } else {
            ASSERT_EQ(run.ads->OnScreen(), AdFormat::Interstitial);
            EXPECT_EQ(Context::countShowInter, c.countWhileOnScreen);
            run.ads->CloseCreative();
            // Gives the game frames to handle the close before the count and the banner flag are
            // read.
            run.app.run->Frames(2);
        }
        EXPECT_EQ(Context::countShowInter, c.countAfter);
        EXPECT_EQ(GoogleAds::Instance(*run.app.engine).IsShowBanner, c.bannerAfter);
    }
}

TEST_F(BoardAdsTest, GameOverAndCompleteShowTheNativeAdAtOnceOrAfterTheirInterstitial) {
    for (const bool pass : {false, true}) {
        SCOPED_TRACE(pass);
        AdsRun run(disk);
        run.Pace(pass);
        run.ads->SetNextShowStays();
        Board().SetGameover();
        run.app.run->Frames(1);
        // One frame in, the native ad is up if no interstitial is coming and held back if one is.
        EXPECT_EQ(run.NativeShown(Board().Gameover), !pass);
        if (!pass) continue;
        // Has to outlast DelayAd, or there would be no creative to close.
        run.app.run->Seconds(1);
        ASSERT_TRUE(run.ads->CloseCreative());
        run.app.run->Frames(2);
        EXPECT_TRUE(run.NativeShown(Board().Gameover));
    }
}

// Game over and level complete, in the normal and in the taller native layout: no piece of the
// panel covers another (nor a piece of the ad area another of the area), and the top bar's
// score is the one the panel shows.
TEST_F(BoardAdsTest, TheEndPanelsKeepTheirPiecesApartWithAndWithoutANativeAd) {
    struct Ending {
        const char* name;
        engine::Handle<engine::SceneObject> GameBoard::*content;
        std::function<void(App&)> play;
    };
    // Both endings are reached by play, not by calling SetGameover or SetComplete, so there is a
    // real score to compare. The game over plays a little first and then lets time run out.
    const Ending endings[] = {
        {"game over", &GameBoard::Gameover,
         [](App& app) {
             app.Prefs().SetInt("REVIVE", 0);
             app.PlayToWin(3);
             app.run->Seconds(120);
         }},
        {"level complete", &GameBoard::Complete, [](App& app) { app.PlayToWin(); }},
    };
    for (const Ending& ending : endings) {
        for (const bool native : {false, true}) {
            SCOPED_TRACE(std::string(ending.name) + (native ? ", native ad" : ", no native ad"));
            AdsRun run(disk, native);
            // With no interstitial due, the native ad opens with the panel; otherwise it would
            // wait for a close that this test never makes.
            run.Pace(false);
            ending.play(run.app);
            run.app.run->Seconds(1);  // the panel's slide in
            engine::Handle<engine::SceneObject>& content = Board().*ending.content;
            ASSERT_TRUE(content->ActiveInHierarchy());
            ASSERT_EQ(run.NativeShown(content), native);
            ExpectLaidOutApart(Board().Popup->Object());
            // Needs its own pass: the walk over the popup stops at the first graphic, so pieces
            // deeper in the ad area may not have been compared.
            if (native) ExpectLaidOutApart(*content->GetComponent<PopupNative>()->panelAd);
            // Rules out two untouched labels agreeing on "0" in the next check.
            EXPECT_NE(Board().ResultScore->GetText(), "0");
            EXPECT_EQ(GamePage::Instance->TxtScore->GetText(), Board().ResultScore->GetText());
        }
    }
}

TEST_F(BoardAdsTest, TheReviveOfferShowsTheNativeAdAndConsidersNoInterstitial) {
    AdsRun run(disk);
    run.Pace(true);
    Board().SetTimeOut();
    run.app.run->Seconds(2);
    EXPECT_TRUE(run.NativeShown(Board().Continue));
    // Still the 2 that Pace set: a counted occasion would have made it 3, or 0 after a show.
    EXPECT_EQ(Context::countShowInter, 2);
    EXPECT_EQ(run.ads->ShowCount(AdFormat::Interstitial), 0);
}

TEST_F(BoardAdsTest, ThePanelAfterANativeLayoutOpensAtTheNormalHeight) {
    AdsRun run(disk);
    run.Pace(false);
    // Taken before any overlay opens, as the reference for the grown and the restored height.
    const float normal = Board().Popup->SizeDelta().y;
    Board().SetTimeOut();
    run.app.run->Seconds(2);
    ASSERT_TRUE(run.NativeShown(Board().Continue));
    ASSERT_GT(Board().Popup->SizeDelta().y, normal);
    // The pause panel carries no ad: it must not keep the grown body. (A pause over the open
    // offer is refused, so the offer goes first, as a revive would take it away.)
    Board().Hide(nullptr);
    run.app.run->Seconds(1);
    // Hiding leaves the body grown, so the normal height seen below is the work of the pause
    // panel's opening.
    ASSERT_GT(Board().Popup->SizeDelta().y, normal);
    Board().SetPause();
    run.app.run->Frames(1);
    EXPECT_EQ(Board().Popup->SizeDelta().y, normal);
}

TEST_F(BoardAdsTest, AnOverlayHiddenBeforeTheDelayDropsItsInterstitialAndKeepsTheCount) {
    AdsRun run(disk);
    // Longer than the time before Hide and shorter than the 3 seconds run afterwards, so an
    // interstitial that was not dropped would show up.
    DataManager::SetDelayAd(2);
    run.Pace(true);
    Board().SetGameover();
    Board().Hide(nullptr);
    run.app.run->Seconds(3);
    EXPECT_EQ(run.ads->ShowCount(AdFormat::Interstitial), 0);
    // The occasion was counted on opening, 2 to 3, and with no show nothing reset it, so the next
    // occasion can still pass.
    EXPECT_EQ(Context::countShowInter, 3);
}

TEST_F(BoardAdsTest, AGameOverWhoseInterstitialShowsNothingLeavesTheCountForTheNextOccasion) {
    AdsRun run(disk);
    run.ads->SetFill(AdFormat::Interstitial, false);
    // An interstitial was loaded while the run started; this new request meets the empty fill. The
    // second network's video is emptied as well, so no fallback can show.
    GoogleAds::Instance(*run.app.engine).RequestInterstitialAds();
    run.app.session.Scripted()->videoNetwork->SetReady("video", false);
    run.app.run->Frames(2);
    run.Pace(true);
    Board().SetGameover();
    run.app.run->Seconds(1);
    EXPECT_EQ(Context::countShowInter, 3);
    EXPECT_TRUE(Context::CheckCanShowInter());
}

TEST_F(BoardAdsTest, FromLevelEighteenOnTheBannerHidesWhenALevelStarts) {
    for (const int level : {17, 18}) {
        SCOPED_TRACE(level);
        AdsRun run(disk);
        // Puts the banner up first, so the check after the start tells a level that hides it (18)
        // from one that leaves it (17).
        GoogleAds::Instance(*run.app.engine).ShowBanner();
        run.app.mc->SetLevel(level);
        run.app.mc->CreateNewGame(true);
        run.app.run->Frames(1);
        EXPECT_EQ(GoogleAds::Instance(*run.app.engine).IsShowBanner, level < 18);
    }
}

// Asks the SDK what is displayed, at either position, instead of trusting the game's IsShowBanner
// flag.
bool BannerUp(App& app) {
    const platform::ScriptedAdSdk& ads = *app.session.Scripted()->ads;
    return ads.BannerVisible(platform::BannerPosition::Bottom) ||
           ads.BannerVisible(platform::BannerPosition::Top);
}

// Every way a banner is shown again while a high level is in play.
TEST_F(BoardAdsTest, FromLevelEighteenOnNoPathBringsTheBannerBackDuringPlay) {
    struct Path {
        const char* name;
        std::function<void(App&, int level)> play;
    };
    // Each path runs at 17 and at 18. The run at 17 is the control: its banner must be up, which
    // proves that the path does bring one back and that its waits are long enough.
    const Path paths[] = {
        {"revive",
         [](App& app, int level) {
             ScriptedVideos videos(app);
             StartLevel(app, level);
             // The level's time plus two seconds, at 60 frames a second: a limit of 100 would give
             // 6120 frames. An offer that never comes then fails instead of looping on.
             const auto frames = static_cast<std::int64_t>((app.mc->MaxTime() + 2) * 60);
             ASSERT_TRUE(
                 app.run->Until([&] { return std::string(app.Overlay()) == "Continue"; }, frames));
             app.mc->ButtonReviveAd();
             app.run->Seconds(1.5f);
         }},
        {"banner reload",
         [](App& app, int level) {
             platform::ScriptedAdSdk& ads = *app.session.Scripted()->ads;
             ads.SetBannerFill(platform::BannerPosition::Bottom, false);
             StartLevel(app, level);
             app.run->Seconds(1.0f);  // the first loads, the banner's failing
             ads.SetBannerFill(platform::BannerPosition::Bottom, true);
             app.run->Seconds(16.0f);
         }},
        {"level gift video",
         [](App& app, int level) {
             ScriptedVideos videos(app);
             StartLevel(app, level);
             app.mc->SetNumSearch(0);
             app.mc->SetNumRandom(0);
             Board().ShowGift();
             app.run->Seconds(0.6f);
             auto* gift = Board().Gift->GetComponent<PanelGift>();
             gift->buttonAd->Click();
             app.run->Frames(3);
             gift->buttonClaim->Click();
             app.run->Seconds(1.0f);
         }},
        {"Play within a second",
         [](App& app, int level) {
             // No wait beforehand: the level starts before the home page's second is up, and the
             // two seconds carry play past the moment of the first loads.
             StartLevel(app, level);
             app.run->Seconds(2.0f);
         }},
        {"Continue within a second",
         [](App& app, int) {
             // The level argument is unused because Continue takes the level saved in the store.
             app.run->Seconds(0.5f);
             app.mc->ButtonHomeContinueClick();
             app.run->Seconds(2.0f);
         }},
    };
    for (const Path& path : paths) {
        for (const int level : {17, 18}) {
            SCOPED_TRACE(std::string(path.name) + " at level index " + std::to_string(level));
            auto store = std::make_shared<engine::MemoryPrefsDisk>();
            {
                // Scoped so that this App is gone before the next one opens the same store.
                App saved(store);  // a level to continue, and the first visit spent
                StartLevel(saved, level);
                saved.engine->NotifyPause(true);  // saves the level
                saved.Prefs().Flush();
            }
            App app(store);
            app.Prefs().SetInt("ShowTUT", 1);
            path.play(app, level);
            // Without this, a banner missing because play had ended would pass for one kept
            // hidden.
            ASSERT_TRUE(app.mc->IsPlaying());
            EXPECT_EQ(app.mc->Level(), level);
            EXPECT_EQ(BannerUp(app), level < 18);
        }
    }
}

TEST_F(BoardAdsTest, TheHomePageAsksForTheFirstAdsOneSecondIn) {
    {
        // Uses up the first start on the shared disk, so the App below is an ordinary visit with
        // no early banner request.
        App first(disk);  // the very first start shows the banner at once and clears the flag
        first.run->Seconds(0.5f);
        EXPECT_TRUE(engine::Log::Contains("First Time Play"));
        EXPECT_FALSE(DataManager::IsFirstTimePlay());
    }
    {
        App app(disk);
        platform::ScriptedAdSdk& ads = *app.session.Scripted()->ads;
        app.run->Seconds(0.9f);
        EXPECT_TRUE(ads.Requests().empty());
        app.run->Seconds(0.2f);
        std::vector<AdFormat> order;
        for (const auto& r : ads.Requests()) order.push_back(r.format);
        // Compares the whole sequence, so a changed order, a repeat or an extra format fails too.
        EXPECT_EQ(order, (std::vector{AdFormat::Interstitial, AdFormat::RewardedVideo,
                                      AdFormat::Native, AdFormat::Banner}));
    }
}

TEST_F(BoardAdsTest, APlayOrContinueInTheFirstSecondKeepsTheRunsFirstLoads) {
    {
        App first(disk);  // past the very first visit, so a level is saved to continue
        StartLevel(first);
    }
    for (const bool play : {true, false}) {
        SCOPED_TRACE(play ? "Play" : "Continue");
        App app(disk);
        app.Prefs().SetInt("ShowTUT", 1);
        app.run->Seconds(0.5f);
        // The home page goes before its second is up.
        if (play)
            app.mc->ButtonHomePlayClick();
        else
            app.mc->ButtonHomeContinueClick();
        app.run->Seconds(3);
        platform::ScriptedAdSdk& ads = *app.session.Scripted()->ads;
        // Exactly one each: leaving the home page early must neither lose a first load nor send it
        // twice.
        for (const AdFormat format :
             {AdFormat::Interstitial, AdFormat::RewardedVideo, AdFormat::Native, AdFormat::Banner})
            EXPECT_EQ(ads.RequestCount(format), 1) << platform::AdFormatName(format);
        // The revive video with the second network empty.
        app.session.Scripted()->videoNetwork->SetReady("rewardedVideo", false);
        // With the other network empty, the reward can only come from the rewarded video loaded
        // above.
        EXPECT_TRUE(AdController::Instance(*app.engine).CheckVideoRewardReady());
    }
}

}  // namespace
}  // namespace lumora
