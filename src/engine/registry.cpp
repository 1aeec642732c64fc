#include "engine/registry.h"

namespace engine {
namespace detail {

std::size_t NextRegistryIndex() {
    static std::size_t next = 0;
    return next++;
}

}  // namespace detail

Registry::~Registry() {
    // A value made later may refer to one made earlier (a registration to the list it sits in).
    for (auto it = _order.rbegin(); it != _order.rend(); ++it) _entries[*it].reset();
}

}  // namespace engine
