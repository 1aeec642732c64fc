#include "engine/physics2d.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    const float halfW = std::fabs(_size.x * scale.x) * 0.5f;
    const float halfH = std::fabs(_size.y * scale.y) * 0.5f;
    if (!(halfW > 0) || !(halfH > 0)) return false;
    // Into the box's own axes: undo the object's position and rotation, keep world units.
    const Vector2 local = Rotate(worldPoint - t.Position().XY(), -t.WorldRotationZ());
    const Vector2 centre{_offset.x * scale.x, _offset.y * scale.y};
    return std::fabs(local.x - centre.x) <= halfW && std::fabs(local.y - centre.y) <= halfH;
}

void BoxCollider2D::OnEnable() {
    GetEngine().Physics().Add(*this);
}

// Also runs when the collider or its object is destroyed, so the list never holds a dead one.
void BoxCollider2D::OnDisable() {
    GetEngine().Physics().Remove(*this);
}

void Physics2D::Add(BoxCollider2D& collider) {
    _colliders.push_back(&collider);
}

void Physics2D::Remove(BoxCollider2D& collider) {
    _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), &collider),
                     _colliders.end());
}

BoxCollider2D* Physics2D::Raycast(Vector2 worldPoint) const {
    for (auto it = _colliders.rbegin(); it != _colliders.rend(); ++it) {
        BoxCollider2D* c = *it;
        // Switching a parent off runs the disable callbacks one component at a time; a query
        // made from one of them must already miss the colliders still waiting for theirs.
        if (!c->IsActiveAndEnabled()) continue;
        if (c->OverlapPoint(worldPoint)) return c;
    }
    return nullptr;
}

}  // namespace engine
