// Opacity and input for a UI subtree: everything under the group is drawn with its alpha
// multiplied in, and takes no pointer input while the group blocks nothing or is invisible.
// Groups nest: alphas multiply, interactable and blocksRaycasts hold only if they hold for every
// enabled group up the chain. The UI system applies them; the backend draws with the alpha.
#pragma once

#include "engine/component.h"
#include "engine/scene_object.h"

namespace engine {

// What the groups above a UI element allow it.
struct UiGroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Whether the element can take pointer input at all.
    bool TakesPointer() const { return blocksRaycasts && alpha > 0; }
};

class CanvasGroup : public Component {
  public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { _blocksRaycasts = v; }

    // `outer` with this group applied beneath it; a disabled group changes nothing.
    UiGroupState Apply(UiGroupState outer) const {
        if (!Enabled()) return outer;
        return {outer.alpha * _alpha, outer.interactable && _interactable,
                outer.blocksRaycasts && _blocksRaycasts};
    }

    // The combined effect of every group on the object and above it.
    static UiGroupState Combined(const SceneObject& object) {
        UiGroupState state;
        for (const SceneObject* o = &object; o != nullptr; o = o->Parent())
            if (const CanvasGroup* group = o->GetComponent<CanvasGroup>())
                state = group->Apply(state);
        return state;
    }

  private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace engine
