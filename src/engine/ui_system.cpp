/*
 * Turns the tree of scene objects under the registered canvases into a flat list of graphics in
 * screen pixels, and answers pointer questions from that same list. Walk appends to the list on
 * the way down, handing placement and group state from parent to child. Because the list runs from
 * bottom to top, TopmostAt reads it backwards, and ButtonFor then climbs from the graphic found to
 * the button it belongs to. TopmostAt sees only what the last CollectDrawList left, so the pointer
 * step, the hit test and the button listing all rebuild the list first.
 */
#include "engine/ui_system.h"

#include <algorithm>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rect_transform.h"
#include "engine/scene_object.h"
#include "engine/screen_covers.h"

namespace engine {
namespace {

// Unlike Rect::Contains, an empty rectangle (an element scaled to nothing) contains no point.
bool Covers(const Rect& r, Vector2 p) {
    return r.width > 0 && r.height > 0 && r.Contains(p);
}

}  // namespace

void UiSystem::AddCanvas(Canvas& canvas) {
    // The serial only grows, so a canvas removed and added again goes above others of equal sort
    // order.
    _canvases.push_back({Handle<Canvas>(canvas), _nextSerial++});
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(_canvases, [&](const CanvasEntry& e) { return e.canvas.Get() == &canvas; });
}

const std::vector<UiDrawItem>& UiSystem::CollectDrawList() {
    // Entries with a dead handle must go before the sort, whose comparison dereferences both
    // canvases.
    std::erase_if(_canvases, [](const CanvasEntry& e) { return !e.canvas; });
    // std::sort with the serial as tie-break: stable without stable_sort's scratch buffer.
    std::sort(_canvases.begin(), _canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        const int oa = a.canvas->SortOrder();
        const int ob = b.canvas->SortOrder();
        return oa != ob ? oa < ob : a.serial < b.serial;
    });
    _drawList.clear();
    for (const CanvasEntry& entry : _canvases) {
        Canvas& canvas = *entry.canvas;
        if (!canvas.IsActiveAndEnabled()) continue;
        SceneObject& root = canvas.Object();
        // Walk applies groups only to children, so the root's own combined group state has to be
        // passed in.
        Walk(root, canvas, canvas.Placement(), CanvasGroup::Combined(root), canvas.ScaleFactor(),
             static_cast<float>(canvas.GetEngine().ScreenHeight()));
    }
    return _drawList;
}

const std::vector<UiDrawItem>& UiSystem::CollectHiddenDrawList() {
    // The same walk as CollectDrawList's, into the list kept for this one; the draw list of
    // the frame stays as it was.
    std::swap(_drawList, _hiddenList);
    // Walk only ever appends to _drawList, so the swap makes it fill the other list; the second
    // swap below puts both back.
    _drawList.clear();
    _hiddenWalk = true;
    for (const CanvasEntry& entry : _canvases) {
        // Dead entries are skipped, not erased, and nothing is sorted here: the order is the one
        // the last CollectDrawList left.
        if (!entry.canvas) continue;
        Canvas& canvas = *entry.canvas;
        if (!canvas.IsActiveAndEnabled()) continue;
        SceneObject& root = canvas.Object();
        Walk(root, canvas, canvas.Placement(), CanvasGroup::Combined(root), canvas.ScaleFactor(),
             static_cast<float>(canvas.GetEngine().ScreenHeight()));
    }
    _hiddenWalk = false;
    std::swap(_drawList, _hiddenList);
    return _hiddenList;
}

void UiSystem::Walk(SceneObject& object, Canvas& canvas, const UiPlacement& placement,
                    UiGroupState groups, float scale, float screenHeight, bool hidden) {
    const auto& components = object.Components();
    for (const auto& c : components) {
        // In the hidden walk an object that is switched on adds nothing itself, but its children
        // are still visited below.
        if (_hiddenWalk && !hidden) break;
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (graphic == nullptr || !graphic->Life().Alive() || !graphic->Enabled()) continue;
        const Rect r = placement.CanvasRect();
        UiDrawItem item;
        item.graphic = graphic;
        item.canvas = &canvas;
        // Canvas y runs up and screen y down, so the top edge is measured from the screen's
        // height: with height 1080, scale 2, y 100 and element height 50, the top is 1080 - 150 *
        // 2 = 780.
        item.screenRect = {r.x * scale, screenHeight - (r.y + r.height) * scale, r.width * scale,
                           r.height * scale};
        item.pixelScale = placement.scale * scale;
        item.groups = groups;
        item.raycast = graphic->RaycastTarget() && groups.TakesPointer();
        _drawList.push_back(item);
    }

    for (SceneObject* child : object.Children()) {
        if (!child->Life().Alive()) continue;
        if (!child->ActiveSelf() && !_hiddenWalk) continue;
        // Once set, this holds for the whole subtree, so children that are themselves switched on
        // count as hidden too.
        const bool childHidden = hidden || !child->ActiveSelf();
        const RectTransform* rt = nullptr;
        const CanvasGroup* group = nullptr;
        bool ownCanvas = false;
        for (const auto& c : child->Components()) {
            if (!c->Life().Alive()) continue;
            if (rt == nullptr) rt = dynamic_cast<const RectTransform*>(c.get());
            if (group == nullptr) group = dynamic_cast<const CanvasGroup*>(c.get());
            if (dynamic_cast<const Canvas*>(c.get()) != nullptr) ownCanvas = true;
        }
        // A nested canvas draws in its own place in the canvas order.
        if (ownCanvas) continue;
        const UiGroupState childGroups = group != nullptr ? group->Apply(groups) : groups;
        // A child without a RectTransform hands its parent's placement on unchanged.
        if (rt != nullptr)
            Walk(*child, canvas, RectTransform::Place(*rt, placement), childGroups, scale,
                 screenHeight, childHidden);
        else
            Walk(*child, canvas, placement, childGroups, scale, screenHeight, childHidden);
    }
}

Graphic* UiSystem::TopmostAt(Vector2 screen) const {
    for (auto it = _drawList.rbegin(); it != _drawList.rend(); ++it)
        if (it->raycast && Covers(it->screenRect, screen)) return it->graphic;
    return nullptr;
}

Graphic* UiSystem::HitTest(Vector2 screen) {
    CollectDrawList();
    return TopmostAt(screen);
}

// Disabled buttons are passed over in favour of one higher up, but a button that is merely not
// interactable is still returned, so callers must check that themselves.
Button* UiSystem::ButtonFor(const Graphic& graphic) {
    for (const SceneObject* o = &graphic.Object(); o != nullptr; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            auto* button = dynamic_cast<Button*>(c.get());
            if (button != nullptr && button->Life().Alive() && button->Enabled()) return button;
        }
    }
    return nullptr;
}

std::vector<UiButtonInfo> UiSystem::CollectButtons() {
    std::vector<UiButtonInfo> out;
    for (const UiDrawItem& item : CollectDrawList()) {
        if (!item.raycast) continue;
        Button* button = item.graphic->Object().GetComponent<Button>();
        if (button == nullptr || !button->IsActiveAndEnabled() || !button->IsInteractable())
            continue;
        // A button with several graphics on its object is listed once, with the rectangle of the
        // one drawn first.
        const bool listed = std::any_of(out.begin(), out.end(),
                                        [&](const UiButtonInfo& b) { return b.button == button; });
        if (!listed) out.push_back({button->Object().Name(), item.screenRect, button, false});
    }
    const bool covered = _covers != nullptr && _covers->Outside();
    for (UiButtonInfo& info : out) {
        if (covered) continue;
        // A label on top of the button still counts as reaching it, since ButtonFor climbs from
        // the label to the button.
        const Graphic* hit = TopmostAt(info.screenRect.Center());
        info.reachable = hit != nullptr && ButtonFor(*hit) == info.button;
    }
    return out;
}

void UiSystem::PointerStep(Input& input) {
    CollectDrawList();
    Graphic* hit = TopmostAt(input.PointerPosition());
    // Only a pointer that is touching counts: a touch screen has no hover, and a mouse resting
    // over a button must not freeze the game's clock.
    const bool touching = input.PointerDown() || input.PointerHeld() || input.PointerUp();
    if (hit != nullptr && touching) input.SetPointerOverUI(true);
    Button* over = hit != nullptr ? ButtonFor(*hit) : nullptr;

    // Press is handled before release, so both arriving in one step still click. A press anywhere
    // else disarms.
    if (input.PointerDown()) _pressed = over != nullptr && over->IsInteractable() ? over : nullptr;
    if (input.PointerUp()) {
        Button* pressed = _pressed.Get();
        // Disarmed before OnClick, so listeners find no pressed button. Pressing one button and
        // releasing over another clicks neither.
        _pressed.Reset();
        if (pressed != nullptr && pressed == over && pressed->IsActiveAndEnabled() &&
            pressed->IsInteractable())
            pressed->OnClick();
    }
}

}  // namespace engine
