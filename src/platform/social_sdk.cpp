/*
 * Marks the SDK initialised at once and posts the callback, so IsInitialized is already true when
 * `done` runs.
 */
#include "platform/social_sdk.h"

#include <utility>

#include "engine/log.h"

namespace platform {

void LoggingSocialSdk::Init(std::function<void()> done) {
    _initialized = true;
    engine::Log::Info("Social SDK initialised");
    if (done) _post.Post(std::move(done));
}

void LoggingSocialSdk::ActivateApp() {
    ++_activations;
    engine::Log::Info("Social SDK: app activated");
}

}  // namespace platform
