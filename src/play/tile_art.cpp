/*
 * Looks up tile art by type number and builds an art set from the flat sprite list of a resource
 * folder. A tile type is an index into the set, so the order in which ReadFolder appends entries
 * decides which picture a type shows.
 */
#include "play/tile_art.h"

#include <utility>

#include "engine/log.h"
#include "engine/resources.h"

namespace lumora {

// Points into the caller's list, so the result is good only until that list is resized or
// destroyed.
const CharaterSprites* TileArt::Entry(const CharaterSpritesList* list, int loai) {
    if (list == nullptr || loai < 0 || loai >= static_cast<int>(list->size())) return nullptr;
    return &(*list)[static_cast<std::size_t>(loai)];
}

int TileArt::TypeCount(const CharaterSpritesList* list) {
    return list != nullptr ? static_cast<int>(list->size()) : 0;
}

CharaterSpritesList TileArt::ReadFolder(const engine::Resources& resources,
                                        std::string_view folder) {
    CharaterSpritesList list;
    const auto sprites = resources.LoadAllSprites(folder);
    // With 8 sprites half is 4: the first entry takes 0 and 1 with 4 and 5, the second takes 2 and
    // 3 with 6 and 7.
    const std::size_t half = sprites.size() / 2;
    // Flying frames of every character fill the first half, glance frames the second, two a
    // character in the same order.
    for (std::size_t i = 0; i < half; i += 2) {
        // With 6 sprites the second round would need index 3 + 2 + 1 = 6, past the end; the entry
        // already built is kept.
        if (half + i + 1 >= sprites.size()) {
            engine::Log::Warning(
                engine::Str("Art folder ", folder, " does not hold a multiple of 4 sprites"));
            break;
        }
        CharaterSprites entry;
        entry.Bay = {sprites[i], sprites[i + 1]};
        entry.LiecMat = {sprites[half + i], sprites[half + i + 1], sprites[half + i + 1]};
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace lumora
