/*
 * Keeps the views a panel registers and ties the ad's click to one button at most: RegisterView
 * hooks it, and Unhook releases it on a new registration or when the ad is destroyed.
 */
#include "platform/test_native_ad.h"

#include <utility>

namespace platform {

TestNativeAd::~TestNativeAd() {
    Unhook();
}

void TestNativeAd::RegisterView(NativeAdPart part, engine::Handle<engine::SceneObject> view) {
    _views[part] = view;
    if (part != NativeAdPart::CallToAction) return;
    // A panel refilled with this ad registers again: only the latest view clicks.
    Unhook();
    engine::Button* button = view ? view->GetComponent<engine::Button>() : nullptr;
    // Without a button or a click callback, the ad simply stays unhooked.
    if (button == nullptr || !_content.clicked) return;
    _button = engine::Handle<engine::Button>(button);
    _listener = button->AddListener(_content.clicked);
}

void TestNativeAd::RegisterImageViews(std::vector<engine::Handle<engine::SceneObject>> views) {
    _imageViews = std::move(views);
}

engine::SceneObject* TestNativeAd::View(NativeAdPart part) const {
    auto it = _views.find(part);
    return it == _views.end() ? nullptr : it->second.Get();
}

void TestNativeAd::Unhook() {
    // The handle gives null once the button is gone.
    if (engine::Button* button = _button.Get()) button->RemoveListener(_listener);
    _button = {};
}

}  // namespace platform
