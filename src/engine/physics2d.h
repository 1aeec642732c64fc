// 2D hit testing: box colliders on scene objects and the point query that finds which one lies
// under a world point (a tap on a tile). The engine owns one Physics2D; colliders register with
// it themselves. There is no simulation here: no bodies, forces or contact callbacks.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// A rectangle in the object's local space, centred on `offset`. It follows the object's world
// position, z rotation and lossy scale; a negative scale mirrors the offset.
class BoxCollider2D : public Component {
  public:
    explicit BoxCollider2D(Vector2 size = {1, 1}, Vector2 offset = {0, 0})
        : _size(size), _offset(offset) {}

    Vector2 Size() const { return _size; }
    void SetSize(Vector2 size) { _size = size; }
    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset) { _offset = offset; }

    // Whether the world point lies inside the box or on its edge, whether or not the collider
    // is enabled. A box with no width or no height contains nothing.
    bool OverlapPoint(Vector2 worldPoint) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Vector2 _size;
    Vector2 _offset;
};

class Physics2D {
  public:
    // The collider containing the point, or nullptr. Only enabled colliders on objects active in
    // the hierarchy count. When several contain it, the one enabled most recently wins (the
    // newest tile sits on top of what it covers). A collider passed to Destroy still counts
    // until the destroy step, like everything else that is destroyed.
    BoxCollider2D* Raycast(Vector2 worldPoint) const;

    // Colliders that take part in queries now, in the order they were enabled.
    const std::vector<BoxCollider2D*>& Colliders() const { return _colliders; }

  private:
    friend class BoxCollider2D;

    void Add(BoxCollider2D& collider);
    void Remove(BoxCollider2D& collider);

    std::vector<BoxCollider2D*> _colliders;
};

}  // namespace engine
