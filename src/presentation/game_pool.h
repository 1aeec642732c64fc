// A pool of reusable scene objects of one kind: tiles, flying pictures, break effects and
// lightning segments are handed out and taken back instead of being cloned and destroyed on
// every match. T is the deriving component class itself (`class Item : public GamePool<Item>`);
// each T has its own two lists in each engine, kept in the engine's registry and gone with it,
// so the static accessors take the engine whose lists they mean. Instances are never destroyed
// by the pool.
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
#include "engine/template.h"

namespace lumora {

template <class T>
class GamePool : public engine::Component {
  public:
    using List = std::vector<engine::Handle<T>>;

    // Idle instances of `engine`: switched off, ready for reuse; taken from the front, added at
    // the back.
    static List& PooledObjects(engine::Engine& engine) { return Lists(engine).pooled; }
    // Instances of `engine` handed out and not yet recycled, in the order they were handed out.
    static List& SpawnedObjects(engine::Engine& engine) { return Lists(engine).spawned; }

    // Hands out an instance made from `tmpl` in `engine`; a fresh clone keeps the template's
    // placement and has no parent.
    static T& Spawn(engine::Engine& engine, const engine::Template<T>& tmpl) {
        return SpawnImpl(engine, tmpl, nullptr, nullptr);
    }
    // As above; a fresh clone is attached to `parrent` keeping its world position. A reused
    // instance keeps the parent it already has.
    static T& Spawn(engine::Engine& engine, const engine::Template<T>& tmpl,
                    engine::Transform& parrent) {
        return SpawnImpl(engine, tmpl, &parrent, nullptr);
    }
    // As above, and the instance's world position is set to `position`: before activation for
    // a reused instance (its enable handler sees the new position), after it for a fresh clone.
    static T& Spawn(engine::Engine& engine, const engine::Template<T>& tmpl,
                    engine::Vector3 position) {
        return SpawnImpl(engine, tmpl, nullptr, &position);
    }

    // Returns this instance to its pool. Its parent, pose and any running tweens stay as they
    // are; the next user re-initialises what it needs.
    void Recycle() {
        PoolLists& lists = Lists(GetEngine());
        List& pooled = lists.pooled;
        T* self = static_cast<T*>(this);
        if (std::find(pooled.begin(), pooled.end(), self) != pooled.end()) return;
        Object().SetActive(false);
        List& spawned = lists.spawned;
        auto it = std::find(spawned.begin(), spawned.end(), self);
        if (it != spawned.end()) spawned.erase(it);
        pooled.push_back(self);
    }

    // Returns every handed-out instance, in the order they were handed out.
    static void RecycleAll(engine::Engine& engine) {
        List& spawned = SpawnedObjects(engine);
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
    struct PoolLists {
        List pooled;
        List spawned;
    };
    static PoolLists& Lists(engine::Engine& engine) { return engine.State().Get<PoolLists>(); }

    static T& SpawnImpl(engine::Engine& engine, const engine::Template<T>& tmpl,
                        engine::Transform* parrent, const engine::Vector3* position) {
        PoolLists& lists = Lists(engine);
        List& pooled = lists.pooled;
        List& spawned = lists.spawned;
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
        T& fresh = tmpl.Instantiate(engine);
        fresh.Object().SetActive(true);
        spawned.push_back(&fresh);
        if (parrent != nullptr) fresh.Object().SetParent(&parrent->Object(), true);
        if (position != nullptr) fresh.GetTransform().SetPosition(*position);
        return fresh;
    }
};

}  // namespace lumora
