// The app's sound-effect player: one long-lived object that plays the button and pop-up sounds
// on its own audio source, silent while the settings have sound off. Buttons and pop-ups reach it
// through Instance(); what it plays is up to them, and the switch itself is the settings' job.
#pragma once

#include <memory>

#include "engine/audio.h"
#include "engine/handle.h"
#include "engine/resources.h"
#include "presentation/persistent_singleton.h"

namespace lumora {

class SoundManager : public PersistentSingleton<SoundManager> {
  public:
    static constexpr const char* kSingletonName = "SoundManager";

    // The source on this object (added at creation when the object has none).
    engine::Handle<engine::AudioSource> audioSource;

    // Plays `clip` once on top of whatever is playing, a little quieter than full volume.
    void PlaySound(std::shared_ptr<const engine::AudioClip> clip);
    // Mutes or unmutes the source to match the sound setting; call it after the setting changes.
    void RefreshSound();

    static constexpr float kVolumeScale = 0.6f;

  protected:
    // Takes the place of the singleton's own registration: the instance is registered by the
    // lookup that made it.
    void OnCreate() override;
};

}  // namespace lumora
