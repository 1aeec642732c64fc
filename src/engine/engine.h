// The engine: owns the scene, the clock, input, timed calls, routines, tweens, the preference
// store, resources, randomness and a registry of per-engine game state (pools, singletons,
// registrations), and runs one frame at a time in a fixed order. Nothing in it is reached
// through a process-wide "current" engine: two engines in one process share nothing but the
// log, and can be destroyed in either order.
//
// Frame order (Engine::Frame), the one place it is defined:
//   1. time        the clock advances by the frame's real seconds (game time scaled); while a
//                  screen cover is up (Covers(), asked here once a frame) only real time
//                  advances, so play holds still: no game time for updates, timed calls,
//                  game-time waits or tweens, while real-time waits and tweens run on
//   2. main-thread queue
//                  work posted to MainThread() before this step, in post order (results of
//                  services and worker threads); work posted while it runs waits a frame
//   3. input       queued pointer events become this frame's state; the UI finds whether the
//                  pointer is over an element and delivers button clicks. Under a cover from
//                  outside the scene the queued events are dropped and a press under way ends
//                  without a click
//   4. first frame OnStart of every component enabled on an active object and not yet started
//   5. update      OnUpdate of every started, enabled component on an active object, in the
//                  order the components were created
//   6. timed calls due Invoke/InvokeRepeating calls, earliest first
//   7. routines    routines whose wait (game or real seconds, next frame, condition) is over
//   8. tweens      every running tween made before this frame advances; completions fire
//                  here
//   9. end of frame routines waiting for the end of the frame
//  10. destroy     objects and components passed to Destroy during the frame go: OnDisable,
//                  OnDestroy, then their handles read as empty
//  11. render      the render hook, when one is set; the front-ends draw after Frame returns
//                  and use it for nothing (it lets a test see the end of a frame)
//
// Switching objects on or off applies at once, wherever it happens; destruction waits for
// step 10; a component created during a frame gets OnStart at step 4 of the next frame.
// Timed calls, routine waits and tweens made during a frame count from the clock of that
// frame and first run, resume or advance in the next one.
// App notices (pause, focus, quit) are delivered between frames; after a pause, a focus loss
// or a quit the engine flushes the preference store itself, so what the game saved there is
// on disk before the app can be killed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/background_work.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/main_thread_queue.h"
#include "engine/physics2d.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/routine_runner.h"
#include "engine/scene_object.h"
#include "engine/screen_covers.h"
#include "engine/timed_calls.h"
#include "engine/tween.h"
#include "engine/ui_system.h"

namespace engine {

class Camera;

struct EngineConfig {
    int screenWidth = 1080;
    int screenHeight = 1920;
    // Seeds both random streams: the rules stream with it, the looks stream with a seed
    // derived from it.
    std::uint64_t seed = 0;
    // Where preferences live; an in-memory store when empty.
    std::unique_ptr<PrefsBackend> prefs;
};

class Engine {
  public:
    // `mainThread` is a queue made before the engine, so that services built first can be given
    // its poster; the engine makes its own when it is null, and owns it either way.
    explicit Engine(EngineConfig config = {},
                    std::unique_ptr<MainThreadQueue> mainThread = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Reads as dead once the engine is gone: a registration or binding that may outlive its
    // engine keeps a copy and checks it before it touches the engine.
    const LifeRef& Life() const { return _life; }

    // Creates an object under `parent` (the scene root when null), switched on or off.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr, bool active = true);
    // Queues the object (with its descendants) or the component for the destroy step.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);

    // The first live component of type T on an object that is active in the hierarchy.
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : _components)
            if (c != nullptr && c->Life().Alive() && c->Object().ActiveInHierarchy())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // The first live root-level or nested object with this name, active or not.
    SceneObject* FindObject(std::string_view name) const;

    // Runs one frame lasting `realSeconds` (see the frame order above).
    void Frame(float realSeconds);

    // App notices from the platform, delivered between frames.
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    // Whether the app has the player's eyes: true from the start, then as the last focus notice
    // said (a desktop window that lost focus, a browser tab hidden).
    bool Focused() const { return _focused; }
    void NotifyQuit();

    // Real seconds from now until the next change the engine has scheduled: a timed call or a
    // routine waiting for seconds; infinity when nothing is. Tweens and components that change
    // things in their own update say nothing here (an endless tween may show nothing new for
    // seconds at a time); a front-end that rests while the picture is still still steps the
    // scene now and then for them (FramePacer).
    double SecondsUntilDue() const;

    // Runs at the render step of every frame (see the frame order above).
    void SetRenderHook(std::function<void(Engine&)> hook) { _renderHook = std::move(hook); }

    Clock& Time() { return _clock; }
    const Clock& Time() const { return _clock; }
    Input& GetInput() { return _input; }
    // Draws that change the game (dealing, shuffles, gift choice) come from the rules stream;
    // draws that only change how it looks (lightning jitter, flights, particles, flashes, bird
    // calls) come from the looks stream, so the same seed and taps give the same boards at any
    // frame rate.
    Random& RulesRandom() { return _rulesRandom; }
    Random& LooksRandom() { return _looksRandom; }
    // Game state kept per engine (pools, singletons, registrations), destroyed with it.
    Registry& State() { return _registry; }
    PrefsStore& Prefs() { return *_prefs; }
    Resources& GetResources() { return _resources; }
    TimedCalls& Calls() { return _calls; }
    RoutineRunner& Routines() { return _routines; }
    TweenManager& Tweens() { return _tweens; }
    Physics2D& Physics() { return _physics; }
    // Drained at step 2 of every frame; closed first when the engine ends, so nothing posted
    // runs after it.
    MainThreadQueue& MainThread() { return *_mainThread; }
    // Work started outside the frames that the game still waits on (background_work.h).
    BackgroundWork& Background() { return _background; }
    const BackgroundWork& Background() const { return _background; }
    // The kinds of background work pending now, in name order: those of Background(), and
    // "delivery" while results posted to the main thread wait for the next frame.
    [[nodiscard]] std::vector<std::string> PendingWork() const;
    AudioSystem& Audio() { return _audio; }
    // The main camera enabled last and still enabled, or nullptr.
    Camera* MainCamera() const { return _mainCameras.empty() ? nullptr : _mainCameras.back(); }
    UiSystem& Ui() { return _ui; }
    // What covers the screen and holds play (see the frame order above).
    ScreenCovers& Covers() { return _covers; }
    const ScreenCovers& Covers() const { return _covers; }

    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }
    void SetScreenSize(int width, int height);

    // Objects alive now (for tests and diagnostics).
    std::size_t ObjectCount() const { return _objects.size(); }
    // Every component in creation order, for walks such as the world draw list; an entry may
    // be null or dead between a destroy and the end of that frame's destroy step.
    const std::vector<Component*>& Components() const { return _components; }

  private:
    friend class SceneObject;
    friend class Component;
    friend class Camera;

    void Register(Component& component);
    void ComponentDeactivated(Component& component);
    void DestroyPending();
    void DestroyObjectNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void RunStarts();
    void RunUpdates();

    // Declared first, so it goes last: values in it are still there while objects are freed.
    Registry _registry;
    LifeRef _life = LifeRef::Make();
    Clock _clock;
    Input _input;
    Random _rulesRandom;
    Random _looksRandom;
    Resources _resources;
    TimedCalls _calls;
    RoutineRunner _routines;
    TweenManager _tweens;
    BackgroundWork _background;
    Physics2D _physics;
    AudioSystem _audio;
    std::vector<Camera*> _mainCameras;  // enabled main cameras, in the order they were enabled
    ScreenCovers _covers;
    UiSystem _ui;
    std::unique_ptr<PrefsStore> _prefs;
    std::unique_ptr<MainThreadQueue> _mainThread;
    int _screenWidth;
    int _screenHeight;
    bool _focused = true;

    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<Component*> _components;  // creation order; null once destroyed
    std::vector<SceneObject*> _destroyObjects;
    std::vector<Component*> _destroyComponents;
    std::function<void(Engine&)> _renderHook;
};

}  // namespace engine
