#include "settings/engine_binding.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/engine.h"
#include "engine/log.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

TEST(EngineBindingTest, FacadesReadTheNewestLiveBindingWhateverOrderBindingsEnd) {
    auto first = std::make_unique<engine::Engine>();
    auto second = std::make_unique<engine::Engine>();
    first->Prefs().SetInt("IsSoundOn", 0);
    second->Prefs().SetInt("IsSoundOn", 1);

    std::optional<EngineBinding> toFirst(std::in_place, *first);
    EXPECT_FALSE(DataManager::IsSoundOn());
    {
        const EngineBinding toSecond(*second);
        EXPECT_EQ(EngineBinding::Bound(), second.get());
        EXPECT_TRUE(DataManager::IsSoundOn());
        // The older binding may end first; the newer one stays in force.
        toFirst.reset();
        EXPECT_EQ(EngineBinding::Bound(), second.get());
        toFirst.emplace(*first);
        EXPECT_EQ(EngineBinding::Bound(), first.get());
        // A bound engine that is gone no longer counts.
        toFirst.reset();
        first.reset();
        EXPECT_EQ(EngineBinding::Bound(), second.get());
    }
    EXPECT_EQ(EngineBinding::Bound(), nullptr);
}

TEST(EngineBindingTest, WithoutABindingTheFacadesSayItAndKeepToDefaults) {
    ASSERT_EQ(EngineBinding::Bound(), nullptr);
    engine::Log::Clear();
    {
        engine::Engine unbound;
        unbound.Prefs().SetInt("IsSoundOn", 0);
        EXPECT_TRUE(DataManager::IsSoundOn());  // the default, not the unbound engine's value
    }
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no engine bound"));
}

}  // namespace
}  // namespace lumora
