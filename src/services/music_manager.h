// The app's music player: one long-lived object with its own audio source, silent while the
// settings have sound off. Screens reach it through Instance() and say what to play; the switch
// itself is the settings' job.
#pragma once

#include <memory>

#include "engine/audio.h"
#include "engine/handle.h"
#include "engine/resources.h"
#include "presentation/persistent_singleton.h"

namespace lumora {

class MusicManager : public PersistentSingleton<MusicManager> {
  public:
    static constexpr const char* kSingletonName = "MusicManager";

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
