// What the tile views need from the board owner: the art of each tile type, whether matched
// pictures fly off, and the templates of the flying picture and the break effect. The game
// controller implements it and registers itself in its engine; the views find it through their
// own engine and never reach the controller directly.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/registration.h"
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
        return slot != nullptr ? slot->Get() : nullptr;
    }

    // Registers a board art in an engine for as long as the registration lives: the owner
    // keeps it as a member, so the registration ends with the owner, and it ends with the
    // engine too because the engine's registry holds the slot. A newer registration in the same
    // engine takes over; ending an older one then leaves the newer in place.
    [[nodiscard]] static engine::Registration Register(engine::Engine& engine,
                                                       const BoardArt& art) {
        return engine.State().Get<Slot>().Register(art);
    }

  private:
    using Slot = engine::RegistrationSlot<const BoardArt>;
};

}  // namespace lumora
