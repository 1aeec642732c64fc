// Reminders, sharing and the store links of a whole run, read back from the device services
// the run was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/memory_prefs_backend.h"
#include "engine/ui_system.h"
#include "platform/scripted_notifications.h"
#include "play/manager_controller.h"
#include "scene/game_session.h"
#include "services/android_share.h"
#include "services/message_manager.h"
#include "services/notification_controller.h"
#include "settings/store_links.h"

namespace lumora {
namespace {

using Intent = platform::ScriptedIntents::Intent;
using Kind = platform::ScriptedIntents::Kind;

// The device outlives the app: its clock and its pending notifications stay from one run to
// the next, as the runs' bundles reach them through these.
class DeviceClock : public platform::CalendarClock {
  public:
    // Keeps a reference, so the fixture's clock has to outlive every session that holds this
    // wrapper.
    explicit DeviceClock(const platform::CalendarClock& clock) : _clock(clock) {}
    engine::LocalDateTime Now() const override { return _clock.Now(); }

  private:
    const platform::CalendarClock& _clock;
};

// A run's service bundle owns its notifications through a unique_ptr and destroys them with the
// run. Forwarding to the fixture's object keeps the pending list readable after the session is
// gone.
class DeviceNotifications : public platform::Notifications {
  public:
    explicit DeviceNotifications(platform::Notifications& device) : _device(device) {}
    void ScheduleIn(const platform::Notification& n, std::int64_t delay) override {
        _device.ScheduleIn(n, delay);
    }
    void ScheduleAt(const platform::Notification& n, const engine::LocalDateTime& due) override {
        _device.ScheduleAt(n, due);
    }
    void CancelAll() override { _device.CancelAll(); }

  private:
    platform::Notifications& _device;
};

class RemindersTest : public ::testing::Test {
  protected:
    // Plays a run up to the home page on the shared disk, clock and notifications, so calling it
    // twice acts like restarting the app on one device. The check is EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    std::unique_ptr<GameSession> Start(std::uint64_t seed) {
        GameSessionConfig config;
        config.seed = seed;
        // Each run gets a new backend over the same disk, which is how a score saved by one run
        // reaches the next.
        config.prefs = engine::MakeMemoryPrefsBackend(disk);
        config.platform = [this](engine::MainThreadPoster post) {
            platform::ScriptedPlatform scripted = platform::MakeScriptedPlatform(post, "");
            platform::PlatformServices services = std::move(scripted.services);
            // The scripted bundle's own notifications and clock are swapped for the forwarding
            // ones; the rest of the bundle stays as it was made.
            services.notifications = std::make_unique<DeviceNotifications>(device);
            services.clock = std::make_unique<DeviceClock>(clock);
            return services;
        };
        auto session = std::make_unique<GameSession>(std::move(config));
        EXPECT_TRUE(session->RunUntilHomePage());
        return session;
    }

    // Due times of the pending reminders, soonest first, as text to the minute, so that a whole
    // schedule can be compared at once.
    std::vector<std::string> Dues() const {
        std::vector<std::string> dues;
        for (const auto& p : device.PendingSoonestFirst())
            dues.push_back(platform::FormatMinute(p.due));
        return dues;
    }

    std::shared_ptr<engine::MemoryPrefsDisk> disk = std::make_shared<engine::MemoryPrefsDisk>();
    // Must be declared before the notifications, which are constructed from it.
    platform::ScriptedCalendarClock clock{{2026, 3, 1, 9, 30, 0}};
    platform::ScriptedNotifications device{clock};
};

TEST_F(RemindersTest, EachStartReplacesThePendingRemindersWithThreeFromNow) {
    // The run ends at once; what is checked below is what it left on the device.
    Start(1).reset();
    // The start is at 09:30, and the reminders fall 24, 72 and 120 hours after it.
    EXPECT_EQ(Dues(), (std::vector<std::string>{"2026-03-02 09:30", "2026-03-04 09:30",
                                                "2026-03-06 09:30"}));
    const auto first = device.PendingSoonestFirst();
    // Which text was picked is not pinned down, only that it comes from the message table.
    for (const auto& p : first) {
        EXPECT_EQ(p.notification.title, "\U0001F601 \U0001F601 \U0001F601 Lumora");
        EXPECT_GE(p.notification.id, 0);
        EXPECT_NE(std::find(MessageManager::message().begin(), MessageManager::message().end(),
                            p.notification.message),
                  MessageManager::message().end())
            << p.notification.message;
    }

    // Ten hours in seconds, 36000, moves the clock from 09:30 to 19:30 on the same day, before the
    // first reminder is due. Had the second start only added its own reminders, six would be
    // pending instead of three.
    clock.Advance(10 * 3600);
    Start(2).reset();
    EXPECT_EQ(Dues(), (std::vector<std::string>{"2026-03-02 19:30", "2026-03-04 19:30",
                                                "2026-03-06 19:30"}));
}

TEST_F(RemindersTest, TheHighScoreTextKeepsTheScoreOfTheStartUntilTheNextStart) {
    // Written before the start, because the run takes the score for its text from the store as it
    // begins.
    disk->values["HighScore"] = 4321;
    auto session = Start(3);
    EXPECT_EQ(MessageManager::message()[3], "Your Hi-Score is 4321. Play and break it");
    ManagerController::HighScore = 9999;
    ManagerController::SaveHighScore();
    session.reset();  // quitting flushes the store
    // A missing key makes at() throw and a value of another type makes std::get throw, so this
    // also checks that the score was stored as an int.
    EXPECT_EQ(std::get<int>(disk->values.at("HighScore")), 9999);
    session = Start(4);
    EXPECT_EQ(MessageManager::message()[3], "Your Hi-Score is 9999. Play and break it");
    // The table is the same one for the rest of the run, whatever the score does.
    ManagerController::HighScore = 10000;
    EXPECT_EQ(MessageManager::message()[3], "Your Hi-Score is 9999. Play and break it");
}

TEST_F(RemindersTest, OnlyATextOfTheTableIsSent) {
    auto session = Start(5);
    // Starting the run has already scheduled its reminders; they are cleared so that only the
    // SendMessage calls below count.
    device.CancelAll();
    auto* controller = session->GetEngine().FindObjectOfType<NotificationController>();
    ASSERT_NE(controller, nullptr);
    controller->SendMessage(6, 24);   // no such text
    controller->SendMessage(-1, 24);  // no such text
    EXPECT_TRUE(device.PendingSoonestFirst().empty());
    // Index 5 is accepted while 6 was refused, so the calls test both sides of the table's end.
    controller->SendMessage(5, 24);
    ASSERT_EQ(device.PendingSoonestFirst().size(), 1u);
    EXPECT_EQ(device.PendingSoonestFirst()[0].notification.message,
              "Only 50% player can pass 5 levels in the first try.\nCan you pass them?");
}

// A screen capture that cannot write.
class BrokenCapture : public platform::ScreenCapture {
  public:
    // Leaves the file at the given path alone, so if an old picture disappears, the sharing code
    // removed it.
    bool CaptureFrame(const std::string&, std::string& error) override {
        error = "disk full";
        return false;
    }
};

class SharingTest : public ::testing::Test {
  protected:
    // The folder carries the test's name, so tests do not share one. It is emptied first because
    // files left by an interrupted run would upset the picture count.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("lumora-share-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The session goes before its data folder, so anything it writes while quitting is deleted
        // too.
        session.reset();
        std::filesystem::remove_all(dir);
    }

    // Starts a fresh run with or without a share sheet. Normally the session builds its own
    // scripted platform; for the broken capture a factory builds one here and replaces only the
    // capture.
    void Start(bool canShare, bool brokenCapture = false) {
        session.reset();
        GameSessionConfig config;
        config.dataFolder = dir.string();
        if (brokenCapture)
            config.platform = [this](engine::MainThreadPoster post) {
                platform::ScriptedPlatform scripted =
                    platform::MakeScriptedPlatform(post, dir.string());
                // The intents are read right after the session is constructed, so this relies on
                // the factory running inside the constructor.
                intents = scripted.intents;
                platform::PlatformServices services = std::move(scripted.services);
                services.screenCapture = std::make_unique<BrokenCapture>();
                return services;
            };
        session = std::make_unique<GameSession>(std::move(config));
        if (!brokenCapture) intents = session->Scripted()->intents;
        // Set before the run advances, so the home page is built up with the answer already in
        // place.
        intents->SetCanShare(canShare);
        ASSERT_TRUE(session->RunUntilHomePage());
        session->Runner().Seconds(1.0f);  // the buttons' entrance
    }

    // Clicks the first reachable button of that name. The name alone is not enough, since objects
    // in the scene can share one, as the several buttonClose do. Finding none is recorded as a
    // failure without stopping the test.
    void Click(const std::string& name) {
        for (const auto& info : session->GetEngine().Ui().CollectButtons())
            if (info.name == name && info.reachable) {
                info.button->Click();
                return;
            }
        ADD_FAILURE() << "no reachable button " << name;
    }

    // The capture is a coroutine, so it is started on the component and the engine is run for one
    // frame; the tests read the results straight afterwards.
    void CaptureAndShare() {
        AndroidShare::Instance->StartCoroutine(AndroidShare::Instance->TakeScreenShot());
        session->Runner().Frames(1);
    }

    std::filesystem::path dir;
    std::unique_ptr<GameSession> session;
    // Borrowed from the session's platform and set again by each Start; not to be used once the
    // session is gone.
    platform::ScriptedIntents* intents = nullptr;
};

TEST_F(SharingTest, TheHomeButtonsShareTheStorePageAndOpenTheStore) {
    const StoreLinks& links = StoreLinks::Current();
    const std::string appPage = links.AppDetails + links.PackageName;
    struct Case {
        const char* button;
        bool canShare;
        std::vector<Intent> expected;
    };
    // Without a share sheet the share button must send nothing at all, while the two store buttons
    // open their pages even then.
    const Case cases[] = {
        {"OnButtonShareClick", true, {{Kind::ShareText, "", appPage, ""}}},
        {"OnButtonShareClick", false, {}},
        {"ButtonRateClick", false, {{Kind::OpenAddress, appPage, "", ""}}},
        {"OnButtonMoregameClick", false, {{Kind::OpenAddress, links.Developer, "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.canShare ? " with a share sheet" : ""));
        // A new session for each case keeps one case's intents out of the next.
        Start(c.canShare);
        Click(c.button);
        EXPECT_EQ(intents->Take(), c.expected);
    }
}

TEST_F(SharingTest, EachCaptureReplacesTheOnePictureAndSharesIt) {
    Start(true);
    const std::string path = (dir / "myScreenShot.png").string();
    CaptureAndShare();
    CaptureAndShare();
    // Both captures write to the same path, so two equal intents are expected.
    const Intent once{Kind::ShareImage, "", "Good game for relax", path};
    EXPECT_EQ(intents->Take(), (std::vector<Intent>{once, once}));
    EXPECT_EQ(session->Scripted()->screenCapture->Paths(), (std::vector<std::string>{path, path}));
    std::size_t files = 0;
    // Only .png files are counted, as the folder is also the session's data folder and may hold
    // others.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".png") ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(SharingTest, APictureThatCannotBeWrittenGoesOutAsTextAloneNeverAsTheLastOne) {
    // Sharing is allowed here, so the missing picture can only come from the failed capture.
    Start(true, /*brokenCapture=*/true);
    // A picture left by an earlier capture must not be shared in this one's place.
    std::ofstream(dir / "myScreenShot.png") << "an earlier picture";
    CaptureAndShare();
    // The whole list is compared, so an image intent sent beside the text would fail too.
    EXPECT_EQ(intents->Take(),
              (std::vector<Intent>{{Kind::ShareText, "", "Good game for relax", ""}}));
    EXPECT_FALSE(std::filesystem::exists(dir / "myScreenShot.png"));
}

}  // namespace
}  // namespace lumora
