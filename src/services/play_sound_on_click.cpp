#include "services/play_sound_on_click.h"

#include "engine/scene_object.h"
#include "services/sound_manager.h"

namespace lumora {

void PlaySoundOnClick::OnStart() {
    button = Object().GetComponent<engine::Button>();
    if (!button) return;
    // The button may outlive this component; a click after that plays nothing.
    engine::Handle<PlaySoundOnClick> self = this;
    button->AddListener([self] {
        if (self) SoundManager::Instance(self->GetEngine()).PlaySound(self->soundClip);
    });
}

}  // namespace lumora
