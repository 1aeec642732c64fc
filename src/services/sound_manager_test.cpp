#include "services/sound_manager.h"

#include <gtest/gtest.h>

#include "engine/scene_object.h"
#include "services/music_manager.h"
#include "services/sound_test_support.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

using testing::TestClip;

// The sound and the music players behave alike; each is checked.
template <class Manager>
class SoundManagerTest : public testing::SoundTest {};

using Managers = ::testing::Types<SoundManager, MusicManager>;
TYPED_TEST_SUITE(SoundManagerTest, Managers);

TYPED_TEST(SoundManagerTest, PlaysAtSixTenthsVolumeAndNothingWhileTheSettingIsOff) {
    for (bool soundOn : {false, true}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        // A launch of its own for each setting: the player is made once per app run.
        engine::Statics::ResetAll();
        engine::Engine app;
        const EngineBinding binding(app);
        DataManager::SetIsSoundOn(soundOn);
        TypeParam& manager = TypeParam::Instance(app);
        ASSERT_EQ(&manager.GetEngine(), &app);
        ASSERT_TRUE(manager.audioSource);
        EXPECT_EQ(&manager.audioSource->Object(), &manager.Object());
        EXPECT_EQ(manager.audioSource->Mute(), !soundOn);

        // Muted, a clip does not start at all; after the setting flips, the other way round.
        for (bool on : {soundOn, !soundOn}) {
            manager.PlaySound(TestClip("pop"));
            const std::vector<engine::PlayedSound> played = app.Audio().Recording()->TakePlayed();
            if (!on) {
                EXPECT_TRUE(played.empty());
            } else {
                ASSERT_EQ(played.size(), 1u);
                EXPECT_EQ(played[0].clip, "pop");
                EXPECT_TRUE(played[0].oneShot);
                EXPECT_FLOAT_EQ(played[0].volume, 0.6f);
            }
            DataManager::SetIsSoundOn(!on);
            manager.RefreshSound();
            EXPECT_EQ(manager.audioSource->Mute(), on);
        }
        engine::Statics::ResetAll();
    }
}

TYPED_TEST(SoundManagerTest, UsesTheSourceAlreadyOnItsObject) {
    engine::SceneObject& holder = this->engine.CreateObject("player");
    auto& own = holder.AddComponent<engine::AudioSource>();
    TypeParam& manager = holder.AddComponent<TypeParam>();
    EXPECT_EQ(manager.audioSource.Get(), &own);
    EXPECT_EQ(&TypeParam::Instance(this->engine), &manager);
    EXPECT_EQ(holder.Components().size(), 2u);
}

}  // namespace
}  // namespace lumora
