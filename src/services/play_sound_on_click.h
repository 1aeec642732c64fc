// Gives a button its click sound: put it on the button's object with the clip to play. The
// sound goes through SoundManager, so it follows the sound setting, not the game screen's
// sound switch (SoundController).
#pragma once

#include <memory>

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/resources.h"

namespace lumora {

class PlaySoundOnClick : public engine::Component {
  public:
    // The button on this object, found when the component starts.
    engine::Handle<engine::Button> button;
    std::shared_ptr<const engine::AudioClip> soundClip;

  protected:
    void OnStart() override;
};

}  // namespace lumora
