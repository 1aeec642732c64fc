/*
 * Checks the popup's height, ad area and banner against a scripted ad SDK. NativePopup builds the
 * object tree and wires its handles, NativeWorld adds loaded ads and a visible banner, and
 * PartialAd plays an ad with gaps. The tests activate the popup's root, which makes it the current
 * popup, and then call Context::ShowCurrentNative, as the game would. Frames are run wherever a
 * requested ad has to arrive first.
 */
#include "ads/popup_native.h"

#include <gtest/gtest.h>

#include <map>

#include "ads/ad_controller.h"
#include "ads/ads_test_support.h"
#include "ads/google_ads.h"
#include "engine/raw_image.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/text.h"

namespace lumora {
namespace {

using platform::AdFormat;
using platform::BannerPosition;

// A popup body of 800 by 900 with a native area, built switched off.
struct NativePopup {
    explicit NativePopup(engine::Engine& e) {
        // Inactive from the start, so PopupNative's OnEnable waits for the test to activate the
        // root, when the handles and heights below are already set.
        root = &e.CreateObject("Popup", nullptr, false);
        body = &root->AddComponent<engine::RectTransform>();
        body->SetSizeDelta({800, 900});
        engine::SceneObject& area = e.CreateObject("panelAd", root);
        panel = &area.AddComponent<PanelNativeAd>();
        auto raw = [&](const char* name) {
            return &e.CreateObject(name, &area).AddComponent<engine::RawImage>();
        };
        auto text = [&](const char* name) {
            return &e.CreateObject(name, &area).AddComponent<engine::Text>();
        };
        panel->adIcon = raw("adIcon");
        panel->adChoices = raw("adChoices");
        panel->image = raw("image");
        panel->adHeadline = text("adHeadline");
        panel->adCallToAction = text("adCallToAction");
        panel->adAdvertiser = text("adAdvertiser");
        // Starts hidden, so a shown area in a test can only come from ShowNative.
        area.SetActive(false);
        popup = &root->AddComponent<PopupNative>();
        popup->rectTranform = body;
        popup->heightNormal = 900;
        popup->heightNative = 1400;
        popup->panelAd = &area;
        popup->panelNative = panel;
    }
    bool AreaShown() const { return popup->panelAd->ActiveSelf(); }
    float Height() const { return body->SizeDelta().y; }

    engine::SceneObject* root;
    engine::RectTransform* body;
    PanelNativeAd* panel;
    PopupNative* popup;
};

// A world with the banner up and a native ad loaded.
struct NativeWorld : AdsWorld {
    NativeWorld() {
        (void)AdController::Instance(engine);
        GoogleAds& ads = GoogleAds::Instance(engine);
        ads.ShowBanner();
        ads.RequestNativeAd();
        // Needed by the test that plays a rewarded video over the open popup.
        ads.RequestRewardBasedVideo();
        // The loads requested above arrive during this frame; the banner is then asked for once
        // more so that each test begins with it up.
        Frames(1);
        ads.ShowBanner();
    }
    GoogleAds& ads() { return GoogleAds::Instance(engine); }
    // Built after the AdsWorld base, which supplies the engine, and before the constructor body
    // runs, so the popup exists by the time the ads are requested.
    NativePopup popup{engine};
};

TEST(PopupNativeTest, TheNativeLayoutGrowsTheBodyAndTakesTheBannersPlace) {
    NativeWorld w;
    w.popup.root->SetActive(true);
    EXPECT_EQ(Context::currentPopupNative.Get(), w.popup.popup);
    w.Frames(1);
    // Opening the popup does not reveal the area, even with an ad loaded; that takes ShowNative.
    EXPECT_FALSE(w.popup.AreaShown());

    Context::ShowCurrentNative();
    EXPECT_TRUE(w.popup.panel->isSetup);
    EXPECT_EQ(w.popup.panel->adHeadline->GetText(), w.ads().GetNative()->Headline());
    EXPECT_EQ(w.popup.panel->listImage.size(), 1u);
    ASSERT_EQ(w.popup.panel->listImageObject.size(), 1u);
    // The object registered for clicks on the picture has to be the one that displays it.
    EXPECT_EQ(w.popup.panel->listImageObject[0].Get(), &w.popup.panel->image->Object());
    EXPECT_FLOAT_EQ(w.popup.Height(), 1400);
    // SetHeight carries the width over from the body, so 800 stays while the height goes from 900
    // to 1400.
    EXPECT_FLOAT_EQ(w.popup.popup->sizeDelta.x, 800);
    EXPECT_TRUE(w.popup.AreaShown());
    EXPECT_FALSE(w.ads().IsShowBanner);
    // The flag above is the adapter's own state; this asks the SDK what is really on screen.
    EXPECT_EQ(w.p.ads->VisibleBanners(), 0);
}

TEST(PopupNativeTest, AVideoHidesTheAreaKeepsTheHeightAndItsResultShowsTheAreaAgain) {
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished);
        NativeWorld w;
        w.popup.root->SetActive(true);
        Context::ShowCurrentNative();
        // Keeps the video open until CloseCreative, so the popup can be looked at while the video
        // is still playing.
        w.p.ads->SetNextShowStays();
        w.p.ads->SetNextVideoRewarded(finished);
        // A null callback is allowed: PlayVideoAd checks the reward before running it, also for a
        // finished video.
        Context::PlayVideoAd(nullptr, "");
        w.Frames(1);
        EXPECT_FALSE(w.popup.AreaShown());
        EXPECT_FLOAT_EQ(w.popup.Height(), 1400);
        ASSERT_TRUE(w.p.ads->CloseCreative());
        w.Frames(2);
        EXPECT_TRUE(w.popup.AreaShown());
        EXPECT_FLOAT_EQ(w.popup.Height(), 1400);
    }
}

TEST(PopupNativeTest, WithoutANativeAdThePopupKeepsItsNormalHeightAndTheBanner) {
    AdsWorld w;
    w.p.ads->SetFill(AdFormat::Native, false);
    GoogleAds& ads = GoogleAds::Instance(w.engine);
    ads.ShowBanner();
    w.Frames(1);
    ads.ShowBanner();
    NativePopup popup(w.engine);
    // A height that is neither 900 nor 1400, so the 900 expected below proves that ShowNative set
    // the normal height and did not just leave the body alone.
    popup.body->SetSizeDelta({800, 1200});
    popup.root->SetActive(true);
    w.Frames(2);
    Context::ShowCurrentNative();
    EXPECT_FLOAT_EQ(popup.Height(), 900);
    EXPECT_FALSE(popup.AreaShown());
    EXPECT_TRUE(ads.IsShowBanner);
}

TEST(PopupNativeTest, DisablingThePopupBringsTheBannerBackAndAsksForANewAd) {
    NativeWorld w;
    w.popup.root->SetActive(true);
    w.Frames(1);
    Context::ShowCurrentNative();
    // Counted after the popup is open, so the difference below comes from disabling it alone.
    const int requests = w.p.ads->RequestCount(AdFormat::Native);
    const auto shown = w.ads().GetNative();
    w.popup.root->SetActive(false);
    EXPECT_TRUE(w.ads().IsShowBanner);
    EXPECT_FALSE(Context::currentPopupNative);
    EXPECT_FALSE(w.popup.AreaShown());
    EXPECT_FALSE(w.popup.panel->isSetup);
    EXPECT_EQ(w.p.ads->RequestCount(AdFormat::Native), requests + 1);
    // Opened again before the new ad arrives: the earlier one is what it shows.
    w.popup.root->SetActive(true);
    // No frame has run since the new request, so the adapter still holds the earlier ad, and Setup
    // may fill from it because isSetup was cleared.
    Context::ShowCurrentNative();
    EXPECT_TRUE(w.popup.AreaShown());
    EXPECT_EQ(w.popup.panel->adNative, shown);
}

// A native ad with parts missing.
class PartialAd : public platform::NativeAd {
  public:
    PartialAd(bool icon, bool pictures) : _icon(icon), _pictures(pictures) {}
    std::shared_ptr<const engine::Sprite> IconTexture() const override {
        return _icon ? std::make_shared<engine::Sprite>() : nullptr;
    }
    // Not a required part, so its absence is not what gets this ad refused.
    std::shared_ptr<const engine::Sprite> AdChoicesTexture() const override { return nullptr; }
    std::string Headline() const override { return "Partial"; }
    std::string CallToAction() const override { return "Go"; }
    std::string Advertiser() const override { return "Someone"; }
    std::vector<std::shared_ptr<const engine::Sprite>> ImageTextures() const override {
        // Two ways to have no usable picture: an empty list, or a list with one null in it. Setup
        // drops the null, so both end at the same check.
        if (!_pictures) return {};
        return {nullptr};  // a texture that failed to arrive
    }
    void RegisterView(platform::NativeAdPart, engine::Handle<engine::SceneObject>) override {
        ++registered;
    }
    void RegisterImageViews(std::vector<engine::Handle<engine::SceneObject>>) override {
        ++registered;
    }
    // Counts both kinds of registration; it stays at zero only if Setup refuses the ad before it
    // registers any view.
    int registered = 0;

  private:
    bool _icon;
    bool _pictures;
};

TEST(PopupNativeTest, AnAdWithMissingPicturesLeavesThePanelAsItWas) {
    struct Case {
        const char* name;
        bool icon;
        bool pictures;
        bool earlierAd;  // the panel showed a complete ad before
    };
    const Case cases[] = {
        {"no images, first ad", true, false, false},
        {"failed image texture, first ad", true, true, false},
        {"no icon, first ad", false, true, false},
        {"no images after a good ad", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        GoogleAds& ads = GoogleAds::Instance(w.engine);
        NativePopup popup(w.engine);
        std::string headline;
        if (c.earlierAd) {
            ads.RequestNativeAd();
            w.Frames(1);
            popup.root->SetActive(true);
            Context::ShowCurrentNative();
            headline = popup.panel->adHeadline->GetText();
            ASSERT_FALSE(headline.empty());
            popup.root->SetActive(false);  // asks for the next ad
            // Lets the ad requested by closing the popup arrive first, so that the partial ad set
            // below answers the test's own request and not that one.
            w.Frames(1);
        }
        auto partial = std::make_shared<PartialAd>(c.icon, c.pictures);
        w.p.ads->SetNextNativeAd(partial);
        ads.RequestNativeAd();
        w.Frames(1);
        // Without this check the test could pass merely because the partial ad never reached the
        // adapter.
        ASSERT_EQ(ads.GetNative(), partial);
        popup.root->SetActive(true);
        w.Frames(2);
        Context::ShowCurrentNative();
        // For a first ad the expected headline is still empty, so this also shows that no text of
        // the partial ad was written.
        EXPECT_EQ(popup.panel->adHeadline->GetText(), headline);
        EXPECT_EQ(partial->registered, 0);
        EXPECT_EQ(popup.AreaShown(), c.earlierAd);
        // After a good ad, Setup refuses the partial one but returns true for the old contents,
        // giving 1400. With no earlier ad it returns false, giving 900.
        EXPECT_FLOAT_EQ(popup.Height(), c.earlierAd ? 1400 : 900);
    }
}

}  // namespace
}  // namespace lumora
