// Generated stand-in assets: a tile-art folder laid out as the art loader expects (flying frames
// of every character in the first half, glance frames in the second, two a character) and one
// clip for every sound. The tests and the headless driver play with them; the desktop game
// registers its real art and sounds instead.
#pragma once

#include "engine/resources.h"
#include "scene/asset_source.h"

namespace lumora {

// As many characters as the game's own art sets hold, so that a seed deals the same boards
// headless as in the desktop game.
inline constexpr int kItemCharacters = 40;
inline constexpr int kMonsterCharacters = 44;

// Registers the characters (4 sprites each) under "character/item" and "character/monster",
// the tile face "ui/tile", and the sounds under "sound/".
void RegisterPlaceholderAssets(engine::Resources& resources, int items = kItemCharacters,
                               int monsters = kMonsterCharacters);

// The stand-ins as a session's asset source.
class PlaceholderAssets : public AssetSource {
  public:
    void Register(engine::Resources& resources) const override {
        RegisterPlaceholderAssets(resources);
    }
};

}  // namespace lumora
