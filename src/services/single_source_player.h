// A long-lived player with one audio source on its own object, silent while the settings have
// sound off. The sound-effect player and the music player are both this; what they play is up
// to their callers.
#pragma once

#include <memory>
#include <utility>

#include "engine/audio.h"
#include "engine/handle.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "presentation/persistent_singleton.h"
#include "settings/data_manager.h"

namespace lumora {

template <class T>
class SingleSourcePlayer : public PersistentSingleton<T> {
  public:
    // The source on this object (added at creation when the object has none).
    engine::Handle<engine::AudioSource> audioSource;

    // Plays `clip` once on top of whatever is playing, a little quieter than full volume.
    // While the source is muted nothing starts: a click made with the sound off is not heard
    // later either.
    void PlaySound(std::shared_ptr<const engine::AudioClip> clip) {
        if (audioSource && !audioSource->Mute())
            audioSource->PlayOneShot(std::move(clip), kVolumeScale);
    }
    // Mutes or unmutes the source to match the sound setting; call it after the setting changes.
    void RefreshSound() {
        if (audioSource) audioSource->SetMute(!DataManager::IsSoundOn());
    }

    static constexpr float kVolumeScale = 0.6f;

  protected:
    // Takes the place of the singleton's own registration: the instance is registered by the
    // lookup that made it.
    void OnCreate() override {
        engine::SceneObject& object = this->Object();
        audioSource = object.template GetComponent<engine::AudioSource>();
        if (!audioSource) audioSource = &object.template AddComponent<engine::AudioSource>();
        if (!DataManager::IsSoundOn()) audioSource->SetMute(true);
    }
};

}  // namespace lumora
