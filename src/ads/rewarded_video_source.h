// A network that can show rewarded videos. The ad adapters implement it; tests use a scripted
// one. Results arrive on the main thread.
#pragma once

#include <functional>
#include <string>

#include "ads/show_result.h"

namespace lumora {

class RewardedVideoSource {
  public:
    virtual ~RewardedVideoSource() = default;
    virtual bool IsReady() const = 0;
    // Shows a video and reports how it ended.
    virtual void Show(const std::string& reason, std::function<void(ShowResult)> done) = 0;
};

}  // namespace lumora
