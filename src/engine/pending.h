// A one-shot result cell that a routine can await: the routine sleeps until a callback hands
// the result in, instead of asking every frame whether it has come.
//
//     Pending<bool> loaded;
//     ads.Load([loaded](bool ok) { loaded.Complete(ok); });   // the callback keeps a copy
//     const bool ok = co_await loaded;
//
// Copies share one cell. The first Complete wins; later ones are ignored. Awaiting a cell that
// already has its result goes on at once; otherwise the routine resumes at the routines step of
// the first later frame that has it (the wait table in routine.h). Completing runs nothing by
// itself, so a callback may complete a cell from anywhere on the main thread, even from inside
// another routine. If the routine is stopped while it waits (its object switched off), the cell
// lives on in the callback's copy and completing it later is harmless. Single-threaded: the
// completing side is a plain callback on the main thread, also in the browser.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "engine/routine.h"

namespace engine {

template <class T>
class Pending {
  public:
    Pending() : _cell(std::make_shared<Cell>()) {}

    // Hands the result in; true when this was the first completion.
    bool Complete(T value) const {
        if (_cell->done) return false;
        _cell->value.emplace(std::move(value));
        _cell->done = true;
        return true;
    }
    [[nodiscard]] bool Done() const { return _cell->done; }
    // The result, or nullptr while it has not come.
    [[nodiscard]] const T* Value() const { return _cell->value ? &*_cell->value : nullptr; }

    struct Awaiter {
        std::shared_ptr<const detail::PendingFlag> flag;
        const std::optional<T>* value;
        bool await_ready() const noexcept { return flag->done; }
        void await_suspend(Routine::Handle h) noexcept {
            Routine::Wait& wait = h.promise().wait;
            wait = {};
            wait.kind = WaitKind::Pending;
            wait.pending = flag;
        }
        // A copy: the cell may be awaited by more than one routine.
        T await_resume() const { return **value; }
    };
    // The awaiter keeps the cell alive while the routine waits.
    Awaiter operator co_await() const { return Awaiter{_cell, &_cell->value}; }

  private:
    struct Cell : detail::PendingFlag {
        std::optional<T> value;
    };
    std::shared_ptr<Cell> _cell;
};

}  // namespace engine
