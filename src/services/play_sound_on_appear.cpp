/*
 * Passes the clip to SoundManager on every enable, not just the first.
 */
#include "services/play_sound_on_appear.h"

#include "services/sound_manager.h"

namespace lumora {

void PlaySoundOnAppear::OnEnable() {
    SoundManager::Instance(GetEngine()).PlaySound(soundClip);
}

}  // namespace lumora
