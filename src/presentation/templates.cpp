/*
 * Builds the templates from which the pools clone tiles, flying pictures, break effects and
 * lightning. Each function returns a factory that, given an engine, creates an object, adds its
 * components, links them through the main component's handles and returns that component.
 * Supporting components are added before the one that uses them. Sprites for the pictures are not
 * set here, whereas the tile face is fixed when its template is made.
 */
#include "presentation/templates.h"

#include <algorithm>
#include <utility>

#include "board/board_layout.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/line_renderer.h"
#include "engine/particle_burst.h"
#include "engine/physics2d.h"
#include "engine/sprite_renderer.h"
#include "presentation/break_effect.h"
#include "presentation/charater.h"
#include "presentation/item.h"
#include "presentation/my_lightning.h"

namespace lumora {
namespace {

constexpr float kCellSize = BoardLayout::kCellSize;
// Length in world units of the longer side of a tile's face, whatever the pixel size of its
// sprite.
constexpr float kFaceSize = 0.82f;
constexpr float kFlashSeconds = 0.5f;

// The same picture with its pixels-per-unit changed so that its longer side is `size` units.
std::shared_ptr<const engine::Sprite> Fitted(const std::shared_ptr<const engine::Sprite>& sprite,
                                             float size) {
    // A missing sprite stays missing, so a template can be made without a face picture.
    if (!sprite) return nullptr;
    const float longest = std::max(sprite->pixelSize.x, sprite->pixelSize.y);
    // Without a positive size there is nothing to scale by, and the result would be a
    // pixels-per-unit of zero or less.
    if (longest <= 0) return sprite;
    // Changes a copy, because the caller's sprite is shared and must keep its own scale.
    auto fitted = std::make_shared<engine::Sprite>(*sprite);
    // A 164 by 82 pixel sprite fitted to 0.82 gets 200 pixels per unit and measures 0.82 by 0.41
    // units, so its proportions are kept.
    fitted->pixelsPerUnit = longest / size;
    return fitted;
}

}  // namespace

engine::Template<Item> MakeItemTemplate(std::shared_ptr<const engine::Sprite> face) {
    // Fitted once, outside the factory; the lambda holds the shared pointer, so the tiles cloned
    // from this template share one sprite.
    std::shared_ptr<const engine::Sprite> fitted = Fitted(face, kFaceSize);
    return engine::Template<Item>([fitted](engine::Engine& e) -> Item& {
        engine::SceneObject& tile = e.CreateObject("Item", nullptr, false);
        auto& faceRenderer = tile.AddComponent<engine::SpriteRenderer>(fitted);
        faceRenderer.SetSortingOrder(SortingOrder::kTileFace);
        // Spans the whole cell rather than the fitted face.
        auto& collider =
            tile.AddComponent<engine::BoxCollider2D>(engine::Vector2{kCellSize, kCellSize});
        auto& flash = tile.AddComponent<engine::Animator>();
        // The renderer reads the animator's pulse and brightens the tile with it.
        flash.AddState(Item::kFlashState, kFlashSeconds);

        // The picture is a child object with a renderer of its own, so it follows the tile while
        // its sprite and sorting order stay separate from the face's.
        engine::SceneObject& pictureObject = e.CreateObject("Charater", &tile);
        auto& pictureRenderer = pictureObject.AddComponent<engine::SpriteRenderer>();
        pictureRenderer.SetSortingOrder(SortingOrder::kTilePicture);
        auto& picture = pictureObject.AddComponent<Charater>();
        picture.Render = &pictureRenderer;

        // Item comes last because its handles point at the parts made above; a part added to the
        // tile later has to be linked here as well.
        auto& item = tile.AddComponent<Item>();
        item.Face = &faceRenderer;
        item.Collider = &collider;
        item.FlashAni = &flash;
        item.Charater = &picture;
        return item;
    });
}

engine::Template<Charater> MakeFlyingTemplate() {
    return engine::Template<Charater>([](engine::Engine& e) -> Charater& {
        // Has no tile as parent, unlike the picture inside an Item, so it does not move or go
        // inactive with one.
        engine::SceneObject& object = e.CreateObject("FlyingCharater", nullptr, false);
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        renderer.SetSortingOrder(SortingOrder::kFlyingPicture);
        auto& picture = object.AddComponent<Charater>();
        picture.Render = &renderer;
        return picture;
    });
}

engine::Template<BreakEffect> MakeBreakEffectTemplate() {
    return engine::Template<BreakEffect>([](engine::Engine& e) -> BreakEffect& {
        engine::SceneObject& object = e.CreateObject("BreakEffect", nullptr, false);
        engine::ParticleBurstSettings sparks;
        sparks.count = 12;
        sparks.minSpeed = 1.0f;
        sparks.maxSpeed = 2.5f;
        // A spark lives between 0.35 and 0.55 seconds, so the last ones can outlast the first by
        // 0.2 seconds.
        sparks.minLifetime = 0.35f;
        sparks.maxLifetime = 0.55f;
        sparks.minSize = 0.05f;
        sparks.maxSize = 0.11f;
        sparks.colorA = {1.0f, 0.85f, 0.3f, 1.0f};   // gold
        sparks.colorB = {1.0f, 0.45f, 0.15f, 1.0f};  // orange
        sparks.gravity = 3.0f;
        object.AddComponent<engine::ParticleBurst>(sparks);
        return object.AddComponent<BreakEffect>();
    });
}

engine::Template<MyLightning> MakeLightningTemplate() {
    return engine::Template<MyLightning>([](engine::Engine& e) -> MyLightning& {
        engine::SceneObject& object = e.CreateObject("MyLightning", nullptr, false);
        auto& line = object.AddComponent<engine::LineRenderer>();
        // MyLightning passes the ends from SetLine on unconverted, so they must be read as world
        // positions; in local space the object's own transform would shift the bolt.
        line.SetUseWorldSpace(true);
        line.SetWidth(0.08f);
        line.SetColors({0.85f, 1.0f, 1.0f, 1.0f}, {0.6f, 0.95f, 1.0f, 1.0f});
        line.SetSortingOrder(SortingOrder::kLightning);
        auto& lightning = object.AddComponent<MyLightning>();
        // Set here, so OnCreate's search for a renderer is only a fallback for templates that
        // leave it unset.
        lightning.Line = &line;
        return lightning;
    });
}

}  // namespace lumora
