#include "engine/background_work.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace engine {
namespace {

// Work stays pending while a copy of its ticket lives, ends at the first Done of any copy, and
// counts once per Begin; a ticket dropped on another thread or after its registry is harmless.
TEST(BackgroundWorkTest, WorkIsPendingUntilItsTicketIsDoneOrGone) {
    std::optional<BackgroundWork> work(std::in_place);
    EXPECT_TRUE(work->Idle());
    BackgroundWork::Ticket a = work->Begin("download");
    std::function<void()> callback = [copy = a] { copy.Done(); };
    {
        const BackgroundWork::Ticket b = work->Begin("download");
        const BackgroundWork::Ticket c = work->Begin("ad-reload");
        EXPECT_EQ(work->Pending(), (std::vector<std::string>{"ad-reload", "download"}));
        EXPECT_EQ(work->Count("download"), 2u);
    }
    EXPECT_EQ(work->Pending(), (std::vector<std::string>{"download"}));
    callback();
    EXPECT_TRUE(work->Idle()) << "done through a copy";
    a.Done();
    callback = nullptr;
    EXPECT_TRUE(work->Idle());

    std::thread([t = work->Begin("remote-config")] {}).join();
    EXPECT_TRUE(work->Idle()) << "dropped on another thread";
    const BackgroundWork::Ticket late = work->Begin("download");
    work.reset();
    late.Done();
}

}  // namespace
}  // namespace engine
