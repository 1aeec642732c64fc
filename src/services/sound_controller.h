// The game screen's sound switch and effect player: it plays short effects on a small set of
// audio sources that grows when all are busy, and the sound button turns everything off or on
// (music included, and the button and pop-up sounds of SoundManager) and swaps the button
// pictures. The choice is the stored setting IsSoundOn, so it holds across starts. Screens and
// the game controller call it through Ins.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/resources.h"
#include "engine/statics.h"

namespace lumora {

class SoundController : public engine::Component {
  public:
    // The controller created last and still alive.
    static inline engine::Handle<SoundController> Ins;

    std::shared_ptr<const engine::Sprite> ImgSoundOn, ImgSoundOff;
    engine::Handle<engine::AudioSource> BgSound;
    // The effect players, in the order they were added; added when all are busy, never removed.
    std::vector<engine::Handle<engine::AudioSource>> AudioSources;
    // Calls of the birds, at least nine.
    std::vector<std::shared_ptr<const engine::AudioClip>> BirdSoundsClip;
    std::shared_ptr<const engine::AudioClip> ClickSound, BadSound, FinishSound, GameoverSound,
        RandomSound, GoodSound;
    // The stored setting, read when the controller is made.
    bool OnSound = true;
    std::shared_ptr<const engine::Sprite> ImgOn, ImgOff;
    engine::Handle<engine::Image> ImgView, ImgHomeView;

    // Plays `clip` on the first effect player that is free, adding one to this object when all
    // are busy. Does nothing while the sound is off or without a clip.
    void PlayerSound(std::shared_ptr<const engine::AudioClip> clip);
    // PlayerSound with one of the controller's own clips (`&SoundController::GoodSound`), when
    // the scene has a controller.
    static void Play(std::shared_ptr<const engine::AudioClip> SoundController::*clip);
    // The sound button: flips the switch and stores it. On restarts the music from its start;
    // off stops the music and every effect and mutes the button and music players. The button
    // pictures follow; views or sources not set are skipped.
    void ButtonSoundClick();
    // Shows the switch's state on both sound buttons; for the scene once it has set the views.
    void ShowSwitch();

  protected:
    void OnCreate() override;

  private:
    static void ResetStatics() { Ins.Reset(); }
    inline static engine::Statics::Registrar _registrar{&ResetStatics};
};

}  // namespace lumora
