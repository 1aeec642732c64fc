// Plays a sound each time its object is switched on: a pop-up's opening sound. The sound goes
// through SoundManager, so it follows the sound setting.
#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/resources.h"

namespace lumora {

class PlaySoundOnAppear : public engine::Component {
  public:
    std::shared_ptr<const engine::AudioClip> soundClip;

  protected:
    void OnEnable() override;
};

}  // namespace lumora
