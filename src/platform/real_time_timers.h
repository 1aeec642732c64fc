// Work that waits for seconds of a real-time clock and then runs on the main thread, for the
// services that keep their own time (the test ads' load latency, a video's countdown). While
// anything waits, one poll rides the main-thread queue and looks at the clock at each drain,
// once a frame in a game; nothing waits on a thread.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/main_thread_queue.h"

namespace platform {

// Seconds of real time since some start; the engine's real-time clock in a game.
using RealClock = std::function<double()>;

class RealTimeTimers {
  public:
    // Without a clock every wait ends at the next drain.
    RealTimeTimers(engine::MainThreadPoster post, RealClock now);
    // Pending work is dropped unrun.
    ~RealTimeTimers();
    RealTimeTimers(const RealTimeTimers&) = delete;
    RealTimeTimers& operator=(const RealTimeTimers&) = delete;

    // Runs `work` at the first drain once `seconds` have passed (0 or less: the next drain),
    // never inside this call. Work due at the same drain runs in the order of its due times.
    void After(double seconds, std::function<void()> work);
    // Drops every pending piece of work.
    void Clear();
    double Now() const { return _now ? _now() : 0.0; }
    std::size_t Pending() const;

  private:
    struct Shared;
    RealClock _now;
    std::shared_ptr<Shared> _shared;
};

}  // namespace platform
