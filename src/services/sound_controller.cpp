/*
 * Plays effects on a reusable pool of audio sources and carries the sound switch through to the
 * stored setting, the shared players, the button pictures and the music. OnSound is this
 * controller's own copy of the setting, read at creation and changed by ButtonSoundClick.
 */
#include "services/sound_controller.h"

#include <utility>

#include "engine/scene_object.h"
#include "services/music_manager.h"
#include "services/sound_manager.h"
#include "settings/data_manager.h"

namespace lumora {

void SoundController::OnCreate() {
    (void)&_registrar;  // keeps the statics reset linked in
    Ins = this;
    OnSound = DataManager::IsSoundOn();
}

void SoundController::PlayerSound(std::shared_ptr<const engine::AudioClip> clip) {
    if (!OnSound || !clip) return;
    for (const engine::Handle<engine::AudioSource>& source : AudioSources) {
        if (source && !source->IsPlaying()) {
            // Moving the clip inside the loop is fine only because the function returns right
            // after.
            source->SetClip(std::move(clip));
            source->Play();
            return;
        }
    }
    // Created without a clip and with play-on-awake off, so it stays silent until Play below.
    auto& added = Object().AddComponent<engine::AudioSource>(nullptr, false);
    AudioSources.push_back(&added);
    added.SetClip(std::move(clip));
    added.Play();
}

void SoundController::ShowSwitch() {
    if (ImgView) ImgView->SetSprite(OnSound ? ImgOn : ImgOff);
    if (ImgHomeView) ImgHomeView->SetSprite(OnSound ? ImgSoundOn : ImgSoundOff);
}

void SoundController::ButtonSoundClick() {
    OnSound = !OnSound;
    // Must come before the refreshes: RefreshSound reads the stored setting, not OnSound.
    DataManager::SetIsSoundOn(OnSound);
    SoundManager::Instance(GetEngine()).RefreshSound();
    MusicManager::Instance(GetEngine()).RefreshSound();
    ShowSwitch();
    if (OnSound) {
        if (BgSound) BgSound->Play();
        return;
    }
    if (BgSound) BgSound->Stop();
    for (const engine::Handle<engine::AudioSource>& source : AudioSources)
        if (source) source->Stop();
}

void SoundController::Play(std::shared_ptr<const engine::AudioClip> SoundController::*clip) {
    if (Ins) Ins->PlayerSound((*Ins).*clip);
}

}  // namespace lumora
