// A native ad of our own SDKs: fixed texts and pictures, and the views a panel registers for
// them. A press on the registered call-to-action view (when it carries a button) counts as the
// ad's click, as a real SDK attaches its own click handling to that view.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/button.h"
#include "platform/ad_sdk.h"

namespace platform {

class TestNativeAd : public NativeAd {
  public:
    struct Content {
        std::shared_ptr<const engine::Sprite> icon;
        std::shared_ptr<const engine::Sprite> adChoices;
        std::vector<std::shared_ptr<const engine::Sprite>> images;
        std::string headline;
        std::string callToAction;
        std::string advertiser;
        // Runs when the call-to-action view is pressed; may be empty.
        std::function<void()> clicked;
    };

    explicit TestNativeAd(Content content) : _content(std::move(content)) {}
    ~TestNativeAd() override;

    std::shared_ptr<const engine::Sprite> IconTexture() const override { return _content.icon; }
    std::shared_ptr<const engine::Sprite> AdChoicesTexture() const override {
        return _content.adChoices;
    }
    std::string Headline() const override { return _content.headline; }
    std::string CallToAction() const override { return _content.callToAction; }
    std::string Advertiser() const override { return _content.advertiser; }
    std::vector<std::shared_ptr<const engine::Sprite>> ImageTextures() const override {
        return _content.images;
    }
    void RegisterView(NativeAdPart part, engine::Handle<engine::SceneObject> view) override;
    void RegisterImageViews(std::vector<engine::Handle<engine::SceneObject>> views) override;

    // The view registered for `part`, if any is alive.
    engine::SceneObject* View(NativeAdPart part) const;
    std::size_t ImageViews() const { return _imageViews.size(); }

  private:
    void Unhook();

    Content _content;
    std::map<NativeAdPart, engine::Handle<engine::SceneObject>> _views;
    std::vector<engine::Handle<engine::SceneObject>> _imageViews;
    // The click listener added to the call-to-action view's button.
    engine::Handle<engine::Button> _button;
    engine::Button::ListenerId _listener = 0;
};

}  // namespace platform
