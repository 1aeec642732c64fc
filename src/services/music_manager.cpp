/*
 * Finds or adds the audio source on its own object, plays one-shot clips on it at kVolumeScale,
 * and copies the stored sound setting into its mute flag at creation and on RefreshSound.
 */
#include "services/music_manager.h"

#include <utility>

#include "engine/scene_object.h"
#include "settings/data_manager.h"

namespace lumora {

void MusicManager::OnCreate() {
    audioSource = Object().GetComponent<engine::AudioSource>();
    if (!audioSource) audioSource = &Object().AddComponent<engine::AudioSource>();
    if (!DataManager::IsSoundOn()) audioSource->SetMute(true);
}

void MusicManager::PlaySound(std::shared_ptr<const engine::AudioClip> clip) {
    if (audioSource) audioSource->PlayOneShot(std::move(clip), kVolumeScale);
}

void MusicManager::RefreshSound() {
    if (audioSource) audioSource->SetMute(!DataManager::IsSoundOn());
}

}  // namespace lumora
