// The scene's entry points to advertising and the store page that buttons use: banners,
// interstitials, rewarded videos and the rating link. The operations are static, so a call site
// works whether or not the scene holds the component; the component itself carries the
// debug-menu settings and adds the debug menu on its first frame when ShowTestMenu is set.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace lumora {

class AdmobController;

// Ad ids for the debug-menu controller, set in the scene; empty by default.
struct AdsInfor {
    std::string AdmobAppId;
    std::string AdmobBannerId;
    std::string AdmobFullId;
    std::string AdmobVideoId;
    std::string OrvexAds;
};

class GameServicesManager : public engine::Component {
  public:
    float _oldTime[2] = {0, 0};
    float _maxTime[2] = {10, 10};
    // Adds the debug menu (TestGameServices) on the first frame.
    bool ShowTestMenu = false;
    // The last created instance.
    static inline engine::Handle<GameServicesManager> Instance;
    AdsInfor AndroidAds;
    AdsInfor IosAds;
    bool LoadBannerOnInit = true;
    bool LoadFullOnInit = true;
    bool LoadVideoOnInit = true;
    engine::Handle<AdmobController> Admob;

    static void ShowBanner();
    static void HideBanner();
    // The gated interstitial with an empty reason; `callBack` runs when it closes.
    static void ShowFull(std::function<void()> callBack);
    // A rewarded video with an empty reason; `callBack` runs only when it was watched to the
    // end. `callBack2` is not used.
    static void ShowVideo(std::function<void()> callBack, std::function<void()> callBack2 = {});
    // Opens this app's store page.
    static void RateApp();
    static void InitInfor() {}

    // Shows the debug menu when it is hidden and hides it when shown, adding it the first time
    // (the desktop binds this to a key).
    void ToggleTestMenu();

    static void ResetStatics();

  protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace lumora
