// Scene objects: a name, an active flag, a parent and children, a transform and components.
// Objects are created and owned by the Engine (Engine::CreateObject) and destroyed through
// Engine::Destroy, which takes effect at the destroy step of the frame. Game code refers to
// objects through Handle<SceneObject> or plain references that do not outlive the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class Engine;
class SceneObject;

// Position, z-rotation and scale relative to the parent. Rotation is kept as Euler degrees in a
// 3-vector (only z turns a 2D object). World values compose through the parents.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : _owner(owner) {}

    SceneObject& Object() const { return _owner; }

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) { _localPosition = p; }
    Vector3 LocalEulerAngles() const { return _localEuler; }
    void SetLocalEulerAngles(Vector3 e) { _localEuler = e; }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) { _localScale = s; }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    // Sum of the z-rotations of this transform and its parents, in degrees.
    float WorldRotationZ() const;
    // Product of the scales of this transform and its parents.
    Vector3 LossyScale() const;

    // Maps a point from this transform's local space to world space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const;

  private:
    SceneObject& _owner;
    Vector3 _localPosition;
    Vector3 _localEuler;
    Vector3 _localScale{1, 1, 1};
};

class SceneObject {
  public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& GetEngine() const { return _engine; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const LifeRef& Life() const { return _life; }
    // True from Engine::Destroy until the object is gone at the destroy step.
    bool IsBeingDestroyed() const { return _destroyQueued; }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    // The object's own flag, and whether it and all its parents are active.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    // Switches the object on or off. Components of the object and of its active descendants get
    // their created (first activation only), enabled or disabled callbacks at once; switching
    // off also stops their routines and timed calls.
    void SetActive(bool active);

    SceneObject* Parent() const { return _parent; }
    const std::vector<SceneObject*>& Children() const { return _children; }
    // Re-parents the object (nullptr: to the root). With keepWorld the world position is kept.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    // The first descendant (depth first) with this name, or nullptr.
    SceneObject* Find(std::string_view name);

    // Adds a component constructed from `args`. On an object that is active in the hierarchy
    // its created and enabled callbacks run at once; otherwise at the object's first activation.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    // The first live component of type T (or derived from it), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && c->Life().Alive()) return t;
        return nullptr;
    }
    // The first such component on this object or its descendants, active or not.
    template <class T>
    T* GetComponentInChildren() {
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* child : _children)
            if (T* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  private:
    friend class Engine;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);
    void PropagateActivation(bool active);
    void DetachFromParent();

    Engine& _engine;
    std::string _name;
    LifeRef _life = LifeRef::Make();
    Transform _transform{*this};
    bool _activeSelf = true;
    bool _destroyQueued = false;
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine
