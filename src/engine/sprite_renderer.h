// A sprite drawn in the world at its object's transform: the tiles and the board decorations.
// Data only: game code sets it, the render backend reads it and draws; sorting order decides
// what covers what (higher is drawn later, on top).
#pragma once

#include <cmath>
#include <memory>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/resources.h"
#include "engine/scene_object.h"

namespace engine {

class SpriteRenderer : public Component {
  public:
    explicit SpriteRenderer(std::shared_ptr<const Sprite> sprite = nullptr)
        : _sprite(std::move(sprite)) {}

    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // The drawn size in world units: the sprite's own size times the lossy scale (mirroring
    // does not make it negative). Zero with no sprite.
    Vector2 WorldSize() const {
        if (!_sprite) return {0, 0};
        const Vector2 own = _sprite->WorldSize();
        const Vector3 scale = GetTransform().LossyScale();
        return {std::fabs(own.x * scale.x), std::fabs(own.y * scale.y)};
    }

  private:
    std::shared_ptr<const Sprite> _sprite;
    Color _color;
    bool _flipX = false;
    int _sortingOrder = 0;
};

}  // namespace engine
