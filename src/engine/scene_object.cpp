/*
 * Places objects in a tree and tells their components when they become active or inactive. World
 * values are worked out through the parents at each request and not cached, so moving a parent
 * needs no update of its children. SetActive and SetParent compare the effective active state
 * before and after their change, and only a difference is passed down the tree. Attach gives a new
 * component its first callbacks itself.
 */
#include "engine/scene_object.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

// --- Transform ---

Transform* Transform::Parent() const {
    return _owner.Parent() != nullptr ? &_owner.Parent()->GetTransform() : nullptr;
}

// Angles are added without wrapping: 270 under a parent at 180 gives 450.
float Transform::WorldRotationZ() const {
    const Transform* p = Parent();
    return _localEuler.z + (p != nullptr ? p->WorldRotationZ() : 0.0f);
}

// Multiplies axis by axis and ignores rotation, so for a child turned inside an unevenly scaled
// parent it only approximates the real shape.
Vector3 Transform::LossyScale() const {
    const Transform* p = Parent();
    if (p == nullptr) return _localScale;
    const Vector3 ps = p->LossyScale();
    return {_localScale.x * ps.x, _localScale.y * ps.y, _localScale.z * ps.z};
}

// The order is scale, rotate, move, then the same in the parent. With scale 2, no rotation and
// position (5, 0), the point (1, 0) becomes (2, 0), then (7, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector2 p{local.x * _localScale.x, local.y * _localScale.y};
    p = Rotate(p, _localEuler.z);
    Vector3 inParent{p.x + _localPosition.x, p.y + _localPosition.y,
                     local.z * _localScale.z + _localPosition.z};
    const Transform* parent = Parent();
    return parent != nullptr ? parent->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse order, outermost parent first: (7, 0) becomes (2, 0), then (1,
// 0) in the same example.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* parent = Parent();
    const Vector3 inParent = parent != nullptr ? parent->InverseTransformPoint(world) : world;
    Vector2 p{inParent.x - _localPosition.x, inParent.y - _localPosition.y};
    p = Rotate(p, -_localEuler.z);
    // A zero scale flattens its axis and has no inverse; dividing by 1 keeps the result finite.
    auto safe = [](float s) { return s == 0 ? 1.0f : s; };
    return {p.x / safe(_localScale.x), p.y / safe(_localScale.y),
            (inParent.z - _localPosition.z) / safe(_localScale.z)};
}

Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent != nullptr ? parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* parent = Parent();
    _localPosition = parent != nullptr ? parent->InverseTransformPoint(world) : world;
}

// --- SceneObject ---

SceneObject::SceneObject(Engine& engine, std::string name)
    : _engine(engine), _name(std::move(name)) {}

SceneObject::~SceneObject() {
    // Runs before the members are destroyed, so the object already counts as dead while its
    // components go.
    _life.Kill();
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o != nullptr; o = o->_parent)
        if (!o->_activeSelf) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Under an inactive parent the flag changes but the effective state does not, so no callbacks
    // run until the parent is switched on.
    const bool was = ActiveInHierarchy();
    _activeSelf = active;
    const bool now = ActiveInHierarchy();
    if (was != now) PropagateActivation(now);
}

// Runs the callbacks of this object's components, then of its active children. Indices, not
// iterators: a callback may add components or children, or switch this object again, in which
// case the walk stops following the outdated state.
void SceneObject::PropagateActivation(bool active) {
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (ActiveInHierarchy() != active) return;
        Component& c = *_components[i];
        if (!c.Life().Alive()) continue;
        if (active) {
            if (!c._created) {
                // Set before the call, so a callback that switches the object off and on again
                // does not create the component twice.
                c._created = true;
                c.OnCreate();
                if (ActiveInHierarchy() != active) return;
            }
            if (c._enabled && !c._enableNotified && c.Life().Alive()) {
                c._enableNotified = true;
                c.OnEnable();
            }
        } else {
            // Pairs each OnDisable with an earlier OnEnable; a component that was never told it is
            // enabled gets neither.
            if (c._enableNotified) {
                c._enableNotified = false;
                c.OnDisable();
            }
            // Reached by disabled components too, since their routines and timed calls also end
            // with the object's activity.
            _engine.ComponentDeactivated(c);
        }
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        if (ActiveInHierarchy() != active) return;
        SceneObject* child = _children[i];
        // A child whose own flag is off was inactive before and stays so, and its subtree with it.
        if (child->_activeSelf) child->PropagateActivation(active);
    }
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._object = this;
    _components.push_back(std::move(component));
    // The object link and registration come before the callbacks, which may already use them.
    _engine.Register(c);
    if (ActiveInHierarchy()) {
        c._created = true;
        c.OnCreate();
        // OnCreate may have switched the object off, or off and on with OnEnable already sent, so
        // the state is checked afresh.
        if (ActiveInHierarchy() && c._enabled && !c._enableNotified && c.Life().Alive()) {
            c._enableNotified = true;
            c.OnEnable();
        }
    }
}

void SceneObject::DetachFromParent() {
    if (_parent == nullptr) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == _parent || parent == this) return;
    for (SceneObject* p = parent; p != nullptr; p = p->_parent)
        if (p == this) return;  // would make a cycle
    // Both values depend on the old parent and must be read before detaching. A root object at (7,
    // 0) moved under an unscaled, unrotated parent at (5, 0) gets local position (2, 0); its local
    // rotation and scale stay as they are.
    const bool was = ActiveInHierarchy();
    const Vector3 world = _transform.Position();
    DetachFromParent();
    _parent = parent;
    if (parent != nullptr) parent->_children.push_back(this);
    if (keepWorld) _transform.SetPosition(world);
    const bool now = ActiveInHierarchy();
    if (was != now) PropagateActivation(now);
}

// Searches a child's whole subtree before the next sibling. A dead child is not returned itself,
// but its descendants are still searched.
SceneObject* SceneObject::Find(std::string_view name) {
    for (SceneObject* child : _children) {
        if (child->_name == name && child->_life.Alive()) return child;
        if (SceneObject* found = child->Find(name)) return found;
    }
    return nullptr;
}

}  // namespace engine
