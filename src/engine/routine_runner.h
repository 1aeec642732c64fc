// Keeps the engine's running routines and resumes them at their frame steps. Owned by the
// Engine and given its clock: a routine's waits are measured on that clock alone, whatever
// other engines the process runs. Components reach it through StartCoroutine and friends.
#pragma once

#include <memory>
#include <vector>

#include "engine/clock.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {

class Component;

class RoutineRunner {
  public:
    explicit RoutineRunner(const Clock& clock) : _clock(clock) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Takes the routine, runs it up to its first wait and returns its id (0 if it ended there).
    // Dropping the id is fine for a routine that is never stopped by id.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    // Stops every routine of `owner` (also the ones it is awaiting).
    void StopAll(const Component& owner);

    // The routines step: resumes every routine whose wait (other than end-of-frame) is over.
    void ResumeDue();
    // The end-of-frame step: resumes the routines that wait for it.
    void ResumeEndOfFrame();
    std::uint64_t EndPass() const { return _endPass; }

    std::size_t Count() const;
    // The earliest time a routine waiting for seconds resumes, on the game clock and on the
    // real clock (infinity when none waits on that clock).
    struct NextWaits {
        double game;
        double real;
    };
    NextWaits NextDue() const;

  private:
    struct Slot {
        RoutineId id = 0;
        Routine::Handle handle;
        const Component* owner = nullptr;
        LifeRef ownerLife;
        Slot* parent = nullptr;  // the routine awaiting this one
        bool awaiting = false;   // this routine waits for an inner one
        bool running = false;
        bool stopped = false;
        bool done = false;
    };

    void Drive(Slot* slot);
    // Turns what a suspended routine asked for into a deadline on this runner's clock.
    void Arm(Routine::Wait& wait) const;
    template <class Due>
    void ResumeWhere(Due&& due);
    void StopSlot(Slot& slot);
    void Sweep();

    // A slot for a new routine, reused from `_free` when one is there.
    Slot* NewSlot();

    const Clock& _clock;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<std::unique_ptr<Slot>> _free;
    RoutineId _nextId = 1;
    std::uint64_t _endPass = 0;
    int _resumeDepth = 0;
};

}  // namespace engine
