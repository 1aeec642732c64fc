// Native ads inside popups. PopupNative sits on a popup whose body grows to a taller layout to
// reveal the ad area; PanelNativeAd sits on the area and fills it, once per opening, from the
// native ad the adapter (GoogleAds) holds. The overlays and the rewarded-video flow reach the
// enabled popup through Context::currentPopupNative.
#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/resources.h"
#include "platform/ad_sdk.h"
#include "settings/context.h"

namespace engine {
class RawImage;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace lumora {

class PanelNativeAd : public engine::Component {
  public:
    engine::Handle<engine::RawImage> adIcon;
    engine::Handle<engine::RawImage> adChoices;
    engine::Handle<engine::Text> adHeadline;
    engine::Handle<engine::Text> adCallToAction;
    engine::Handle<engine::Text> adAdvertiser;
    engine::Handle<engine::RawImage> image;
    std::shared_ptr<platform::NativeAd> adNative;
    std::vector<std::shared_ptr<const engine::Sprite>> listImage;
    std::vector<engine::Handle<engine::SceneObject>> listImageObject;
    // Filled since the popup was last disabled.
    bool isSetup = false;

    // Fills the area from the adapter's native ad unless it is filled already; true when the
    // area holds a complete ad. An ad without its icon, headline or any picture is left out:
    // the area keeps what it had.
    bool Setup();
    // The area holds an ad it can show (this opening's or an earlier one).
    [[nodiscard]] bool HasAd() const { return _hasAd; }

  protected:
    void OnUpdate() override;

  private:
    // The last ad left out, so it is not read again every frame.
    std::shared_ptr<platform::NativeAd> _refused;
    bool _hasAd = false;
};

class PopupNative : public engine::Component, public NativeAdPopup {
  public:
    engine::Handle<engine::RectTransform> rectTranform;
    float heightNormal = 0;
    float heightNative = 0;
    engine::Handle<engine::SceneObject> panelAd;
    engine::Handle<PanelNativeAd> panelNative;
    engine::Vector2 sizeDelta;

    // The native layout (taller body, area shown, banner hidden) when an ad can be shown, else
    // the normal one with the banner left as it is.
    void ShowNative() override;
    // Hides the area only; the height stays.
    void HideNative() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void SetHeight(float height);
};

}  // namespace lumora
