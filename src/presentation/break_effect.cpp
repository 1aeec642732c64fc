#include "presentation/break_effect.h"

namespace lumora {

void BreakEffect::OnEnable() {
    // Switching the object off (Recycle) cancels this call, so a reused effect starts afresh.
    Invoke(&BreakEffect::RemoveObject, kLifetime);
}

void BreakEffect::RemoveObject() {
    Recycle();
}

}  // namespace lumora
