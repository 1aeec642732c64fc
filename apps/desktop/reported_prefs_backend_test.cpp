#include "desktop/reported_prefs_backend.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/memory_prefs_backend.h"

namespace lumora::desktop {
namespace {

// A backend that refuses every commit, as a full disk would.
class RefusingBackend : public engine::PrefsBackend {
  public:
    engine::PrefsMap Load() override { return {}; }
    bool Commit(const std::vector<engine::PrefsChange>&) override { return false; }
};

std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    for (const engine::LogLine& line : engine::Log::Last(engine::Log::Count()))
        texts.push_back(line.text);
    return texts;
}

// tools/kill-test reads these lines back to know what the store on disk must hold, so their
// form is the contract: every kind of change, a float exact to the bit, NaN kept.
TEST(ReportedPrefsBackend, AnnouncesEachSaveWithItsChangesAndSaysHowItWent) {
    engine::Log::Clear();
    auto disk = std::make_shared<engine::MemoryPrefsDisk>();
    {
        engine::PrefsStore store(
            std::make_unique<ReportedPrefsBackend>(engine::MakeMemoryPrefsBackend(disk)));
        store.SetInt("curLevel", 3);
        store.SetFloat("curTime", 0.1f);
        store.SetFloat("odd", std::numeric_limits<float>::quiet_NaN());
        store.SetString("matrix", "-1,2,\"q\"");
        store.Flush();
        store.DeleteKey("odd");
        store.Flush();
    }
    {
        engine::PrefsStore refused(
            std::make_unique<ReportedPrefsBackend>(std::make_unique<RefusingBackend>()));
        refused.SetInt("Score", 5);
        refused.Flush();
    }
    const std::vector<std::string> expected = {
        R"(Saving preferences #1: [["curLevel","int",3],["curTime","float","0.100000001"],)"
        R"(["matrix","text","-1,2,\"q\""],["odd","float","nan"]])",
        "Preferences saved #1",
        R"(Saving preferences #2: [["odd","deleted"]])",
        "Preferences saved #2",
        R"(Saving preferences #1: [["Score","int",5]])",
        "Preferences not saved #1",
    };
    std::vector<std::string> reported;
    for (const std::string& text : LogTexts())
        if (text.find("references") != std::string::npos) reported.push_back(text);
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(disk->values.count("odd"), 0u);
    EXPECT_EQ(std::get<int>(disk->values.at("curLevel")), 3);
}

}  // namespace
}  // namespace lumora::desktop
