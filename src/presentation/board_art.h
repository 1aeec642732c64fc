// What the tile views need from the board owner: the art of each tile type, whether matched
// pictures fly off, and the templates of the flying picture and the break effect. The game
// controller implements it and registers itself; the views never reach the controller directly.
#pragma once

#include "engine/statics.h"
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

    // The registered board owner, or nullptr. The registration is not owned: the owner clears it
    // (SetCurrent(nullptr)) before it goes, and a statics reset clears it too.
    static BoardArt* Current() {
        (void)&_registrar;
        return _current;
    }
    static void SetCurrent(BoardArt* art) { _current = art; }

  private:
    static void ResetStatics() { _current = nullptr; }
    inline static BoardArt* _current = nullptr;
    inline static engine::Statics::Registrar _registrar{&ResetStatics};
};

}  // namespace lumora
