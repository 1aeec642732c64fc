// The spray of sparks where a matched tile breaks. Its object carries an engine::ParticleBurst,
// which fires by itself whenever the object is switched on; this component only hands the object
// back to its pool once the sparks are surely gone. The tile spawns it (Item::EatItem).
#pragma once

#include "presentation/game_pool.h"

namespace lumora {

class BreakEffect : public GamePool<BreakEffect> {
  public:
    // How long a shown effect stays out of its pool.
    static constexpr float kLifetime = 3.0f;

    // Returns the effect to its pool.
    void RemoveObject();

  protected:
    void OnEnable() override;
};

}  // namespace lumora
