/*
 * Collects reset functions in a list created on first use, so registrations made during static
 * initialisation in other source files find it constructed.
 */
#include "engine/statics.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<Statics::ResetFn>& Resets() {
    static std::vector<Statics::ResetFn> resets;
    return resets;
}

}  // namespace

void Statics::Register(ResetFn reset) {
    auto& resets = Resets();
    if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void Statics::ResetAll() {
    for (ResetFn reset : Resets()) reset();
}

}  // namespace engine
