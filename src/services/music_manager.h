// The app's music player, on its own audio source.
#pragma once

#include "services/single_source_player.h"

namespace lumora {

class MusicManager : public SingleSourcePlayer<MusicManager> {
  public:
    static constexpr const char* kSingletonName = "MusicManager";
};

}  // namespace lumora
