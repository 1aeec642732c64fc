#include "engine/draw_list.h"

#include <algorithm>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/line_renderer.h"
#include "engine/particle_burst.h"
#include "engine/scene_object.h"
#include "engine/sprite_renderer.h"

namespace engine {
namespace {

float HighlightOf(const SceneObject& object) {
    const Animator* animator = object.GetComponent<Animator>();
    return animator != nullptr && animator->IsActiveAndEnabled() ? animator->Value() : 0.0f;
}

}  // namespace

const std::vector<WorldDrawItem>& DrawList::Collect(const Engine& engine) {
    _items.clear();
    const std::vector<Component*>& components = engine.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Component* c = components[i];
        if (c == nullptr || !c->Life().Alive() || !c->IsActiveAndEnabled()) continue;
        WorldDrawItem item;
        item.sequence = static_cast<std::uint32_t>(i);
        if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(c)) {
            if (!sprite->GetSprite()) continue;
            item.kind = WorldDrawItem::Kind::Sprite;
            item.sortingOrder = sprite->SortingOrder();
            item.sprite = sprite;
            item.highlight = HighlightOf(sprite->Object());
        } else if (const auto* line = dynamic_cast<const LineRenderer*>(c)) {
            if (line->PositionCount() < 2 || !(line->Width() > 0)) continue;
            item.kind = WorldDrawItem::Kind::Line;
            item.sortingOrder = line->SortingOrder();
            item.line = line;
        } else if (const auto* burst = dynamic_cast<const ParticleBurst*>(c)) {
            if (!burst->IsAlive()) continue;
            item.kind = WorldDrawItem::Kind::Particles;
            item.sortingOrder = _particleOrder;
            item.particles = burst;
        } else {
            continue;
        }
        _items.push_back(item);
    }
    // Creation order breaks ties, so std::sort gives a stable order without a scratch buffer.
    std::sort(_items.begin(), _items.end(), [](const WorldDrawItem& a, const WorldDrawItem& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder
                                                : a.sequence < b.sequence;
    });
    return _items;
}

}  // namespace engine
