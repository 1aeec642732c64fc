// The world's draw list: every sprite, line and particle burst that is enabled on an active
// object, in the order a backend draws them (sorting order, then creation order). The render
// backend collects it once per frame and draws it; the list only reads the scene and keeps its
// storage between frames, so a warm frame does not allocate.
#pragma once

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Engine;
class LineRenderer;
class ParticleBurst;
class SpriteRenderer;

struct WorldDrawItem {
    enum class Kind : std::uint8_t { Sprite, Line, Particles };

    Kind kind = Kind::Sprite;
    int sortingOrder = 0;
    // Exactly one of these is set, matching `kind`.
    const SpriteRenderer* sprite = nullptr;
    const LineRenderer* line = nullptr;
    const ParticleBurst* particles = nullptr;
    // The pulse (0..1) of an Animator on the sprite's own object, for the backend to brighten
    // the sprite with; 0 without one.
    float highlight = 0;
    // The component's place in creation order, which breaks ties of sorting order.
    std::uint32_t sequence = 0;
};

class DrawList {
  public:
    // Particle bursts carry no sorting order of their own; they all draw at this one.
    int ParticleSortingOrder() const { return _particleOrder; }
    void SetParticleSortingOrder(int order) { _particleOrder = order; }

    // Rebuilds the list from the engine's components. Sprites without a picture, lines with
    // fewer than two points or no width, and bursts with nothing flying are left out.
    const std::vector<WorldDrawItem>& Collect(const Engine& engine);
    const std::vector<WorldDrawItem>& Items() const { return _items; }

  private:
    // What a component is to the list, by its class.
    enum class Role : std::uint8_t { None, Sprite, Line, Particles, Animator };
    // Worked out once for each class and kept: a dynamic_cast that fails compares class names,
    // and the list is collected for every component once or twice a frame.
    Role RoleOf(const Component& c);
    float HighlightOf(const SpriteRenderer& sprite);

    std::vector<WorldDrawItem> _items;
    int _particleOrder = 0;
    // Classes seen, by the address of their type_info (a class with two would only be
    // looked up twice).
    std::vector<std::pair<const std::type_info*, Role>> _roles;
};

}  // namespace engine
