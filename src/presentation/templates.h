// The templates of the board's pooled objects: the tile, the flying picture, the break effect
// and the lightning. The scene set-up builds them once and hands them to the game controller,
// which spawns from them through the pools. Each builds its object switched off, so its
// components start when the pool switches it on.
//
// Sizes are world units, a board cell being about 0.86. A tile type's pictures are drawn at
// their sprites' own size, so the art is registered at about 0.66 units.
#pragma once

#include <memory>

#include "engine/resources.h"
#include "engine/template.h"

namespace lumora {

class BreakEffect;
class Charater;
class Item;
class MyLightning;

// Draw order of the board's pieces: higher is on top.
namespace SortingOrder {
inline constexpr int kTileFace = 10;
inline constexpr int kTilePicture = 11;
inline constexpr int kFlyingPicture = 20;
inline constexpr int kLightning = 30;
}  // namespace SortingOrder

// A tile with `face` as its face, fitted to 0.82 units square whatever the sprite's own size.
// A null face leaves the tile without one (its picture still shows).
engine::Template<Item> MakeItemTemplate(std::shared_ptr<const engine::Sprite> face);
// The picture that flies off after a match; its sprite comes with each flight.
engine::Template<Charater> MakeFlyingTemplate();
// A short spray of a dozen small warm sparks.
engine::Template<BreakEffect> MakeBreakEffectTemplate();
// A thin bright cyan-white line over the tiles.
engine::Template<MyLightning> MakeLightningTemplate();

}  // namespace lumora
