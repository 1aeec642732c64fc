/*
 * Turns the engine's component list into a sorted array of draw items. Collect skips what is not
 * to be drawn, sorts the rest into kinds through RoleOf, fills one item for each and orders them
 * at the end. The items point into the scene and the returned vector is the list's own, so a
 * result holds only until the next Collect or until a listed component goes away.
 */
#include "engine/draw_list.h"

#include <algorithm>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/line_renderer.h"
#include "engine/particle_burst.h"
#include "engine/scene_object.h"
#include "engine/sprite_renderer.h"

namespace engine {

DrawList::Role DrawList::RoleOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    for (const auto& [known, role] : _roles)
        if (known == type) return role;
    Role role = Role::None;
    // The casts also accept derived classes, which a comparison with the typeid of SpriteRenderer
    // itself would miss.
    if (dynamic_cast<const SpriteRenderer*>(&c) != nullptr)
        role = Role::Sprite;
    else if (dynamic_cast<const LineRenderer*>(&c) != nullptr)
        role = Role::Line;
    else if (dynamic_cast<const ParticleBurst*>(&c) != nullptr)
        role = Role::Particles;
    else if (dynamic_cast<const Animator*>(&c) != nullptr)
        role = Role::Animator;
    // None is remembered too, so a class that is never drawn goes through the failing casts only
    // once.
    _roles.emplace_back(type, role);
    return role;
}

// The pulse of the first live Animator on the sprite's object.
float DrawList::HighlightOf(const SpriteRenderer& sprite) {
    for (const auto& c : sprite.Object().Components()) {
        if (RoleOf(*c) != Role::Animator || !c->Life().Alive()) continue;
        const auto& animator = static_cast<const Animator&>(*c);
        // A disabled first Animator yields 0 even if another one follows it on the object.
        return animator.IsActiveAndEnabled() ? animator.Value() : 0.0f;
    }
    return 0.0f;
}

const std::vector<WorldDrawItem>& DrawList::Collect(const Engine& engine) {
    _items.clear();
    const std::vector<Component*>& components = engine.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Component* c = components[i];
        if (c == nullptr || !c->Life().Alive() || !c->IsActiveAndEnabled()) continue;
        WorldDrawItem item;
        // The slot index is taken before the filters below, so sequences may have gaps; only their
        // order matters.
        item.sequence = static_cast<std::uint32_t>(i);
        const Role role = RoleOf(*c);
        if (role == Role::Sprite) {
            const auto* sprite = static_cast<const SpriteRenderer*>(c);
            if (!sprite->GetSprite()) continue;
            item.kind = WorldDrawItem::Kind::Sprite;
            item.sortingOrder = sprite->SortingOrder();
            item.sprite = sprite;
            item.highlight = HighlightOf(*sprite);
        } else if (role == Role::Line) {
            const auto* line = static_cast<const LineRenderer*>(c);
            // Written as a negated comparison so that a NaN width is left out as well.
            if (line->PositionCount() < 2 || !(line->Width() > 0)) continue;
            item.kind = WorldDrawItem::Kind::Line;
            item.sortingOrder = line->SortingOrder();
            item.line = line;
        } else if (role == Role::Particles) {
            const auto* burst = static_cast<const ParticleBurst*>(c);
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
        // Orders 5, 1, 1 in slots 0, 1, 2 come out as slots 1, 2, 0. No two items share a
        // sequence, so none compare equal.
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder
                                                : a.sequence < b.sequence;
    });
    return _items;
}

}  // namespace engine
