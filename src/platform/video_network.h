// The second video-ad network: placements the network fills by itself, a readiness check, and
// a show that reports how the video ended. The game's wrapper (ads/) asks it only when the
// primary network has nothing loaded; it requests no loads. Tests and the driver use
// ScriptedVideoNetwork; a test-ad network for the desktop comes with the advertising work.
#pragma once

#include <functional>
#include <string>

namespace platform {

// How a shown video ended, as the network reports it; the game maps it one to one onto its
// own result type.
enum class FinishState { Failed = 0, Skipped = 1, Finished = 2 };
const char* FinishStateName(FinishState state);

class VideoNetwork {
  public:
    using FinishCallback = std::function<void(FinishState)>;
    virtual ~VideoNetwork() = default;

    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    [[nodiscard]] virtual bool IsReady(const std::string& placementId) const = 0;
    // Whether the placement has content that can be shown at all (it may still not be ready).
    [[nodiscard]] virtual bool HasContent(const std::string& placementId) const = 0;
    // Shows the placement. Returns false, and never calls `finished`, when it has no content;
    // otherwise `finished` runs once on the main thread, later, never inside the call (Failed
    // at once when the placement was not ready).
    virtual bool Show(const std::string& placementId, FinishCallback finished) = 0;
    // Whether a video of this network covers the screen now: from its show until its end.
    [[nodiscard]] virtual bool CoversScreen() const = 0;
};

}  // namespace platform
