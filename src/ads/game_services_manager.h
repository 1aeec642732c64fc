// The game's entry points to the outside services that buttons use: rewarded videos, the
// banner and the store page.
#pragma once

#include <functional>

namespace lumora {

class GameServicesManager {
  public:
    // Asks for a rewarded video with no reason; `onFinished` runs only when it was watched to
    // the end.
    static void ShowVideo(std::function<void()> onFinished);
    static void HideBanner();
    static void ShowBanner();
    // Opens this app's store page.
    static void RateApp();
};

}  // namespace lumora
