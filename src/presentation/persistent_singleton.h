// A component class with one process-wide instance, reached through Instance() from anywhere:
// the registered instance, else the first active one found in the scene, else a new one made on
// a fresh object. A destroyed instance counts as absent, so the next lookup finds or makes
// another. Classes with a creation step of their own override OnCreate without calling the
// base's; they are then registered only by the lookup.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/scene_object.h"
#include "engine/statics.h"

namespace lumora {

template <class T>
class PersistentSingleton : public engine::Component {
  public:
    static T& Instance() {
        (void)&_registrar;
        engine::Engine& e = engine::Engine::Current();
        if (!_instance) _instance = e.FindObjectOfType<T>();
        if (!_instance) {
            engine::SceneObject& holder = e.CreateObject(HolderName());
            // Its creation step runs here; for classes that use the base step it registers
            // itself, for the others the assignment below does.
            T& made = holder.AddComponent<T>();
            _instance = &made;
        }
        return *_instance;
    }
    static bool HasInstance() { return static_cast<bool>(_instance); }

  protected:
    // Registers the first instance; a later one loses its component (its object stays).
    void OnCreate() override {
        T* self = static_cast<T*>(this);
        if (!_instance) {
            _instance = self;
        } else if (_instance.Get() != self) {
            GetEngine().Destroy(*this);
        }
    }

    inline static engine::Handle<T> _instance;

  private:
    static const char* HolderName() {
        if constexpr (requires { T::kSingletonName; })
            return T::kSingletonName;
        else
            return "Singleton";
    }
    static void ResetStatics() { _instance.Reset(); }
    inline static engine::Statics::Registrar _registrar{&ResetStatics};
};

}  // namespace lumora
