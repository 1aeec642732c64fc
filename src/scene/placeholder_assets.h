// Generated stand-in assets: a tile-art folder laid out as the art loader expects (flying frames
// of every character in the first half, glance frames in the second, two a character) and one
// clip for every sound. The tests and the headless driver play with them; the desktop game
// registers its real art and sounds instead.
#pragma once

#include "engine/resources.h"

namespace lumora {

// Registers `characters` characters (4 sprites each) under "character/item" and the sounds
// under "sound/".
void RegisterPlaceholderAssets(engine::Resources& resources, int characters = 40);

}  // namespace lumora
