// A pool of reusable scene objects of one kind: tiles, flying pictures, break effects and
// lightning segments are handed out and taken back instead of being cloned and destroyed on
// every match. T is the deriving component class itself (`class Item : public GamePool<Item>`);
// each T has its own two lists. Instances are never destroyed by the pool.
//
// An instance is idle (switched off, in PooledObjects) or in use (switched on, in
// SpawnedObjects). Spawn takes the oldest idle instance or clones the template; Recycle puts an
// instance back. Recycling an instance that is already idle does nothing, so one that is
// recycled by RecycleAll and then again by its own finishing animation is never handed out
// twice.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/scene_object.h"
#include "engine/statics.h"
#include "engine/template.h"

namespace lumora {

template <class T>
class GamePool : public engine::Component {
  public:
    using List = std::vector<engine::Handle<T>>;

    // Idle instances: switched off, ready for reuse; taken from the front, added at the back.
    static List& PooledObjects() {
        (void)&_registrar;
        static List list;
        return list;
    }
    // Instances handed out and not yet recycled, in the order they were handed out.
    static List& SpawnedObjects() {
        (void)&_registrar;
        static List list;
        return list;
    }

    // Hands out an instance made from `tmpl`; a fresh clone keeps the template's placement and
    // has no parent.
    static T& Spawn(const engine::Template<T>& tmpl) { return SpawnImpl(tmpl, nullptr, nullptr); }
    // As above; a fresh clone is attached to `parrent` keeping its world position. A reused
    // instance keeps the parent it already has.
    static T& Spawn(const engine::Template<T>& tmpl, engine::Transform& parrent) {
        return SpawnImpl(tmpl, &parrent, nullptr);
    }
    // As above, and the instance's world position is set to `position`: before activation for
    // a reused instance (its enable handler sees the new position), after it for a fresh clone.
    static T& Spawn(const engine::Template<T>& tmpl, engine::Vector3 position) {
        return SpawnImpl(tmpl, nullptr, &position);
    }

    // Returns this instance to its pool. Its parent, pose and any running tweens stay as they
    // are; the next user re-initialises what it needs.
    void Recycle() {
        List& pooled = PooledObjects();
        T* self = static_cast<T*>(this);
        if (std::find(pooled.begin(), pooled.end(), self) != pooled.end()) return;
        Object().SetActive(false);
        List& spawned = SpawnedObjects();
        auto it = std::find(spawned.begin(), spawned.end(), self);
        if (it != spawned.end()) spawned.erase(it);
        pooled.push_back(self);
    }

    // Returns every handed-out instance, in the order they were handed out.
    static void RecycleAll() {
        List& spawned = SpawnedObjects();
        while (!spawned.empty()) {
            engine::Handle<T> first = spawned.front();
            if (!first) {
                spawned.erase(spawned.begin());
                continue;
            }
            first->Recycle();
        }
    }

  private:
    static T& SpawnImpl(const engine::Template<T>& tmpl, engine::Transform* parrent,
                        const engine::Vector3* position) {
        List& pooled = PooledObjects();
        List& spawned = SpawnedObjects();
        // Instances whose objects were destroyed behind the pool's back are dropped.
        std::erase_if(pooled, [](const engine::Handle<T>& h) { return !h; });
        if (!pooled.empty()) {
            T& reused = *pooled.front();
            if (position != nullptr) reused.GetTransform().SetPosition(*position);
            spawned.push_back(&reused);
            reused.Object().SetActive(true);
            pooled.erase(std::find(pooled.begin(), pooled.end(), &reused));
            return reused;
        }
        T& fresh = tmpl.Instantiate(engine::Engine::Current());
        fresh.Object().SetActive(true);
        spawned.push_back(&fresh);
        if (parrent != nullptr) fresh.Object().SetParent(&parrent->Object(), true);
        if (position != nullptr) fresh.GetTransform().SetPosition(*position);
        return fresh;
    }

    static void ResetStatics() {
        PooledObjects().clear();
        SpawnedObjects().clear();
    }
    inline static engine::Statics::Registrar _registrar{&ResetStatics};
};

}  // namespace lumora
