// A component class with one instance per engine, reached through Instance(engine): the
// registered instance, else the first active one found in the scene, else a new one made on a
// fresh object. The instance is kept in the engine's registry, so it goes with its engine and a
// second engine in the process has its own. A destroyed instance counts as absent, so the next
// lookup finds or makes another. Classes with a creation step of their own override OnCreate
// without calling the base's and call RegisterInstance() there, or are registered by the lookup.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/scene_object.h"

namespace lumora {

template <class T>
class PersistentSingleton : public engine::Component {
  public:
    static T& Instance(engine::Engine& e) {
        engine::Handle<T>& instance = Slot(e);
        if (!instance) instance = e.FindObjectOfType<T>();
        if (!instance) {
            engine::SceneObject& holder = e.CreateObject(HolderName());
            // Its creation step runs here; for classes that use the base step it registers
            // itself, for the others the assignment below does.
            T& made = holder.AddComponent<T>();
            instance = &made;
        }
        return *instance;
    }
    [[nodiscard]] static bool HasInstance(engine::Engine& e) { return static_cast<bool>(Slot(e)); }

  protected:
    // Registers the first instance; a later one loses its component (its object stays).
    void OnCreate() override {
        if (!RegisterInstance()) GetEngine().Destroy(*this);
    }
    // Makes this its engine's instance unless a live one is there already; true when this is
    // the instance.
    bool RegisterInstance() {
        T* self = static_cast<T*>(this);
        engine::Handle<T>& instance = Slot(GetEngine());
        if (!instance) instance = self;
        return instance.Get() == self;
    }

  private:
    struct InstanceSlot {
        engine::Handle<T> instance;
    };
    static engine::Handle<T>& Slot(engine::Engine& e) {
        return e.State().Get<InstanceSlot>().instance;
    }
    static const char* HolderName() {
        if constexpr (requires { T::kSingletonName; })
            return T::kSingletonName;
        else
            return "Singleton";
    }
};

}  // namespace lumora
