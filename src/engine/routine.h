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
// Waits and the frame step at which the routine resumes (see engine.h for the frame order):
//   WaitForSeconds(s)          routines step, first frame after at least s game seconds
//   WaitForSecondsRealtime(s)  routines step, first frame after at least s real seconds
//   NextFrame()                routines step of the next frame
//   WaitUntil(pred)            routines step of the first later frame where pred() is true
//   WaitForEndOfFrame()        end-of-frame step of the current frame
//   co_await routine           when that routine ends
// The frame loop resumes every routine itself: there is no symmetric transfer between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/coro.h"

namespace engine {

using RoutineId = std::uint64_t;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, EndOfFrame, Routine };

class Routine {
  public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct Wait {
        WaitKind kind = WaitKind::None;
        double until = 0;           // GameSeconds / RealSeconds: the time to reach
        std::uint64_t frame = 0;    // frame in which the wait began
        std::uint64_t endPass = 0;  // EndOfFrame: end-of-frame pass in which it began
        std::function<bool()> predicate;
        Handle inner;  // Routine: the awaited routine, handed to the runner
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

namespace detail {
// Reads the current frame and times of the running engine when a wait begins.
std::uint64_t CurrentFrame();
std::uint64_t CurrentEndPass();
double CurrentGameTime();
double CurrentRealTime();
}  // namespace detail

struct WaitAwaitable {
    Routine::Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

WaitAwaitable WaitForSeconds(float seconds);
WaitAwaitable WaitForSecondsRealtime(float seconds);
WaitAwaitable NextFrame();
WaitAwaitable WaitForEndOfFrame();
WaitAwaitable WaitUntil(std::function<bool()> predicate);

}  // namespace engine
