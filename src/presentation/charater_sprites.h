// The pictures of one tile type: how it looks sitting on the board and how it looks flying away
// after a match. The scene set-up fills one entry per type; the tile views only read them.
#pragma once

#include <memory>
#include <vector>

#include "engine/resources.h"

namespace lumora {

struct CharaterSprites {
    // Only the first sprite of each list is ever shown; the others are spare animation frames.
    std::vector<std::shared_ptr<const engine::Sprite>> LiecMat;  // on the board
    std::vector<std::shared_ptr<const engine::Sprite>> Bay;      // in flight
};

using CharaterSpritesList = std::vector<CharaterSprites>;

}  // namespace lumora
