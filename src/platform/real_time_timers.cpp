/*
 * Keeps delayed work in a map sorted by due time and runs it from a poll that posts itself again
 * while work remains. Work without a delay skips the map and goes straight to the queue. Queued
 * entries hold weak pointers to the shared block, so dropping or closing that block is what
 * cancels them.
 */
#include "platform/real_time_timers.h"

#include <utility>

namespace platform {

// Held by the queued poll too, so a poll that runs after the timers went finds them closed.
struct RealTimeTimers::Shared {
    engine::MainThreadPoster post;
    RealClock now;
    bool open = true;
    // Keeps at most one poll queued for this block, however many pieces of work wait.
    bool pollPosted = false;
    std::multimap<double, std::function<void()>> waiting;
    std::size_t immediate = 0;  // posted straight to the queue, not yet run

    static void SchedulePoll(const std::shared_ptr<Shared>& self) {
        if (self->pollPosted) return;
        // The flag takes the result of Post, so a false result leaves the next call free to try
        // again.
        self->pollPosted = self->post.Post([weak = std::weak_ptr<Shared>(self)] {
            if (auto s = weak.lock()) Poll(s);
        });
    }

    static void Poll(const std::shared_ptr<Shared>& self) {
        // Cleared before any work runs, so work that calls After can queue the next poll itself.
        self->pollPosted = false;
        if (!self->open) return;
        // The time is read once per poll. At 5.0, work due at 4.8 and 5.0 runs and work due at 5.1
        // stays.
        const double t = self->now();
        while (self->open && !self->waiting.empty() && self->waiting.begin()->first <= t) {
            // Taken out of the map before it runs, because the work may call After or Clear and
            // change the map. It may also close the block, hence the test of `open` on each pass.
            std::function<void()> work = std::move(self->waiting.begin()->second);
            self->waiting.erase(self->waiting.begin());
            work();
        }
        if (self->open && !self->waiting.empty()) SchedulePoll(self);
    }
};

RealTimeTimers::RealTimeTimers(engine::MainThreadPoster post, RealClock now)
    : _now(now), _shared(std::make_shared<Shared>()) {
    _shared->post = std::move(post);
    _shared->now = std::move(now);
}

RealTimeTimers::~RealTimeTimers() {
    Clear();
    _shared->open = false;
}

void RealTimeTimers::After(double seconds, std::function<void()> work) {
    if (!_shared->open) return;
    if (seconds <= 0 || !_shared->now) {
        ++_shared->immediate;
        _shared->post.Post([weak = std::weak_ptr<Shared>(_shared), work = std::move(work)] {
            auto s = weak.lock();
            if (!s || !s->open) return;
            // Counted down before the work runs, so Pending called from inside it no longer
            // includes it.
            --s->immediate;
            work();
        });
        return;
    }
    _shared->waiting.emplace(_shared->now() + seconds, std::move(work));
    Shared::SchedulePoll(_shared);
}

void RealTimeTimers::Clear() {
    // This is enough for waiting work, but entries already in the queue can't be withdrawn. They
    // are cut off below by replacing the block.
    _shared->waiting.clear();
    // Work already in the queue is dropped by a fresh shared block: the old one is closed.
    if (_shared->immediate > 0 || _shared->pollPosted) {
        _shared->open = false;
        auto fresh = std::make_shared<Shared>();
        fresh->post = _shared->post;
        fresh->now = _shared->now;
        _shared = std::move(fresh);
    }
}

std::size_t RealTimeTimers::Pending() const {
    return _shared->waiting.size() + _shared->immediate;
}

}  // namespace platform
