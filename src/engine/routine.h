// Step-wise routines: C++20 coroutines that script a sequence over several frames.
//
//     Routine Foo::IEFlash() {
//         Flash();
//         co_await WaitForSeconds(0.3f);   // game seconds (scaled)
//         Unflash();
//     }
//     StartCoroutine(IEFlash());
//
// A routine runs at once, when started, up to its first wait. It belongs to the component that
// started it and is stopped (its frame destroyed, without running further) when that
// component's object is switched off or destroyed. Awaiting another routine starts it at once
// and resumes the caller in the same step as the inner routine ends.
//
// Waits and the frame step at which the routine resumes (see engine.h for the frame order). A
// wait holds only what was asked (a duration, a predicate, a result cell); the runner of the
// engine the routine belongs to turns it into a deadline on that engine's clock when the
// routine suspends, so a wait measures from the moment the routine reaches it:
//   WaitForSeconds(s)          routines step, first frame after at least s game seconds
//   WaitForSecondsRealtime(s)  routines step, first frame after at least s real seconds
//   NextFrame()                routines step of the next frame
//   WaitUntil(pred)            routines step of the first later frame where pred() is true
//   WaitForEndOfFrame()        end-of-frame step of the current frame
//   co_await pending           (engine/pending.h) at once when its result is already there,
//                              else routines step of the first later frame that has it
//   co_await routine           when that routine ends
// The frame loop resumes every routine itself: there is no symmetric transfer between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/coro.h"

namespace engine {

using RoutineId = std::uint64_t;

enum class WaitKind {
    None,
    NextFrame,
    GameSeconds,
    RealSeconds,
    Until,
    EndOfFrame,
    Pending,
    Routine
};

namespace detail {
// What a routine waiting on a result cell reads: whether the result is there.
struct PendingFlag {
    bool done = false;
};
}  // namespace detail

class Routine {
  public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct Wait {
        // What the routine asked for.
        WaitKind kind = WaitKind::None;
        double seconds = 0;  // GameSeconds / RealSeconds: how long
        std::function<bool()> predicate;
        std::shared_ptr<const detail::PendingFlag> pending;
        Handle inner;  // Routine: the awaited routine, handed to the runner

        // Set by the runner when the routine suspends, from its engine's clock.
        double until = 0;           // GameSeconds / RealSeconds: the time to reach
        std::uint64_t frame = 0;    // frame in which the wait began
        std::uint64_t endPass = 0;  // EndOfFrame: end-of-frame pass in which it began
    };

    struct promise_type {
        Wait wait;

        // Routine frames come from a recycling pool, so a game that keeps starting the same
        // routines (a flash sweep every 15 s, a slide after every match) stops allocating once
        // it has run each of them.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // Gives up ownership of the coroutine frame (to the runner).
    Handle Release() { return std::exchange(_handle, {}); }

    // `co_await otherRoutine` inside a routine.
    struct Awaiter {
        Handle inner;
        bool await_ready() const noexcept { return !inner; }
        void await_suspend(Handle outer) noexcept {
            outer.promise().wait = {};
            outer.promise().wait.kind = WaitKind::Routine;
            outer.promise().wait.inner = inner;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{Release()}; }

  private:
    explicit Routine(Handle h) : _handle(h) {}
    void Destroy() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

struct WaitAwaitable {
    Routine::Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// A wait does nothing until awaited: `WaitForSeconds(1);` on its own line is a bug.
[[nodiscard]] WaitAwaitable WaitForSeconds(float seconds);
[[nodiscard]] WaitAwaitable WaitForSecondsRealtime(float seconds);
[[nodiscard]] WaitAwaitable NextFrame();
[[nodiscard]] WaitAwaitable WaitForEndOfFrame();
[[nodiscard]] WaitAwaitable WaitUntil(std::function<bool()> predicate);

}  // namespace engine
