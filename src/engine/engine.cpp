/*
 * Runs the scene one frame at a time and owns its objects, while _components lists their
 * components by raw pointer in registration order. Frame fixes the order of the steps: time,
 * posted work, input, starts, updates, timed calls, routines, tweens, destruction, rendering.
 * Destroy only queues; DestroyPending later runs the callbacks, marks things dead through their
 * life flags and then frees them. Loops that call into components therefore check for null and
 * dead entries first.
 */
#include "engine/engine.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "engine/memory_prefs_backend.h"
#include "engine/prefs_store.h"

namespace engine {
namespace {

// The looks stream's number for DeriveSeed.
constexpr std::uint64_t kLooksStream = 1;

}  // namespace

// Both random streams derive from config.seed but are separate generators, so draws for looks do
// not shift the sequence the rules see.
Engine::Engine(EngineConfig config, std::unique_ptr<MainThreadQueue> mainThread)
    : _rulesRandom(config.seed),
      _looksRandom(DeriveSeed(config.seed, kLooksStream)),
      _routines(_clock),
      _tweens(_clock),
      _screenWidth(config.screenWidth),
      _screenHeight(config.screenHeight) {
    if (!config.prefs) config.prefs = MakeMemoryPrefsBackend(std::make_shared<MemoryPrefsDisk>());
    _prefs = std::make_unique<PrefsStore>(std::move(config.prefs));
    _mainThread = mainThread ? std::move(mainThread) : std::make_unique<MainThreadQueue>();
    _ui.SetCovers(&_covers);
}

Engine::~Engine() {
    // Posted work may name objects of this scene; none of it may run from here on.
    _mainThread->Close();
    // Objects go without their destroy callbacks, as when a process ends; what matters is
    // that nothing dangles while they are freed. Registrations and bindings see the engine as
    // gone from here on and leave its registry alone.
    _life.Kill();
    for (auto& object : _objects) object->_life.Kill();
    for (Component* c : _components)
        if (c != nullptr) c->_life.Kill();
    // The raw pointers go before the objects that own the components.
    _components.clear();
    _objects.clear();
}

void Engine::SetScreenSize(int width, int height) {
    // At least one pixel each way, since Camera divides by the height: a 0 x 0 window is stored as
    // 1 x 1.
    _screenWidth = std::max(1, width);
    _screenHeight = std::max(1, height);
}

// The engine owns the object; the parent's child list holds a plain pointer. The reference stays
// valid as _objects grows because the object itself lives on the heap.
SceneObject& Engine::CreateObject(std::string name, SceneObject* parent, bool active) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& object = *owned;
    object._activeSelf = active;
    _objects.push_back(std::move(owned));
    if (parent != nullptr) {
        object._parent = parent;
        parent->_children.push_back(&object);
    }
    return object;
}

// Returns the earliest created match. An object queued for destruction is skipped at once, though
// a child of a queued parent is still found until the destroy step.
SceneObject* Engine::FindObject(std::string_view name) const {
    for (const auto& o : _objects)
        if (o->Name() == name && o->Life().Alive() && !o->_destroyQueued) return o.get();
    return nullptr;
}

void Engine::Destroy(SceneObject& object) {
    if (object._destroyQueued) return;
    object._destroyQueued = true;
    _destroyObjects.push_back(&object);
}

void Engine::Destroy(Component& component) {
    // Components carry no queued flag as objects do, so the list itself is searched for
    // duplicates.
    if (std::find(_destroyComponents.begin(), _destroyComponents.end(), &component) ==
        _destroyComponents.end())
        _destroyComponents.push_back(&component);
}

void Engine::Register(Component& component) {
    _components.push_back(&component);
}

void Engine::ComponentDeactivated(Component& component) {
    _calls.CancelAll(component);
    _routines.StopAll(component);
}

void Engine::Frame(float realSeconds) {
    // 1. time
    if (_covers.Any())
        _clock.AdvanceHeld(realSeconds);
    else
        _clock.Advance(realSeconds);
    // 2. main-thread queue
    _mainThread->Drain();
    // 3. input
    if (_covers.Outside()) {
        _input.BeginWithheldFrame();
        _ui.WithholdPointer();
    } else {
        _input.BeginFrame();
        _ui.PointerStep(_input);
    }
    // 4. first frame
    RunStarts();
    // 5. update
    RunUpdates();
    // 6. timed calls
    _calls.RunDue(_clock.TimePrecise(), _clock.FrameCount());
    // 7. routines
    _routines.ResumeDue();
    // 8. tweens
    _tweens.Step();
    // 9. end of frame
    _routines.ResumeEndOfFrame();
    // 10. destroy
    DestroyPending();
    // 11. render
    if (_renderHook) _renderHook(*this);
}

// The count is taken before the loop, so a component registered by an OnStart waits until the next
// frame for its own. Indexing, unlike an iterator, survives the vector growing during a callback.
void Engine::RunStarts() {
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c == nullptr || c->_started || !c->Life().Alive() || !c->IsActiveAndEnabled()) continue;
        // Set before the call, so OnStart cannot run twice for one component.
        c->_started = true;
        c->OnStart();
    }
}

void Engine::RunUpdates() {
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c == nullptr || !c->_started || !c->Life().Alive() || !c->IsActiveAndEnabled())
            continue;
        c->OnUpdate();
    }
}

void Engine::DestroyComponentNow(Component& c) {
    // A component can be queued itself and also belong to a queued object; the second visit stops
    // here.
    if (!c.Life().Alive()) return;
    if (c._enableNotified) {
        c._enableNotified = false;
        c.OnDisable();
    }
    // Comes after OnDisable, so timed calls and routines begun in that callback are dropped too.
    ComponentDeactivated(c);
    if (c._created) c.OnDestroy();
    c._life.Kill();
}

void Engine::DestroyObjectNow(SceneObject& object) {
    if (!object.Life().Alive()) return;
    if (object.ActiveInHierarchy()) {
        // Switched off first, so the disable callbacks run in the usual order.
        object._activeSelf = false;
        object.PropagateActivation(false);
    }
    // Children die before this object's own components, so a parent's OnDestroy runs after those
    // of its whole subtree.
    for (std::size_t i = 0; i < object._children.size(); ++i)
        DestroyObjectNow(*object._children[i]);
    for (auto& c : object._components) DestroyComponentNow(*c);
    object._life.Kill();
}

std::vector<std::string> Engine::PendingWork() const {
    std::vector<std::string> names = _background.Pending();
    // Pending returns sorted names and upper_bound keeps them so: "delivery" lands between
    // "ad-reload" and "download".
    if (_mainThread->Pending() > 0)
        names.insert(std::upper_bound(names.begin(), names.end(), "delivery"), "delivery");
    return names;
}

void Engine::DestroyPending() {
    if (_destroyObjects.empty() && _destroyComponents.empty()) return;
    // Destroy callbacks may queue more; keep going until nothing is left.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        // Each round works on its own copy of the queues, because callbacks may append to the
        // members meanwhile. Nothing is freed until the rounds end, so the queued pointers stay
        // valid.
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (Component* c : components) DestroyComponentNow(*c);
        for (SceneObject* o : objects) DestroyObjectNow(*o);
    }

    // Free what died: components first (their objects still exist), then the objects.
    for (Component*& c : _components)
        if (c != nullptr && !c->Life().Alive()) c = nullptr;
    std::erase(_components, nullptr);
    for (auto& o : _objects) {
        auto& comps = o->_components;
        std::erase_if(comps,
                      [](const std::unique_ptr<Component>& c) { return !c->Life().Alive(); });
    }
    // Every dead object is detached before any is freed, since parent and child point at each
    // other and may both be going.
    for (auto& o : _objects)
        if (!o->Life().Alive()) o->DetachFromParent();
    std::erase_if(_objects,
                  [](const std::unique_ptr<SceneObject>& o) { return !o->Life().Alive(); });
}

void Engine::NotifyPause(bool paused) {
    // The size is read on each pass, so components registered by a callback are notified too.
    // Disabled components are included; only the object must be active.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c != nullptr && c->Life().Alive() && c->_created && c->Object().ActiveInHierarchy())
            c->OnAppPause(paused);
    }
    // Flushed after the callbacks, so preferences they store are written as well.
    if (paused) _prefs->Flush();
}

void Engine::NotifyFocus(bool focused) {
    _focused = focused;
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c != nullptr && c->Life().Alive() && c->_created && c->Object().ActiveInHierarchy())
            c->OnAppFocus(focused);
    }
    if (!focused) _prefs->Flush();
}

// Real seconds until the next timed call or routine wait, infinity if there is none and 0 if one
// is overdue. Tweens and updates are not considered.
double Engine::SecondsUntilDue() const {
    const double inf = std::numeric_limits<double>::infinity();
    const RoutineRunner::NextWaits routines = _routines.NextDue();
    const double gameDue = std::min(routines.game, _calls.NextDue());
    const double scale = _clock.TimeScale();
    // Game time is converted to real time by the scale: due at 12 with the clock at 10 and scale
    // 0.5 gives 4 seconds. At scale 0 game time never gets there, hence infinity. A real wait due
    // in 3 seconds would then win.
    const double untilGame = gameDue == inf || scale <= 0
                                 ? inf
                                 : (gameDue - _clock.TimePrecise()) / static_cast<double>(scale);
    const double untilReal = routines.real - _clock.RealtimePrecise();
    return std::max(0.0, std::min(untilGame, untilReal));
}

void Engine::NotifyQuit() {
    Log::Info("Application quit");
    _prefs->Flush();
}

}  // namespace engine
