// The component base: behaviour attached to a scene object.
//
// Lifecycle (every callback does nothing by default):
//
//   callback            when it runs                                         how often
//   OnCreate            when the component first finds its object active     once
//                       (at AddComponent on an active object, else at the
//                       object's first activation)
//   OnEnable            after OnCreate, and whenever the component becomes   each time
//                       enabled on an active object, or its object becomes
//                       active in the hierarchy
//   OnStart             at the first-frame step of the first frame in which   once
//                       it is enabled on an active object, before its first
//                       OnUpdate
//   OnUpdate            at the update step of every frame while it is         per frame
//                       enabled, started and its object active
//   OnDisable           when it stops being enabled-and-active (component     each time
//                       disabled, object switched off, object destroyed)
//   OnDestroy           at the destroy step, after OnDisable                  once
//   OnAppPause(bool)    the app was paused (true) or resumed (false)          per notice
//   OnAppFocus(bool)    the app gained (true) or lost (false) focus           per notice
//
// A component may create, switch off or destroy objects from any callback: activation changes
// apply at once, destruction waits for the destroy step of the frame.
//
// Timed calls (Invoke) and routines (StartCoroutine) belong to the component that started them
// and stop when its object is switched off or destroyed; disabling only the component stops
// its OnUpdate, not its timed calls or routines.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {

class Engine;
class SceneObject;
class Transform;

// A member function of a component, used as the identity of a timed call: the same method
// named twice cancels or tests the same calls. Built by MethodOf(&Class::Method).
struct MethodKey {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    void (*thunk)(class Component&, const MethodKey&) = nullptr;

    bool operator==(const MethodKey& o) const {
        return std::memcmp(bytes, o.bytes, sizeof bytes) == 0 && thunk == o.thunk;
    }
    void Call(Component& target) const { thunk(target, *this); }
};

template <class T>
MethodKey MethodOf(void (T::*method)()) {
    static_assert(sizeof(method) <= sizeof(MethodKey::bytes), "member pointer too large");
    MethodKey key;
    std::memcpy(key.bytes, &method, sizeof(method));
    key.thunk = [](Component& target, const MethodKey& k) {
        void (T::*m)();
        std::memcpy(&m, k.bytes, sizeof(m));
        (static_cast<T&>(target).*m)();
    };
    return key;
}

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *_object; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    const LifeRef& Life() const { return _life; }

    // Enables or disables the component's per-frame handling (OnUpdate) and runs
    // OnEnable/OnDisable when that changes whether it is enabled on an active object.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, created, and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Calls `method` once after `delay` seconds of game time.
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        static_assert(std::is_base_of_v<Component, T>, "Invoke needs a component method");
        ScheduleCall(MethodOf(method), delay, -1.0f);
    }
    // Calls `method` after `delay` seconds and then every `rate` seconds.
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delay, float rate) {
        static_assert(std::is_base_of_v<Component, T>, "InvokeRepeating needs a component method");
        ScheduleCall(MethodOf(method), delay, rate);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelCalls(MethodOf(method));
    }
    void CancelInvoke();
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return HasCall(MethodOf(method));
    }

    // Starts a routine owned by this component. It runs at once up to its first wait; the
    // returned id can stop it. Starting on a switched-off object does nothing and returns 0.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

  protected:
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppFocus(bool /*focused*/) {}

  private:
    friend class SceneObject;
    friend class Engine;

    void ScheduleCall(const MethodKey& key, float delay, float rate);
    void CancelCalls(const MethodKey& key);
    bool HasCall(const MethodKey& key) const;

    SceneObject* _object = nullptr;
    LifeRef _life = LifeRef::Make();
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    // Whether OnEnable ran without a matching OnDisable yet.
    bool _enableNotified = false;
};

}  // namespace engine
