/*
 * Checks two small desktop services. The analytics test writes events into a temporary folder,
 * ends the object and reads the lines back, with a fixed time and a tiny size limit to force a
 * rotation. The network test feeds made-up routing tables and an interface check to the function
 * that judges them, then asks the real machine one question that holds whether or not it is
 * connected.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/desktop_analytics.h"
#include "platform/desktop_network.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(DesktopAnalyticsTest, EventsAreWholeJsonLinesAndTheFileRotates) {
    const fs::path dir =
        fs::temp_directory_path() / ("lumora-analytics-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A line cut off by an earlier run stays a line of its own.
    std::ofstream(dir / DesktopAnalytics::kFileName) << R"({"t":1,"name":"cut)";
    {
        // The limit is 200 bytes. The cut line and these two events take 19 + 45 + 82 = 146 bytes
        // with their line ends, so all three still fit in one file.
        DesktopAnalytics analytics(dir.string(), 200, [] { return 1700000000LL; });
        analytics.Report("Show_Interstitial_");
        analytics.Report(AnalyticsEvent{
            "Level_End", {{"level", 3.0}, {"result", std::string("win")}, {"time", 42.0}}});
    }
    std::vector<std::string> lines = Lines(dir / DesktopAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], R"({"t":1700000000,"name":"Show_Interstitial_"})");
    // Whole numbers given as doubles are written without a fraction: 3.0 becomes 3.
    EXPECT_EQ(
        lines[2],
        R"({"t":1700000000,"name":"Level_End","params":{"level":3,"result":"win","time":42}})");
    {
        DesktopAnalytics analytics(dir.string(), 200, [] { return 1700000001LL; });
        // Each of these lines takes 29 bytes: E0 brings the file to 175, and E1 would make it 204,
        // past the limit.
        for (int i = 0; i < 6; ++i) analytics.Report("E" + std::to_string(i));
    }
    const std::vector<std::string> older = Lines(dir / DesktopAnalytics::kOlderFileName);
    lines = Lines(dir / DesktopAnalytics::kFileName);
    EXPECT_FALSE(older.empty());
    EXPECT_LE(fs::file_size(dir / DesktopAnalytics::kFileName), 200u);
    EXPECT_EQ(lines.back(), R"({"t":1700000001,"name":"E5"})");
    // The cut line must have moved to the older file, as it would not parse here.
    for (const std::string& l : lines) EXPECT_TRUE(nlohmann::json::accept(l)) << l;
    fs::remove_all(dir);
}

TEST(DesktopNetworkTest, OnlyAnUpInterfaceCarryingTheDefaultRouteIsALocalNetwork) {
    const std::string header =
        "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";
    // A destination and mask of zero make this the default route; the flags 0003 combine "up" (1)
    // and "uses a gateway" (2).
    const std::string eth0Default =
        "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    const std::string eth0Subnet = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    // The same route with flags 0002, so the "up" bit is missing.
    const std::string downDefault =
        "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
    auto onlyEth0 = [](const std::string& i) { return i == "eth0"; };
    auto none = [](const std::string&) { return false; };
    const struct {
        std::string table;
        std::function<bool(const std::string&)> up;
        Reachability expected;
    } cases[] = {
        {header + eth0Subnet + eth0Default, onlyEth0, Reachability::Lan},
        {header + eth0Subnet, onlyEth0, Reachability::None},   // no default route
        {header + eth0Default, none, Reachability::None},      // its interface is down
        {header + downDefault, onlyEth0, Reachability::None},  // the route itself is down
        {"", onlyEth0, Reachability::None},
        {header + "garbage line\n" + eth0Default, onlyEth0, Reachability::Lan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(ReachFromRouteTable(c.table, c.up), c.expected);
    }
    // The machine's own answer is never a carrier.
    EXPECT_NE(DesktopNetwork().Reach(), Reachability::Carrier);
}

}  // namespace
}  // namespace platform
