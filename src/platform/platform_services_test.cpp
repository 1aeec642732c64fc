/*
 * Runs the scripted bundle as a boot path would: make the queue, build the services on its poster,
 * move the bundle out, then give the queue to the engine. The first half scripts through the views
 * and reads through the interfaces, or the reverse, to show that both reach the same objects. The
 * second half starts asynchronous work and checks that its results wait for a frame.
 */
#include "platform/platform_services.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "engine/engine.h"
#include "platform/scripted_ad_sdk.h"
#include "platform/scripted_notifications.h"
#include "platform/scripted_remote_config.h"
#include "platform/scripted_video_network.h"

namespace platform {
namespace {

TEST(PlatformServicesTest, TheScriptedBundleIsWholeAndItsViewsScriptTheServicesItOwns) {
    auto queue = std::make_unique<engine::MainThreadQueue>();
    ScriptedPlatform scripted = MakeScriptedPlatform(queue->Poster(), "/tmp/lumora-test");
    // The boot path takes the bundle; the views stay valid after the move.
    PlatformServices services = std::move(scripted.services);
    // The services already hold posters for this queue, so handing it to the engine lets the
    // engine's frame deliver what they post.
    engine::Engine engine({}, std::move(queue));

    ASSERT_TRUE(services.remoteConfig && services.downloads && services.analytics && services.ads &&
                services.videoNetwork && services.notifications && services.intents &&
                services.installedApps && services.network && services.clock &&
                services.dataFolder);
    EXPECT_EQ(services.dataFolder->Path(), "/tmp/lumora-test");
    EXPECT_EQ(services.network->Reach(), Reachability::Lan);

    // Changing the answer through the view after the move shows that the view still points at the
    // owned object.
    scripted.network->Set(Reachability::Carrier);
    EXPECT_EQ(services.network->Reach(), Reachability::Carrier);
    scripted.installedApps->SetInstalled("com.example.other", true);
    EXPECT_TRUE(services.installedApps->IsInstalled("com.example.other"));
    services.analytics->Report("Show_Video_Continue");
    EXPECT_EQ(scripted.analytics->TakeEvents().at(0).name, "Show_Video_Continue");
    services.intents->OpenAddress("market://details?id=x");
    EXPECT_EQ(scripted.intents->Take().size(), 1u);
    scripted.clock->Set({2026, 3, 1, 9, 30, 0});
    // The reminder reads the scripted clock: 09:30 plus 3600 seconds is due at 10:30.
    services.notifications->ScheduleIn({7, "title", "message"}, 3600);
    EXPECT_EQ(FormatMinute(scripted.notifications->PendingSoonestFirst().at(0).due),
              "2026-03-01 10:30");

    // Asynchronous results come through the engine's frame, not inside the calls.
    scripted.remoteConfig->SetServerValue("MaxRevive", {std::int64_t{2}});
    // An optional tells a callback that has not run from one that reported failure.
    std::optional<bool> fetched;
    services.remoteConfig->Fetch(60, [&fetched](const FetchResult& r) { fetched = r.ok; });
    std::optional<FinishState> video;
    services.videoNetwork->Show("rewardedVideo", [&video](FinishState r) { video = r; });
    int loaded = 0;
    auto interstitial = services.ads->CreateInterstitial("f", {.loaded = [&loaded] { ++loaded; }});
    interstitial->Load({});
    // Each result still has its starting value here, so a callback run inside its own call would
    // fail this line.
    EXPECT_FALSE(fetched || video || loaded);
    // A single frame has to be enough for the fetch, the video and the ad load alike.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(fetched, true);
    EXPECT_EQ(video, FinishState::Finished);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(scripted.ads->RequestCount(AdFormat::Interstitial), 1);
}

}  // namespace
}  // namespace platform
