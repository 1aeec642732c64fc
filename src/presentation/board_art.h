// What the tile views need from the board owner: the art of each tile type, whether matched
// pictures fly off, and the templates of the flying picture and the break effect. The game
// controller implements it and registers itself in its engine; the views find it through their
// own engine and never reach the controller directly.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/template.h"
#include "presentation/charater_sprites.h"

namespace lumora {

class BreakEffect;
class Charater;

struct BoardArt {
    virtual ~BoardArt() = default;
    // The entry of the active art list for tile type `loai`, nullptr when out of range.
    virtual const CharaterSprites* ArtFor(int loai) const = 0;
    // Whether a matched tile sends its picture flying off the board.
    virtual bool ShowBirdFly() const = 0;
    virtual const engine::Template<Charater>& FlyingTemplate() const = 0;
    virtual const engine::Template<BreakEffect>& BreakTemplate() const = 0;

    // The board art registered in `engine`, or nullptr.
    static const BoardArt* For(engine::Engine& engine) {
        const Slot* slot = engine.State().Find<Slot>();
        return slot != nullptr ? slot->art : nullptr;
    }

    // Registers a board art in an engine for as long as the registration lives: the owner
    // keeps it as a member, so the registration ends with the owner, and it ends with the
    // engine too because the engine's registry holds it. A newer registration in the same
    // engine takes over; ending an older one then leaves the newer in place.
    class [[nodiscard]] Registration {
      public:
        Registration() = default;
        Registration(engine::Engine& engine, const BoardArt& art)
            : _engine(&engine), _engineLife(engine.Life()) {
            Slot& slot = engine.State().Get<Slot>();
            slot.art = &art;
            _id = slot.id = ++slot.issued;
        }
        Registration(Registration&& o) noexcept { *this = std::move(o); }
        Registration& operator=(Registration&& o) noexcept {
            if (this != &o) {
                Reset();
                _engine = std::exchange(o._engine, nullptr);
                _engineLife = std::move(o._engineLife);
                _id = std::exchange(o._id, 0);
            }
            return *this;
        }
        ~Registration() { Reset(); }

        void Reset() {
            if (_id != 0 && _engineLife.Alive()) {
                Slot& slot = _engine->State().Get<Slot>();
                if (slot.id == _id) slot.art = nullptr;
            }
            _engine = nullptr;
            _engineLife.Reset();
            _id = 0;
        }

      private:
        engine::Engine* _engine = nullptr;
        engine::LifeRef _engineLife;
        std::uint64_t _id = 0;  // which registration of the engine this is; 0 when none
    };

  private:
    struct Slot {
        const BoardArt* art = nullptr;
        std::uint64_t id = 0;      // the registration that put `art` there
        std::uint64_t issued = 0;  // registrations made so far
    };
};

}  // namespace lumora
