// A place where one part lends another something of its own for as long as it lives: an upper
// layer lends the game controller its board overlay or its page switcher, the controller lends
// the tile views its art through the engine's registry. The lender keeps the Registration it gets
// back; the slot reads empty as soon as the Registration is destroyed, and a Registration that
// outlives its slot does nothing when it goes. Neither side can be left pointing at freed memory.
//
//     RegistrationSlot<BoardOverlay> overlays;
//     Registration held = overlays.Register(board);  // the board keeps `held` as a member
//     if (BoardOverlay* o = overlays.Get()) o->SetPause();
//
// Single-threaded, like the scene it serves. Registering again replaces the earlier lender, whose
// Registration then releases nothing.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace engine {

// Ends one lending when destroyed or reset. Move-only.
class [[nodiscard]] Registration {
  public:
    Registration() = default;
    explicit Registration(std::function<void()> release) : _release(std::move(release)) {}
    Registration(Registration&& o) noexcept : _release(std::exchange(o._release, nullptr)) {}
    Registration& operator=(Registration&& o) noexcept {
        if (this != &o) {
            Reset();
            _release = std::exchange(o._release, nullptr);
        }
        return *this;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { Reset(); }

    void Reset() {
        if (auto release = std::exchange(_release, nullptr)) release();
    }

  private:
    std::function<void()> _release;
};

template <class Interface>
class RegistrationSlot {
  public:
    // Lends `target` to the slot until the returned Registration goes.
    [[nodiscard]] Registration Register(Interface& target) {
        _target = std::make_shared<Interface*>(&target);
        std::weak_ptr<Interface*> weak = _target;
        return Registration([weak] {
            if (std::shared_ptr<Interface*> held = weak.lock()) *held = nullptr;
        });
    }

    // The lender now, or nullptr.
    Interface* Get() const { return _target ? *_target : nullptr; }

  private:
    std::shared_ptr<Interface*> _target;
};

}  // namespace engine
