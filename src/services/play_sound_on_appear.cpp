#include "services/play_sound_on_appear.h"

#include "services/sound_manager.h"

namespace lumora {

void PlaySoundOnAppear::OnEnable() {
    SoundManager::Instance().PlaySound(soundClip);
}

}  // namespace lumora
