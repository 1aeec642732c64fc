/*
 * Drives TestAdSdk on a stepped clock and checks what its listeners hear, what its AdScreen shows
 * and which links it opens. A test loads an ad, lets Frames advance time and drain the queue, then
 * shows or presses a creative; the resulting events reach an EventLog or a lambda at a later
 * drain. The fixture owns the clock, screen, intents and log, and the SDK under test reads or
 * writes them, so it has to be gone before they are. Calls that change the screen act at once,
 * while their events need at least one more frame.
 */
#include "platform/test_ad_sdk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kWidth = 540;
constexpr float kHeight = 960;

// A game's frames on a stepped clock: time advances, then the queue drains.
struct Frames {
    // SDK callbacks wait here until Run drains them, so a test that presses something must run at
    // least one frame before it reads the log.
    engine::MainThreadQueue queue;
    double now = 0;
    void Run(double seconds) {
        const double end = now + seconds;
        // The small tolerance absorbs the rounding of repeated additions: without it Run(1.0)
        // could take a 61st frame. A zero or negative duration runs no frame and drains nothing.
        while (now < end - 1e-9) {
            now += kFrame;
            queue.Drain();
        }
    }
};

// Writes each event of one ad object as "name@seconds", rounded to a tenth of a second.
struct EventLog {
    // Points at the live clock, so the log follows when a test sets the time back to 0.
    const double* now;
    std::vector<std::string> events;
    void Add(const std::string& name) {
        std::ostringstream out;
        out << name << "@" << std::round(*now * 10) / 10;
        events.push_back(out.str());
    }
    // The callbacks are given by position, so their order must match the members of AdListener.
    // They capture this log, which therefore has to stay in place for as long as an ad may call
    // them.
    AdListener Listener() {
        return {
            [this] { Add("loaded"); },
            [this](const std::string& m) { Add("failed:" + m); },
            [this] { Add("opening"); },
            [this] { Add("started"); },
            [this](const AdReward& r) { Add("rewarded:" + std::to_string(int(r.amount))); },
            [this] { Add("closed"); },
            [this] { Add("left"); },
        };
    }
    // The names alone.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const std::string& e : events) names.push_back(e.substr(0, e.find('@')));
        return names;
    }
};

class TestAdSdkTest : public ::testing::Test {
  protected:
    // Builds an SDK wired to the fixture's queue, clock, screen and intents. The clock lambda
    // captures the fixture, and SDKs made one after another share the same screen.
    std::unique_ptr<TestAdSdk> Make(AdProfile profile, std::uint64_t seed = 7) {
        TestAdConfig config;
        config.post = frames.queue.Poster();
        config.now = [this] { return frames.now; };
        config.screen = screen;
        config.intents = &intents;
        config.profile = profile;
        config.seed = seed;
        // Fixed latency, so the table below can say when each event comes.
        config.minLatency = config.maxLatency = 0.5;
        return std::make_unique<TestAdSdk>(std::move(config));
    }

    // Declared first because the screen's clock and the log's pointer both refer to it; members
    // are destroyed in reverse order, so it also outlives them.
    Frames frames;
    std::shared_ptr<AdScreen> screen = std::make_shared<AdScreen>([this] { return frames.now; });
    ScriptedIntents intents;
    EventLog log{&frames.now, {}};
};

TEST_F(TestAdSdkTest, FullScreenFormatsSendTheirEventsInOrderAndOnTime) {
    // Each row loads at 0 s, shows once loaded (at 1 s), presses close `closeAt` seconds
    // after showing (never when negative), and reads the events over 10 s.
    struct Case {
        const char* name;
        AdFormat format;
        double closeAt;
        std::vector<std::string> events;
    };
    // Showing happens at 1 s, so closeAt 3.1 means a press at 4.1 s, just past the three-second
    // delay, while 2.0 falls inside it and is ignored. The six-second video started at 1 s rewards
    // at 7 s; closing it at 3 s skips the reward but still sends "closed".
    const Case cases[] = {
        {"interstitial closed when its button appears",
         AdFormat::Interstitial,
         3.1,
         {"loaded@0.5", "opening@1", "closed@4.1"}},
        {"interstitial pressed early stays up",
         AdFormat::Interstitial,
         2.0,
         {"loaded@0.5", "opening@1"}},
        {"video watched to the end",
         AdFormat::RewardedVideo,
         7.0,
         {"loaded@0.5", "opening@1", "started@1", "rewarded:10@7", "closed@8"}},
        {"video closed early",
         AdFormat::RewardedVideo,
         2.0,
         {"loaded@0.5", "opening@1", "started@1", "closed@3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected times count from the row's own start. The SDK and ad are local to the loop
        // body, so the creative the second row leaves up goes before the next row uses the screen.
        frames.now = 0;
        log.events.clear();
        auto sdk = Make(AdProfile::Fill);
        std::unique_ptr<InterstitialAd> interstitial;
        // Zero stands for no listener added. An interstitial takes its listener when created and
        // belongs to the caller, while the rewarded video is reached through the SDK and its
        // listeners are added and removed by id.
        RewardedVideoAd::ListenerId listener = 0;
        if (c.format == AdFormat::Interstitial) {
            interstitial = sdk->CreateInterstitial("full", log.Listener());
            interstitial->Load({});
        } else {
            listener = sdk->RewardedVideo().AddListener(log.Listener());
            sdk->RewardedVideo().Load({}, "video");
        }
        EXPECT_TRUE(log.events.empty()) << "nothing inside the call";
        frames.Run(1.0);
        if (interstitial) {
            interstitial->Show();
        } else {
            sdk->RewardedVideo().Show();
        }
        EXPECT_EQ(log.events.size(), 1u) << "opening comes at the next drain";
        // The creative is up as soon as Show returns, although its "opening" event is still
        // queued.
        EXPECT_NE(sdk->FullScreenId(), 0);
        EXPECT_TRUE(screen->FullScreen());
        if (c.closeAt >= 0) {
            frames.Run(c.closeAt);
            screen->PressClose(sdk->FullScreenId());
        }
        // Runs up to 10 s on the clock, whatever closeAt used, so an event that should not come
        // has time to show itself.
        frames.Run(10.0 - frames.now);
        EXPECT_EQ(log.events, c.events);
        // A row whose last event is "opening" was never closed, so its creative must still be up;
        // the other rows must leave the screen free.
        EXPECT_EQ(screen->FullScreen(), c.events.back().starts_with("opening"))
            << "a closed creative leaves the screen";
        EXPECT_EQ(sdk->CoversScreen(), screen->FullScreen());
        if (listener != 0) sdk->RewardedVideo().RemoveListener(listener);
    }
}

TEST_F(TestAdSdkTest, TheInterstitialCloseButtonWaitsThreeSecondsAndCoversTheGame) {
    auto sdk = Make(AdProfile::Fill);
    auto interstitial = sdk->CreateInterstitial("full", log.Listener());
    interstitial->Load({});
    frames.Run(1.0);
    interstitial->Show();
    frames.Run(0.5);
    const int id = sdk->FullScreenId();

    auto placed = screen->Layout(kWidth, kHeight, 1);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FALSE(placed[0].closeShown);
    // Half a second in, 2.5 s remain and the text rounds up to 3.
    EXPECT_EQ(placed[0].statusText, "Close in 3 s");
    // The button's place is laid out before it appears, so the same point can be pressed now, when
    // it must do nothing but swallow the press, and again once the button works.
    const engine::Vector2 closeAt = placed[0].close.Center();
    EXPECT_TRUE(screen->Press(closeAt, kWidth, kHeight, 1)) << "the game does not get it";
    EXPECT_TRUE(screen->Press({5, kHeight / 2}, kWidth, kHeight, 1)) << "nor a press elsewhere";
    frames.Run(2.4);  // 2.9 s after showing
    EXPECT_FALSE(screen->PressClose(id));
    // Brings the time since showing to 3.05 s, just past the delay.
    frames.Run(0.15);
    placed = screen->Layout(kWidth, kHeight, 1);
    EXPECT_TRUE(placed[0].closeShown);
    EXPECT_TRUE(screen->Press(closeAt, kWidth, kHeight, 1));
    frames.Run(kFrame);
    EXPECT_EQ(log.Names().back(), "closed");
    EXPECT_FALSE(screen->Has(id));
    EXPECT_FALSE(screen->Press(closeAt, kWidth, kHeight, 1)) << "the game has its input back";
}

TEST_F(TestAdSdkTest, TheVideoCountsDownAndSaysWhenTheRewardIsEarned) {
    auto sdk = Make(AdProfile::Fill);
    const auto listener = sdk->RewardedVideo().AddListener(log.Listener());
    sdk->RewardedVideo().Load({}, "video");
    frames.Run(1.0);
    sdk->RewardedVideo().Show();
    struct Step {
        double after;  // seconds since the last row
        std::string status;
        bool finished;
    };
    // The rows add up to 0.05, 1.05, 5.55 and 6.05 s of a six-second video. The seconds left round
    // up: 5.95 reads 6, 4.95 reads 5 and 0.45 reads 1, so the countdown never says 0 before the
    // reward.
    const Step steps[] = {
        {0.05, "Reward in 6 s", false},
        {1.0, "Reward in 5 s", false},
        {4.5, "Reward in 1 s", false},
        {0.5, "Reward earned", true},
    };
    for (const Step& step : steps) {
        frames.Run(step.after);
        const auto placed = screen->Layout(kWidth, kHeight, 1);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].statusText, step.status);
        EXPECT_EQ(placed[0].finished, step.finished);
        EXPECT_TRUE(placed[0].closeShown) << "a video may be closed all along";
    }
    sdk->RewardedVideo().RemoveListener(listener);
}

TEST_F(TestAdSdkTest, ProfilesDecideTheFillAndFlakyFailsAboutOneLoadInThree) {
    struct Case {
        AdProfile profile;
        int minFailures, maxFailures;
    };
    // A third of 300 loads is 100, and the Flaky bounds allow 20 either way. The seed is fixed, so
    // the count is the same on each run.
    const Case cases[] = {
        {AdProfile::Fill, 0, 0},
        {AdProfile::NoFill, 300, 300},
        {AdProfile::Flaky, 80, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AdProfileName(c.profile));
        std::vector<std::string> outcomes;
        auto sdk = Make(c.profile, 42);
        // Keeps the ad objects alive while their loads are pending.
        std::vector<std::unique_ptr<InterstitialAd>> ads;
        for (int i = 0; i < 300; ++i) {
            ads.push_back(sdk->CreateInterstitial(
                "full", {.loaded = [&] { outcomes.push_back("loaded"); },
                         .failedToLoad = [&](const std::string& m) { outcomes.push_back(m); }}));
            ads.back()->Load({});
        }
        frames.Run(1.0);
        ASSERT_EQ(outcomes.size(), 300u);
        const int failures = static_cast<int>(
            300 - std::count(outcomes.begin(), outcomes.end(), std::string("loaded")));
        EXPECT_GE(failures, c.minFailures);
        EXPECT_LE(failures, c.maxFailures);
        for (const std::string& o : outcomes) {
            if (o == "loaded") continue;
            EXPECT_FALSE(o.empty()) << "a failure says why";
            // Only NoFill has a fixed message; a Flaky failure just has to give some reason.
            if (c.profile == AdProfile::NoFill) {
                EXPECT_EQ(o, "No fill");
            }
        }
    }
}

TEST(TestAdRandomTest, TheSameSeedGivesTheSameRunAndAnotherSeedAnother) {
    auto failures = [](std::uint64_t seed) {
        TestAdRandom random(seed);
        std::string pattern;
        // Records the sequence rather than a count, since two seeds could fail equally often in a
        // different order.
        for (int i = 0; i < 60; ++i) pattern += random.Fails(AdProfile::Flaky) ? 'x' : '.';
        return pattern;
    };
    EXPECT_EQ(failures(5), failures(5));
    EXPECT_NE(failures(5), failures(6));
}

TEST_F(TestAdSdkTest, LoadsVaryInLatencyWithinTheirBounds) {
    // Built by hand because Make fixes the latency. No screen or intents are set, as these ads
    // load but are never shown.
    TestAdConfig config;
    config.post = frames.queue.Poster();
    config.now = [this] { return frames.now; };
    config.minLatency = 0.3;
    config.maxLatency = 1.2;
    TestAdSdk sdk(std::move(config));
    std::vector<double> arrivals;
    std::vector<std::unique_ptr<InterstitialAd>> ads;
    for (int i = 0; i < 40; ++i) {
        ads.push_back(
            sdk.CreateInterstitial("f", {.loaded = [&] { arrivals.push_back(frames.now); }}));
        ads.back()->Load({});
    }
    frames.Run(2.0);
    ASSERT_EQ(arrivals.size(), 40u);
    const auto [first, last] = std::minmax_element(arrivals.begin(), arrivals.end());
    EXPECT_GE(*first, 0.3);
    // A load that is due between two frames arrives at the next drain, up to one frame late; the
    // last term covers rounding in the summed clock.
    EXPECT_LE(*last, 1.2 + kFrame + 1e-9);
    EXPECT_GT(*last - *first, 0.3) << "not every load takes the same time";
}

TEST_F(TestAdSdkTest, BannersShowAsStripsAndPressingOneOpensLeavesAndClosesThroughItsLink) {
    auto sdk = Make(AdProfile::Fill);
    auto bottom =
        sdk->CreateBanner("b", BannerSize::SmartBanner, BannerPosition::Bottom, log.Listener());
    auto top = sdk->CreateBanner("t", BannerSize::Standard, BannerPosition::Top, {});
    bottom->Load({});
    top->Load({});
    EXPECT_EQ(screen->Reserved(2), AdScreen::Reserve{}) << "nothing shows before it loads";
    // Banners need no Show call: they appear when their load ends.
    frames.Run(1.0);
    EXPECT_EQ(screen->Reserved(2), (AdScreen::Reserve{100, 100})) << "50 points at scale 2";

    const auto placed = screen->Layout(kWidth, kHeight, 1);
    ASSERT_EQ(placed.size(), 2u);
    // Finds the strips by position, so the test does not depend on the order Layout returns them
    // in.
    const AdScreen::Placed& strip =
        placed[0].creative->position == BannerPosition::Bottom ? placed[0] : placed[1];
    const AdScreen::Placed& standard = &strip == &placed[0] ? placed[1] : placed[0];
    EXPECT_EQ(strip.area, (engine::Rect{0, kHeight - 50, kWidth, 50})) << "full width";
    // A standard banner is 320 wide and centred, so on a 540 screen it starts at x = 110.
    EXPECT_EQ(standard.area, (engine::Rect{(kWidth - 320) / 2, 0, 320, 50}));

    EXPECT_FALSE(screen->Press({kWidth / 2, kHeight / 2}, kWidth, kHeight, 1))
        << "a press on the game is the game's";
    EXPECT_TRUE(screen->Press(strip.area.Center(), kWidth, kHeight, 1));
    frames.Run(kFrame);
    // As a real banner: its landing page opens over the app, which is left, then closes.
    EXPECT_EQ(log.Names(), (std::vector<std::string>{"loaded", "opening", "left", "closed"}));
    ASSERT_EQ(intents.All().size(), 1u);
    EXPECT_EQ(intents.All()[0].kind, ScriptedIntents::Kind::OpenAddress);
    EXPECT_TRUE(intents.All()[0].address.starts_with("https://example.com/test-ads/"));

    bottom->Hide();
    // Hiding the bottom banner frees its space while the top one keeps its 50, which also shows
    // that Reserve lists the top first.
    EXPECT_EQ(screen->Reserved(1), (AdScreen::Reserve{50, 0}));
    top.reset();
    EXPECT_TRUE(screen->Empty()) << "a dropped banner leaves the screen";
}

TEST_F(TestAdSdkTest, TheCallToActionOfAFullScreenCreativeOpensItsAddress) {
    auto sdk = Make(AdProfile::Fill);
    auto interstitial = sdk->CreateInterstitial("full", log.Listener());
    interstitial->Load({});
    frames.Run(1.0);
    interstitial->Show();
    frames.Run(kFrame);
    const auto placed = screen->Layout(kWidth, kHeight, 1);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(screen->Press(placed[0].callToAction.Center(), kWidth, kHeight, 1));
    frames.Run(kFrame);
    // Unlike a banner press, this sends no "closed": the app is left, but the interstitial stays
    // open until its own close button is pressed.
    EXPECT_EQ(log.Names(), (std::vector<std::string>{"loaded", "opening", "left"}));
    ASSERT_EQ(intents.All().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(intents.All()[0].address.rfind("https://example.com/test-ads/", 0), 0u);
}

TEST_F(TestAdSdkTest, NativeAdsCarryTheGeneratedPicturesAndMarkThemselvesAsTestAds) {
    TestAdConfig config;
    config.post = frames.queue.Poster();
    config.now = [this] { return frames.now; };
    // Puts the requested path into the source, so the checks below show which path the SDK asked
    // for: "ads/icon" becomes "/assets/ads/icon.png".
    config.pictures = [](std::string_view path) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = std::string(path);
        sprite->source = "/assets/" + std::string(path) + ".png";
        return std::shared_ptr<const engine::Sprite>(sprite);
    };
    TestAdSdk sdk(std::move(config));
    std::shared_ptr<NativeAd> ad;
    auto loader = sdk.CreateNativeLoader("n", {.loaded = [&](auto loaded) { ad = loaded; }});
    loader->Load({});
    frames.Run(2.0);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->IconTexture()->source, "/assets/ads/icon.png");
    EXPECT_EQ(ad->AdChoicesTexture()->source, "/assets/ads/choices.png");
    ASSERT_EQ(ad->ImageTextures().size(), 1u);
    // A fresh SDK starts with the first campaign, so its first creative must carry that one's
    // picture and texts.
    const TestCampaign& campaign = TestCampaigns()[0];
    EXPECT_EQ(ad->ImageTextures()[0]->source, "/assets/" + campaign.image + ".png");
    EXPECT_EQ(ad->Advertiser(), campaign.advertiser) << "the picture matches the texts";
    EXPECT_TRUE(ad->Headline().starts_with("Test ad"));
    EXPECT_FALSE(ad->CallToAction().empty());
    EXPECT_FALSE(ad->Advertiser().empty());
}

TEST_F(TestAdSdkTest, NothingArrivesOnceTheSdkIsGone) {
    auto sdk = Make(AdProfile::Fill);
    auto banner =
        sdk->CreateBanner("b", BannerSize::SmartBanner, BannerPosition::Bottom, log.Listener());
    banner->Load({});
    frames.Run(1.0);
    ASSERT_FALSE(screen->Empty());
    auto interstitial = sdk->CreateInterstitial("full", log.Listener());
    interstitial->Load({});
    // Destroyed with a banner showing and an interstitial load still pending, while the test keeps
    // both ad objects; they must cope with outliving their SDK.
    sdk.reset();
    EXPECT_TRUE(screen->Empty()) << "its creatives leave with it";
    // Well past the 0.5 s latency, so the pending load would have reported by now. The single
    // "loaded" in the log is the banner's.
    frames.Run(2.0);
    EXPECT_EQ(log.Names(), (std::vector<std::string>{"loaded"}));
}

}  // namespace
}  // namespace platform
