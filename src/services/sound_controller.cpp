#include "services/sound_controller.h"

#include <utility>

#include "engine/scene_object.h"

namespace lumora {

void SoundController::OnCreate() {
    (void)&_registrar;  // keeps the statics reset linked in
    Ins = this;
}

void SoundController::PlayerSound(std::shared_ptr<const engine::AudioClip> clip) {
    if (!OnSound || !clip) return;
    for (const engine::Handle<engine::AudioSource>& source : AudioSources) {
        if (source && !source->IsPlaying()) {
            source->SetClip(std::move(clip));
            source->Play();
            return;
        }
    }
    auto& added = Object().AddComponent<engine::AudioSource>(nullptr, false);
    AudioSources.push_back(&added);
    added.SetClip(std::move(clip));
    added.Play();
}

void SoundController::ButtonSoundClick() {
    OnSound = !OnSound;
    if (ImgView) ImgView->SetSprite(OnSound ? ImgOn : ImgOff);
    if (ImgHomeView) ImgHomeView->SetSprite(OnSound ? ImgSoundOn : ImgSoundOff);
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
