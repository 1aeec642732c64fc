/*
 * Checks the queue alone, with the test thread acting as the main thread and calling Drain by
 * hand, and then inside an Engine, where Frame does the draining. Posted lambdas write to locals
 * of the test, so what ran, and in what order, can be read back afterwards. Two tests keep a
 * poster past the end of its queue, which works because a poster shares ownership of the channel
 * and holds no pointer to the queue object.
 */
#include "engine/main_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

namespace engine {
namespace {

TEST(MainThreadQueueTest, DrainRunsWorkInPostOrderOnce) {
    MainThreadQueue queue;
    std::vector<int> ran;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(queue.Post([&ran, i] { ran.push_back(i); }));
    EXPECT_TRUE(ran.empty()) << "posting never runs the work";
    EXPECT_EQ(queue.Drain(), 5u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(queue.Drain(), 0u);
    EXPECT_EQ(ran.size(), 5u);
}

TEST(MainThreadQueueTest, WorkPostedDuringADrainWaitsForTheNextOne) {
    MainThreadQueue queue;
    std::vector<std::string> ran;
    // Drain swaps the pending list out before running anything, so this inner post lands in the
    // emptied list. The drain therefore counts 2, and the inner piece is the 1 that Pending
    // reports.
    queue.Post([&] {
        ran.push_back("first");
        queue.Post([&] { ran.push_back("posted by first"); });
    });
    queue.Post([&] { ran.push_back("second"); });
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(queue.Pending(), 1u);
    queue.Drain();
    EXPECT_EQ(ran.back(), "posted by first");
}

TEST(MainThreadQueueTest, AClosedOrMissingQueueRefusesAndDropsWork) {
    auto queue = std::make_unique<MainThreadQueue>();
    MainThreadPoster poster = queue->Poster();
    auto pendingCapture = std::make_shared<int>(0);
    int ran = 0;
    // The lambda's copy raises the count to 2 while it waits in the queue. A count of 1 after the
    // reset shows that the capture was destroyed, not merely left unrun.
    poster.Post([&ran, pendingCapture] { ++ran; });
    queue.reset();
    EXPECT_EQ(pendingCapture.use_count(), 1) << "pending work is dropped when the queue goes";
    EXPECT_FALSE(poster.Open());
    EXPECT_FALSE(poster.Post([&ran] { ++ran; }));
    EXPECT_FALSE(MainThreadPoster().Post([&ran] { ++ran; }));
    EXPECT_EQ(ran, 0);
}

TEST(MainThreadQueueTest, PostsFromManyThreadsKeepEachThreadsOrder) {
    MainThreadQueue queue;
    constexpr int kThreads = 6;
    constexpr int kPosts = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([poster = queue.Poster(), &seen, t] {
            for (int i = 0; i < kPosts; ++i)
                // `seen` is touched only by the drained work, i.e. on this (main) thread.
                poster.Post([&seen, t, i] { seen[t].push_back(i); });
        });
    // Draining overlaps with posting: an empty drain returns 0 and the loop tries again until 6 *
    // 500 = 3000 pieces have run. How the threads interleave is not fixed, so the checks below
    // look at each thread's own list.
    std::size_t drained = 0;
    while (drained < kThreads * kPosts) drained += queue.Drain();
    for (auto& w : workers) w.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPosts));
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

// Records, each update, how many results have arrived.
class ResultWatcher : public Component {
  public:
    // Keeps a reference, so each update reads the counter as it is at that moment; the counter
    // must be alive whenever an update runs.
    explicit ResultWatcher(const std::atomic<int>& results) : _results(results) {}
    std::vector<int> seen;

  protected:
    void OnUpdate() override { seen.push_back(_results); }

  private:
    const std::atomic<int>& _results;
};

TEST(MainThreadQueueTest, EngineRunsPostedWorkAtItsStepBeforeThatFramesUpdates) {
    Engine engine;
    std::atomic<int> arrived{0};
    auto& watcher = engine.CreateObject("watcher").AddComponent<ResultWatcher>(arrived);
    engine.Frame(0.1f);

    // A worker posts between frames; nothing runs until the engine's next frame, and then
    // before that frame's updates.
    std::thread worker([poster = engine.MainThread().Poster(), &arrived] {
        poster.Post([&arrived] { ++arrived; });
    });
    // With the worker joined, its post is known to be in the queue, so the 0 below cannot come
    // from a worker that was merely slow.
    worker.join();
    EXPECT_EQ(arrived, 0);
    engine.Frame(0.1f);
    EXPECT_EQ(arrived, 1);
    ASSERT_FALSE(watcher.seen.empty());
    EXPECT_EQ(watcher.seen.back(), 1) << "the update of the draining frame sees it";

    // Work posted from game code during a frame runs at the next frame's drain.
    engine.MainThread().Post([&] { engine.MainThread().Post([&arrived] { arrived += 10; }); });
    // This frame runs the outer piece, which only posts the inner one, so the count stays at 1;
    // the next frame adds 10 and gives 11.
    engine.Frame(0.1f);
    EXPECT_EQ(arrived, 1);
    engine.Frame(0.1f);
    EXPECT_EQ(arrived, 11);
}

TEST(MainThreadQueueTest, NothingPostedRunsOnceTheEngineIsGone) {
    int ran = 0;
    MainThreadPoster poster;
    {
        // A queue made before the engine (as a boot path does for its services) is the
        // engine's own from then on.
        auto queue = std::make_unique<MainThreadQueue>();
        poster = queue->Poster();
        Engine engine({}, std::move(queue));
        poster.Post([&ran] { ++ran; });
        engine.Frame(0.1f);
        EXPECT_EQ(ran, 1);
        // No frame follows inside this scope, so this piece is still pending when the engine is
        // destroyed and must be dropped, leaving `ran` at 1.
        poster.Post([&ran] { ++ran; });
    }
    EXPECT_FALSE(poster.Post([&ran] { ++ran; }));
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace engine
