/*
 * Connects a component to its scene object and engine, and keeps OnEnable and OnDisable paired.
 * Timed calls and routines are held by the engine with this component as their owner. The calls
 * that reach the engine go through _object unchecked, so the component must be attached first.
 */
#include "engine/component.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

Transform& Component::GetTransform() const {
    return _object->GetTransform();
}

Engine& Component::GetEngine() const {
    return _object->GetEngine();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _created && _object != nullptr && _object->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_created || !_object->ActiveInHierarchy()) return;
    // The flag changes before the callback, so a SetEnabled made inside OnEnable still finds the
    // right state and runs OnDisable.
    if (enabled && !_enableNotified) {
        _enableNotified = true;
        OnEnable();
    } else if (!enabled && _enableNotified) {
        _enableNotified = false;
        OnDisable();
    }
}

void Component::ScheduleCall(const MethodKey& key, float delay, float rate) {
    Engine& e = GetEngine();
    if (!_object->ActiveInHierarchy())
        return;  // as with routines: a switched-off object runs nothing
    // The due time is absolute game time: a delay of 0.5 at time 10 gives 10.5.
    e.Calls().Schedule(*this, key, e.Time().TimePrecise() + delay, rate, e.Time().FrameCount());
}

void Component::CancelCalls(const MethodKey& key) {
    GetEngine().Calls().Cancel(*this, key);
}

void Component::CancelInvoke() {
    GetEngine().Calls().CancelAll(*this);
}

bool Component::HasCall(const MethodKey& key) const {
    return GetEngine().Calls().Has(*this, key);
}

RoutineId Component::StartCoroutine(Routine routine) {
    // On refusal the routine, taken by value, is simply dropped.
    if (!_object->ActiveInHierarchy() || !_life.Alive()) return 0;
    return GetEngine().Routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    GetEngine().Routines().Stop(id);
}

void Component::StopAllCoroutines() {
    GetEngine().Routines().StopAll(*this);
}

}  // namespace engine
