// Every outside service the game uses, as one value a boot path takes: the bundle owns one
// implementation of each. MakeScriptedPlatform builds the all-scripted bundle that tests and
// the headless driver run on; the desktop and browser bundles start from it and replace the
// services they have their own forms of (apps/desktop/sdl_app.cpp, apps/web).
//
// Asynchronous services deliver through the engine's main-thread queue, so the queue exists
// before the services:
//
//     auto queue = std::make_unique<engine::MainThreadQueue>();
//     platform::ScriptedPlatform scripted = platform::MakeScriptedPlatform(queue->Poster(), dir);
//     engine::Engine engine(config, std::move(queue));
#pragma once

#include <memory>
#include <string>

#include "engine/main_thread_queue.h"
#include "engine/registration.h"
#include "platform/ad_sdk.h"
#include "platform/analytics.h"
#include "platform/calendar_clock.h"
#include "platform/device.h"
#include "platform/downloads.h"
#include "platform/image_decoder.h"
#include "platform/intents.h"
#include "platform/notifications.h"
#include "platform/remote_config_source.h"
#include "platform/screen_capture.h"
#include "platform/social_sdk.h"
#include "platform/video_network.h"

namespace engine {
class Engine;
}  // namespace engine

namespace platform {

class ScriptedAdSdk;
class ScriptedDownloads;
class ScriptedNotifications;
class ScriptedRemoteConfig;
class ScriptedVideoNetwork;

// Keep the bundle whole while the game runs: a service may read another (scripted reminders
// read the clock), and callbacks already queued may name them.
struct PlatformServices {
    std::unique_ptr<RemoteConfigSource> remoteConfig;
    std::unique_ptr<Downloads> downloads;
    std::unique_ptr<ImageDecoder> imageDecoder;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<AdSdk> ads;
    std::unique_ptr<VideoNetwork> videoNetwork;
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<Intents> intents;
    std::unique_ptr<ScreenCapture> screenCapture;
    std::unique_ptr<InstalledApps> installedApps;
    std::unique_ptr<Network> network;
    std::unique_ptr<CalendarClock> clock;
    std::unique_ptr<DataFolder> dataFolder;
    std::unique_ptr<SocialSdk> social;
};

// The boot path lends its bundle to the engine it runs, so game code that holds only the engine
// (the settings facades, the game controller) reaches the services of its own run. The bundle's
// ad networks become the engine's cover from outside the scene: while one of their interstitials
// or videos is up, play holds still and the scene gets no input, on every front-end.
[[nodiscard]] engine::Registration LendServices(engine::Engine& engine, PlatformServices& services);
// The bundle lent to `engine`, or nullptr.
[[nodiscard]] PlatformServices* FindServices(engine::Engine& engine);

// The scripted bundle with a view of each service as its scripted type, for the test or the
// driver to script and read back. The views point into `services`; they stay valid as long as
// the objects it owns do, wherever the bundle is moved.
struct ScriptedPlatform {
    PlatformServices services;
    ScriptedRemoteConfig* remoteConfig = nullptr;
    ScriptedDownloads* downloads = nullptr;
    ScriptedImageDecoder* imageDecoder = nullptr;
    ScriptedAnalytics* analytics = nullptr;
    ScriptedAdSdk* ads = nullptr;
    ScriptedVideoNetwork* videoNetwork = nullptr;
    ScriptedNotifications* notifications = nullptr;
    ScriptedIntents* intents = nullptr;
    ScriptedScreenCapture* screenCapture = nullptr;
    ScriptedInstalledApps* installedApps = nullptr;
    ScriptedNetwork* network = nullptr;
    ScriptedCalendarClock* clock = nullptr;
    LoggingSocialSdk* social = nullptr;
};

// Every service scripted: ads fill at once, the network is a local one, nothing is installed,
// the calendar reads 2024-01-01 12:00, and the data folder is `dataFolder`.
[[nodiscard]] ScriptedPlatform MakeScriptedPlatform(engine::MainThreadPoster post,
                                                    std::string dataFolder);

}  // namespace platform
