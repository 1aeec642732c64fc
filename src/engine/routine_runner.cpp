/*
 * Routines live in slots held in start order; a slot owns its coroutine frame until Drive or
 * StopSlot destroys it. Start and the two frame steps feed slots to Drive, which resumes a routine
 * and then arms the wait it stopped at, for a later step to test. Stopped and finished slots are
 * only flagged at first, because callers further up the stack may still be using them. Sweep moves
 * them to the free list once no routine is being resumed.
 */
#include "engine/routine_runner.h"

#include <algorithm>
#include <limits>

#include "engine/component.h"

namespace engine {

// A frame may only be destroyed while suspended, so one that is still running is left alone.
RoutineRunner::~RoutineRunner() {
    for (auto& slot : _slots)
        if (slot->handle && !slot->running) slot->handle.destroy();
}

RoutineId RoutineRunner::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    Slot* raw = NewSlot();
    raw->handle = handle;
    raw->owner = &owner;
    raw->ownerLife = owner.Life();
    Drive(raw);
    // The id and outcome are read before Sweep, which may hand the slot to the free list. Real ids
    // start at 1, so 0 can mean ended.
    const RoutineId id = raw->id;
    const bool ended = raw->done || raw->stopped;
    Sweep();
    return ended ? 0 : id;
}

// Resumes `slot` and keeps going while routines end into the routine awaiting them or start an
// inner routine, so a chain of nested routines advances in one step without the coroutines
// transferring control to each other.
void RoutineRunner::Drive(Slot* slot) {
    Slot* s = slot;
    while (s != nullptr) {
        s->running = true;
        // A counter, not a flag: a resumed routine may itself call Start, which enters Drive
        // again.
        ++_resumeDepth;
        s->handle.resume();
        --_resumeDepth;
        s->running = false;

        // The routine was stopped from within its own run. Its frame is suspended by now, so it
        // can go, and no parent is resumed.
        if (s->stopped) {
            s->handle.destroy();
            s->handle = {};
            return;
        }
        if (s->handle.done()) {
            s->done = true;
            s->handle.destroy();
            s->handle = {};
            Slot* parent = s->parent;
            if (parent == nullptr || parent->stopped || !parent->awaiting) return;
            parent->awaiting = false;
            s = parent;
            continue;
        }
        Routine::Wait& wait = s->handle.promise().wait;
        if (wait.kind != WaitKind::Routine) {
            Arm(wait);
            return;
        }

        Slot* inner = NewSlot();
        // The handle moves into the new slot, leaving that slot as the frame's one owner.
        inner->handle = std::exchange(wait.inner, {});
        inner->owner = s->owner;
        inner->ownerLife = s->ownerLife;
        inner->parent = s;
        s->awaiting = true;
        s = inner;
    }
}

// Example: a wait of 2 seconds reached at game time 10 gets until = 12.
void RoutineRunner::Arm(Routine::Wait& wait) const {
    wait.frame = _clock.FrameCount();
    wait.endPass = _endPass;
    if (wait.kind == WaitKind::GameSeconds) wait.until = _clock.TimePrecise() + wait.seconds;
    if (wait.kind == WaitKind::RealSeconds) wait.until = _clock.RealtimePrecise() + wait.seconds;
}

void RoutineRunner::StopSlot(Slot& slot) {
    // Makes a second stop harmless, so StopAll can meet an inner routine already stopped through
    // its parent.
    if (slot.stopped || slot.done) return;
    slot.stopped = true;
    // A running routine is destroyed by Drive once it suspends; the others go now.
    if (!slot.running && slot.handle) {
        slot.handle.destroy();
        slot.handle = {};
    }
    for (auto& other : _slots)
        if (other->parent == &slot) StopSlot(*other);
}

void RoutineRunner::Stop(RoutineId id) {
    for (auto& slot : _slots)
        if (slot->id == id) StopSlot(*slot);
    Sweep();
}

void RoutineRunner::StopAll(const Component& owner) {
    for (auto& slot : _slots)
        if (slot->owner == &owner) StopSlot(*slot);
    Sweep();
}

// Resumes, in list order, every idle routine that `due` accepts. Routines started or awaited
// during the pass join the list behind it and wait for a later step.
template <class Due>
void RoutineRunner::ResumeWhere(Due&& due) {
    // The count is fixed up front, and slots are reached by pointer, so additions during the pass
    // neither run now nor invalidate `s`.
    const std::size_t count = _slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        Slot& s = *_slots[i];
        if (s.stopped || s.done || s.awaiting || s.running) continue;
        if (!s.ownerLife.Alive()) {
            StopSlot(s);
            continue;
        }
        if (due(s.handle.promise().wait) && !s.stopped) Drive(&s);
    }
    Sweep();
}

void RoutineRunner::ResumeDue() {
    const std::uint64_t frame = _clock.FrameCount();
    const double gameTime = _clock.TimePrecise();
    const double realTime = _clock.RealtimePrecise();
    ResumeWhere([&](const Routine::Wait& w) {
        // Even a wait of 0 seconds armed in frame 7 resumes in frame 8 at the earliest.
        if (frame <= w.frame) return false;
        switch (w.kind) {
            case WaitKind::NextFrame:
                return true;
            case WaitKind::GameSeconds:
                return gameTime >= w.until;
            case WaitKind::RealSeconds:
                return realTime >= w.until;
            case WaitKind::Until:
                // An empty predicate counts as true, since calling it would throw.
                return !w.predicate || w.predicate();
            case WaitKind::Pending:
                return !w.pending || w.pending->done;
            case WaitKind::None:
            case WaitKind::EndOfFrame:
            case WaitKind::Routine:
                return false;
        }
        return false;
    });
}

RoutineRunner::NextWaits RoutineRunner::NextDue() const {
    NextWaits next{std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::infinity()};
    for (const std::unique_ptr<Slot>& s : _slots) {
        if (s->stopped || s->done || s->awaiting || s->running) continue;
        const Routine::Wait& w = s->handle.promise().wait;
        if (w.kind == WaitKind::GameSeconds) next.game = std::min(next.game, w.until);
        if (w.kind == WaitKind::RealSeconds) next.real = std::min(next.real, w.until);
    }
    return next;
}

void RoutineRunner::ResumeEndOfFrame() {
    // The pass number rises first: a wait armed during pass 5 carries 5 and is held until pass 6,
    // while one armed before it carries 4 and resumes now.
    ++_endPass;
    ResumeWhere([this](const Routine::Wait& w) {
        return w.kind == WaitKind::EndOfFrame && w.endPass < _endPass;
    });
}

RoutineRunner::Slot* RoutineRunner::NewSlot() {
    std::unique_ptr<Slot> slot;
    if (_free.empty()) {
        slot = std::make_unique<Slot>();
    } else {
        slot = std::move(_free.back());
        _free.pop_back();
        *slot = Slot{};
    }
    // A reused slot gets a fresh id, so an old id never stops its new routine.
    slot->id = _nextId++;
    Slot* raw = slot.get();
    _slots.push_back(std::move(slot));
    return raw;
}

void RoutineRunner::Sweep() {
    if (_resumeDepth > 0) return;
    // Finished slots are kept for reuse, in place of freeing and allocating one per routine.
    // A plain compaction keeps the order and, unlike a stable partition, needs no buffer.
    std::size_t live = 0;
    // With A live, B done and C live, C swaps with B, giving A, C, B; B then goes to the free
    // list.
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        if (!_slots[i]->stopped && !_slots[i]->done) {
            if (live != i) std::swap(_slots[live], _slots[i]);
            ++live;
        }
    }
    for (std::size_t i = live; i < _slots.size(); ++i) {
        _slots[i]->ownerLife.Reset();
        _free.push_back(std::move(_slots[i]));
    }
    _slots.resize(live);
}

std::size_t RoutineRunner::Count() const {
    return static_cast<std::size_t>(std::count_if(
        _slots.begin(), _slots.end(), [](const auto& s) { return !s->stopped && !s->done; }));
}

}  // namespace engine
