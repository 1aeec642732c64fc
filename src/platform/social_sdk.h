// The social SDK: initialised once, then told each time the app is activated. On every build
// it only writes log lines; there is no social network behind it.
#pragma once

#include <functional>

#include "engine/main_thread_queue.h"

namespace platform {

class SocialSdk {
  public:
    virtual ~SocialSdk() = default;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    // Initialises the SDK; `done` runs later on the main thread, never inside the call.
    virtual void Init(std::function<void()> done) = 0;
    virtual void ActivateApp() = 0;
};

// Logs "Social SDK initialised" and "Social SDK: app activated".
class LoggingSocialSdk : public SocialSdk {
  public:
    explicit LoggingSocialSdk(engine::MainThreadPoster post) : _post(std::move(post)) {}
    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> done) override;
    void ActivateApp() override;
    int Activations() const { return _activations; }

  private:
    engine::MainThreadPoster _post;
    bool _initialized = false;
    int _activations = 0;
};

}  // namespace platform
