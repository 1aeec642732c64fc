// A bounded random soak: a seeded stream of taps, button clicks, handler calls, waits, app
// notices and restarts, checking after every command that the driver answered and that the
// board the game holds is consistent (each tile stands on the cell the grid holds it in).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "driver.h"
#include "engine/random.h"
#include "play/manager_controller.h"

namespace lumora {
namespace {

using json = nlohmann::json;

// An ASSERT here returns from this helper only, so the caller has to look for a fatal failure
// itself.
void ExpectBoardConsistent(int step) {
    const ManagerController& mc = *ManagerController::Ins;
    int tiles = 0;
    for (int r = 0; r < mc.Items.Rows(); ++r)
        for (int c = 0; c < mc.Items.Cols(); ++c) {
            const auto& tile = mc.Items(r, c);
            if (!tile) continue;
            ++tiles;
            ASSERT_EQ(tile->P, Point(r, c)) << "step " << step;
            // The outermost rows and columns must stay empty: on a grid of 5 by 5, tiles may stand
            // only in rows and columns 1 to 3.
            const bool ring =
                r == 0 || c == 0 || r == mc.Items.Rows() - 1 || c == mc.Items.Cols() - 1;
            ASSERT_FALSE(ring) << "a tile on the ring at step " << step;
        }
    // A grid without rows holds no board to count, so NumItem is not compared then.
    if (mc.Items.Rows() > 0) {
        ASSERT_EQ(tiles, mc.NumItem) << "step " << step;
    }
}

// The game and the command stream each have a fixed seed, so a failing step can be reached again.
TEST(DriverSoakTest, RandomPlayKeepsTheGameConsistent) {
    const auto dir = std::filesystem::temp_directory_path() / "lumora-driver-soak";
    // A failed run returns early and leaves its directory behind, so it is cleared here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DriverOptions options;
    options.dataDir = dir.string();
    options.seed = 5;
    Driver driver(options);
    engine::Random random(99);

    const std::vector<std::string> calls = {
        "ButtonHomePlayClick", "ButtonHomeContinueClick", "ButtonSearchClick", "ButtonSwapClick",
        "ButtonPauseClick",    "ButtonContinue",          "ButtonHomeClick",   "ButtonNextClick",
        "ButtonReplayClick",   "ButtonNoRevive",          "ButtonTutClick",    "Bonus"};
    for (int step = 0; step < 1500; ++step) {
        std::string command;
        // Of 100 draws on average, 45 are taps, 20 clicks, 10 handler calls, 17 short runs of
        // frames, 4 app notices, 2 long waits and 2 restarts.
        const int kind = random.Range(0, 100);
        if (kind < 45) {
            // Looked up anew at each step, because a restart replaces the session and a kept
            // reference could go stale.
            const ManagerController& mc = *ManagerController::Ins;
            // With no board the sizes can be 0; the minimum of 1 keeps the range from being empty.
            command = "tap-cell " + std::to_string(random.Range(0, std::max(1, mc.NumRow))) + " " +
                      std::to_string(random.Range(0, std::max(1, mc.NumColl)));
        } else if (kind < 65) {
            // The list is fetched right before the click, so the name drawn from it is current and
            // the click is required to succeed below.
            const json buttons = json::parse(driver.Execute("buttons")).at("buttons");
            if (buttons.empty()) continue;
            command =
                "click " +
                buttons[static_cast<std::size_t>(random.Range(0, static_cast<int>(buttons.size())))]
                    .at("name")
                    .get<std::string>();
        } else if (kind < 75) {
            command =
                "call " +
                calls[static_cast<std::size_t>(random.Range(0, static_cast<int>(calls.size())))];
        } else if (kind < 92) {
            command = "frames " + std::to_string(random.Range(1, 90));
        } else if (kind < 96) {
            command = random.Range(0, 2) == 0 ? "app-pause true" : "app-focus false";
        } else if (kind < 98) {
            command = "wait 30";
        } else {
            command = "restart";
        }
        const json answer = json::parse(driver.Execute(command));
        ASSERT_TRUE(answer.contains("ok")) << command;
        // Taps are held only to giving an answer, since a cell outside the board is refused.
        if (command.rfind("click ", 0) == 0 || command.rfind("call ", 0) == 0 ||
            command.rfind("frames", 0) == 0 || command == "restart") {
            ASSERT_TRUE(answer.at("ok").get<bool>()) << command << " -> " << answer.dump();
        }
        ExpectBoardConsistent(step);
        // Stops at the first inconsistent step instead of playing on from a broken board.
        if (HasFatalFailure()) return;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lumora
