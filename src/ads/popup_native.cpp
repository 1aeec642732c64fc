/*
 * Fills an ad area from the native ad the adapter holds and switches a popup between a taller
 * layout with that area and its normal one. ShowNative has the panel fill itself before anything
 * is revealed; isSetup then blocks further filling until OnDisable clears it and requests the next
 * ad. _hasAd outlives that reset, so an area filled once can be shown again with its earlier
 * contents.
 */
#include "ads/popup_native.h"

#include "ads/ad_controller.h"
#include "ads/google_ads.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/raw_image.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/text.h"

namespace lumora {

// --- PanelNativeAd ---

void PanelNativeAd::OnUpdate() {
    // Filled on the first frame an ad is there while the area is up; ShowNative fills a hidden
    // area itself before it shows it.
    if (!GoogleAds::Instance(GetEngine()).IsLoadNative() || isSetup) return;
    (void)Setup();
}

bool PanelNativeAd::Setup() {
    // Already filled for this opening: a newer ad in the adapter waits until the popup has been
    // disabled.
    if (isSetup) return _hasAd;
    GoogleAds& ads = GoogleAds::Instance(GetEngine());
    std::shared_ptr<platform::NativeAd> ad = ads.IsLoadNative() ? ads.GetNative() : nullptr;
    // The result tells whether the area holds an ad, not whether this call filled it, so an
    // earlier ad still gives true. Because _refused owns the ad it points to, a newer ad cannot
    // turn up at the same address and be mistaken for it.
    if (!ad || ad == _refused) return _hasAd;

    std::shared_ptr<const engine::Sprite> icon = ad->IconTexture();
    std::shared_ptr<const engine::Sprite> choices = ad->AdChoicesTexture();
    const std::string headline = ad->Headline();
    std::vector<std::shared_ptr<const engine::Sprite>> pictures;
    // Null pictures are dropped here, so the check below sees a list of nulls as empty and the
    // random pick cannot land on one.
    for (auto& picture : ad->ImageTextures())
        if (picture) pictures.push_back(std::move(picture));
    // Half an ad would show as a blank or broken area; the area keeps the ad it had.
    if (!icon || headline.empty() || pictures.empty()) {
        engine::Log::Warning("Native ad left out: it has no icon, headline or picture");
        _refused = std::move(ad);
        return _hasAd;
    }

    isSetup = true;
    adNative = ad;
    listImageObject.clear();
    if (image) listImageObject.emplace_back(&image->Object());
    listImage = std::move(pictures);
    if (adIcon) adIcon->SetTexture(icon);
    // This texture is not required and may be null; setting it anyway replaces the one from the
    // earlier ad.
    if (adChoices) adChoices->SetTexture(choices);
    if (adHeadline) adHeadline->SetText(headline);
    if (adAdvertiser) adAdvertiser->SetText(ad->Advertiser());
    if (adCallToAction) adCallToAction->SetText(ad->CallToAction());
    if (image) {
        // The pick is used as an index, so the upper bound must be exclusive: with one picture,
        // Range(0, 1) has to give 0.
        const int pick = GetEngine().LooksRandom().Range(0, static_cast<int>(listImage.size()));
        image->SetTexture(listImage[static_cast<std::size_t>(pick)]);
    }
    auto view = [](auto& handle) {
        return handle ? engine::Handle<engine::SceneObject>(&handle->Object())
                      : engine::Handle<engine::SceneObject>();
    };
    ad->RegisterView(platform::NativeAdPart::Icon, view(adIcon));
    ad->RegisterView(platform::NativeAdPart::AdChoices, view(adChoices));
    ad->RegisterView(platform::NativeAdPart::Headline, view(adHeadline));
    ad->RegisterView(platform::NativeAdPart::CallToAction, view(adCallToAction));
    ad->RegisterView(platform::NativeAdPart::Advertiser, view(adAdvertiser));
    ad->RegisterImageViews(listImageObject);
    _hasAd = true;
    return true;
}

// --- PopupNative ---

void PopupNative::OnEnable() {
    Context::currentPopupNative = this;
}

void PopupNative::OnDisable() {
    AdController::Instance(GetEngine()).ShowBanner();
    // Another popup may have become the current one already.
    if (Context::currentPopupNative.Get() == this) Context::currentPopupNative = nullptr;
    if (panelAd) panelAd->SetActive(false);
    // Lets the next opening fill the area again. The panel's _hasAd stays, so the old ad can still
    // be shown if the new one is refused.
    if (panelNative) panelNative->isSetup = false;
    GoogleAds::Instance(GetEngine()).RequestNativeAd();
}

void PopupNative::SetHeight(float height) {
    if (!rectTranform) return;
    sizeDelta = {rectTranform->SizeDelta().x, height};
    rectTranform->SetSizeDelta(sizeDelta);
}

void PopupNative::ShowNative() {
    // Without a loaded ad the popup takes the normal layout even if the panel still holds an
    // earlier one. With a refused ad loaded, Setup answers for the earlier ad and the taller
    // layout is used.
    const bool loaded = GoogleAds::Instance(GetEngine()).IsLoadNative();
    // The area shows only what its panel could fill: never an empty area.
    const bool fillable = loaded && (!panelNative || panelNative->Setup());
    if (fillable) {
        SetHeight(heightNative);
        if (panelAd) panelAd->SetActive(true);
        AdController::Instance(GetEngine()).HideBanner();
        return;
    }
    SetHeight(heightNormal);
    if (panelAd) panelAd->SetActive(false);
}

void PopupNative::HideNative() {
    if (panelAd) panelAd->SetActive(false);
}

}  // namespace lumora
