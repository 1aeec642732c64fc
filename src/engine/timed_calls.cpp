#include "engine/timed_calls.h"

#include <algorithm>
#include <limits>

namespace engine {

void TimedCalls::Schedule(Component& owner, const MethodKey& key, double due, float rate,
                          std::uint64_t frame) {
    Call call;
    call.owner = &owner;
    call.life = owner.Life();
    call.key = key;
    call.due = due;
    call.rate = rate;
    call.seq = ++_seq;
    call.frame = frame;
    _calls.push_back(std::move(call));
}

void TimedCalls::Cancel(const Component& owner, const MethodKey& key) {
    for (Call& c : _calls)
        if (c.owner == &owner && c.key == key) c.cancelled = true;
}

void TimedCalls::CancelAll(const Component& owner) {
    for (Call& c : _calls)
        if (c.owner == &owner) c.cancelled = true;
}

bool TimedCalls::Has(const Component& owner, const MethodKey& key) const {
    return std::any_of(_calls.begin(), _calls.end(), [&](const Call& c) {
        return !c.cancelled && c.owner == &owner && c.key == key && c.life.Alive();
    });
}

double TimedCalls::NextDue() const {
    double next = std::numeric_limits<double>::infinity();
    for (const Call& c : _calls)
        if (!c.cancelled && c.due < next) next = c.due;
    return next;
}

void TimedCalls::RunDue(double now, std::uint64_t frame) {
    ++_running;
    for (;;) {
        // Earliest due call that was scheduled before this frame's step; a handful of calls
        // are pending at any time, so a scan beats keeping a heap in order.
        std::size_t best = _calls.size();
        for (std::size_t i = 0; i < _calls.size(); ++i) {
            const Call& c = _calls[i];
            if (c.cancelled || c.frame >= frame || c.due > now) continue;
            if (best == _calls.size() || c.due < _calls[best].due ||
                (c.due == _calls[best].due && c.seq < _calls[best].seq))
                best = i;
        }
        if (best == _calls.size()) break;

        Call& call = _calls[best];
        if (!call.life.Alive()) {
            call.cancelled = true;
            continue;
        }
        Component* owner = call.owner;
        const MethodKey key = call.key;
        if (call.rate < 0) {
            call.cancelled = true;
        } else {
            // A zero period would never catch up; treat it as once per frame.
            call.due += call.rate > 0 ? call.rate : (now - call.due) + 1e-9;
        }
        key.Call(*owner);  // may schedule or cancel calls: `call` is not used after this
    }
    --_running;
    if (_running == 0)
        std::erase_if(_calls, [](const Call& c) { return c.cancelled || !c.life.Alive(); });
}

std::size_t TimedCalls::Count() const {
    return static_cast<std::size_t>(std::count_if(_calls.begin(), _calls.end(), [](const Call& c) {
        return !c.cancelled && c.life.Alive();
    }));
}

}  // namespace engine
