/*
 * Builds the scripted bundle of services and ties a bundle to the engine that runs on it. Lending
 * registers the bundle in the engine's state, where FindServices looks it up, and adds a cover
 * that asks both ad networks whether they fill the screen; the returned registration undoes both.
 * The cover refers to the bundle without owning it, so the bundle must outlive that registration.
 */
#include "platform/platform_services.h"

#include <utility>

#include "engine/engine.h"
#include "platform/scripted_ad_sdk.h"
#include "platform/scripted_downloads.h"
#include "platform/scripted_notifications.h"
#include "platform/scripted_remote_config.h"
#include "platform/scripted_video_network.h"

namespace platform {
namespace {

// Moves `owned` into `slot` and returns a view of it as its own type.
template <class T, class Base>
T* Install(std::unique_ptr<Base>& slot, std::unique_ptr<T> owned) {
    // Read before the move, after which `owned` is null.
    T* view = owned.get();
    slot = std::move(owned);
    return view;
}

using ServicesSlot = engine::RegistrationSlot<PlatformServices>;

// Whether an interstitial or video of either network of `services` covers the screen now.
bool AdCoversScreen(const PlatformServices& services) {
    // A bundle may lack either network, and an absent one covers nothing.
    return (services.ads && services.ads->CoversScreen()) ||
           (services.videoNetwork && services.videoNetwork->CoversScreen());
}

}  // namespace

engine::Registration LendServices(engine::Engine& engine, PlatformServices& services) {
    // Both registrations sit in one shared block that the closure below holds, so they last until
    // it runs.
    auto held = std::make_shared<std::pair<engine::Registration, engine::Registration>>(
        engine.State().Get<ServicesSlot>().Register(services),
        engine.Covers().Add(engine::ScreenCovers::Kind::Outside,
                            [&services] { return AdCoversScreen(services); }));
    return engine::Registration([held] {
        // The cover goes before the slot, so the engine stops asking the ad networks before the
        // bundle is withdrawn.
        held->second.Reset();
        held->first.Reset();
    });
}

PlatformServices* FindServices(engine::Engine& engine) {
    // An engine that was never lent a bundle may have no slot, so null is an ordinary answer here.
    const ServicesSlot* slot = engine.State().Find<ServicesSlot>();
    return slot != nullptr ? slot->Get() : nullptr;
}

ScriptedPlatform MakeScriptedPlatform(engine::MainThreadPoster post, std::string dataFolder) {
    ScriptedPlatform p;
    PlatformServices& s = p.services;
    p.remoteConfig = Install(s.remoteConfig, std::make_unique<ScriptedRemoteConfig>(post));
    p.downloads = Install(s.downloads, std::make_unique<ScriptedDownloads>(post));
    p.imageDecoder = Install(s.imageDecoder, std::make_unique<ScriptedImageDecoder>());
    p.analytics = Install(s.analytics, std::make_unique<ScriptedAnalytics>());
    p.ads = Install(s.ads, std::make_unique<ScriptedAdSdk>(post));
    p.videoNetwork = Install(s.videoNetwork, std::make_unique<ScriptedVideoNetwork>(post));
    p.clock = Install(s.clock, std::make_unique<ScriptedCalendarClock>());
    // The reminders take a reference to the clock, so the clock must be installed first; p.clock
    // is null until then.
    p.notifications = Install(s.notifications, std::make_unique<ScriptedNotifications>(*p.clock));
    p.intents = Install(s.intents, std::make_unique<ScriptedIntents>());
    p.screenCapture = Install(s.screenCapture, std::make_unique<ScriptedScreenCapture>());
    p.installedApps = Install(s.installedApps, std::make_unique<ScriptedInstalledApps>());
    p.network = Install(s.network, std::make_unique<ScriptedNetwork>(Reachability::Lan));
    // Set without Install, since ScriptedPlatform keeps no view of the data folder.
    s.dataFolder = std::make_unique<FixedDataFolder>(std::move(dataFolder));
    p.social = Install(s.social, std::make_unique<LoggingSocialSdk>(post));
    return p;
}

}  // namespace platform
