// Timed and repeating calls of component methods (Invoke, InvokeRepeating), on game time.
// Owned by the Engine. Calls are identified by (component, method), so CancelInvoke with a
// method cancels exactly the calls made with it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class TimedCalls {
  public:
    // rate < 0: a single call; otherwise repeat every `rate` seconds after the first.
    void Schedule(Component& owner, const MethodKey& key, double due, float rate,
                  std::uint64_t frame);
    void Cancel(const Component& owner, const MethodKey& key);
    void CancelAll(const Component& owner);
    bool Has(const Component& owner, const MethodKey& key) const;

    // The timed-calls step: runs every call that is due at `now`, earliest first (ties in the
    // order they were scheduled). A call scheduled during this step waits for a later frame,
    // except that a repeating call catches up on every period it has passed.
    void RunDue(double now, std::uint64_t frame);

    std::size_t Count() const;
    // The game time of the earliest call still to run; infinity when none is.
    double NextDue() const;

  private:
    struct Call {
        Component* owner = nullptr;
        LifeRef life;
        MethodKey key;
        double due = 0;
        float rate = -1;
        std::uint64_t seq = 0;
        std::uint64_t frame = 0;  // frame in which it was scheduled
        bool cancelled = false;
    };

    std::vector<Call> _calls;
    std::uint64_t _seq = 0;
    int _running = 0;
};

}  // namespace engine
