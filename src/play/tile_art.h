// The two tile-art sets and the choice between them. The scene fills the monster set; the other
// set is read from the "character/item" folder when the controller starts. The FakeGame
// preference picks the set a new board is dealt with; a board keeps the set it was dealt with,
// saved with it, and the tile views read it through the controller.
#pragma once

#include <string_view>

#include "presentation/charater_sprites.h"

namespace engine {
class Resources;
}

namespace lumora {

struct TileArt {
    CharaterSpritesList Monster;
    CharaterSpritesList Lumora;

    // The set the tiles show for a FakeGame preference: the Lumora set at 1, else the monsters.
    CharaterSpritesList& Choose(int fakeGame) { return fakeGame == 1 ? Lumora : Monster; }
    // The FakeGame value that chooses `list`, one of the two sets: what a saved board keeps.
    int SetOf(const CharaterSpritesList* list) const { return list == &Lumora ? 1 : 0; }

    // The entry of `list` for tile type `loai`, nullptr when there is no list or no such entry.
    static const CharaterSprites* Entry(const CharaterSpritesList* list, int loai);
    // How many tile types `list` can show (0 without a list).
    static int TypeCount(const CharaterSpritesList* list);

    // The art set laid out in a resource folder: the flying frames of all characters in its
    // first half, their glance frames in the second, two a character.
    static CharaterSpritesList ReadFolder(const engine::Resources& resources,
                                          std::string_view folder);
};

}  // namespace lumora
