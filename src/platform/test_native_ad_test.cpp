/*
 * Checks the click wiring of a native ad on real engine objects. It registers one call-to-action
 * view, then another, presses their buttons directly and counts the clicks, and at last destroys
 * the ad to see that both buttons are free of listeners.
 */
#include "platform/test_native_ad.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace platform {
namespace {

// A press on the call-to-action view is the ad's click: only the view registered last clicks,
// and the ad takes its listener away when it goes.
TEST(TestNativeAdTest, TheRegisteredCallToActionViewClicksTheAd) {
    // Outlives the ad, whose destructor still reaches for the button it is hooked to.
    engine::Engine engine;
    engine::SceneObject& first = engine.CreateObject("cta");
    engine::Button& firstButton = first.AddComponent<engine::Button>();
    engine::SceneObject& second = engine.CreateObject("cta again");
    engine::Button& secondButton = second.AddComponent<engine::Button>();
    engine::SceneObject& headline = engine.CreateObject("headline");

    int clicks = 0;
    auto ad =
        std::make_unique<TestNativeAd>(TestNativeAd::Content{.icon = {},
                                                             .adChoices = {},
                                                             .images = {},
                                                             .headline = "Test ad: h",
                                                             .callToAction = "Install",
                                                             .advertiser = "a",
                                                             .clicked = [&clicks] { ++clicks; }});
    // A view for another part is just stored; no button is hooked for it.
    ad->RegisterView(NativeAdPart::Headline, headline);
    ad->RegisterView(NativeAdPart::CallToAction, first);
    EXPECT_EQ(ad->View(NativeAdPart::Headline), &headline);
    firstButton.OnClick();
    EXPECT_EQ(clicks, 1);

    ad->RegisterView(NativeAdPart::CallToAction, second);
    // The count stays at 1, because registering the second view has taken the listener off the
    // first button.
    firstButton.OnClick();
    EXPECT_EQ(clicks, 1) << "the panel was filled again: the old view no longer clicks";
    secondButton.OnClick();
    EXPECT_EQ(clicks, 2);

    ad.reset();
    // Removed by the ad's destructor; left behind, it would call into an ad that is gone.
    EXPECT_EQ(secondButton.ListenerCount(), 0u);
    EXPECT_EQ(firstButton.ListenerCount(), 0u);
}

}  // namespace
}  // namespace platform
