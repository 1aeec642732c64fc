// The app's sound-effect player: the button and pop-up sounds, on its own audio source. Buttons
// and pop-ups reach it through Instance().
#pragma once

#include "services/single_source_player.h"

namespace lumora {

class SoundManager : public SingleSourcePlayer<SoundManager> {
  public:
    static constexpr const char* kSingletonName = "SoundManager";
};

}  // namespace lumora
