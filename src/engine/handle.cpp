/*
 * Gives up one token reference, deleting the token with the last.
 */
#include "engine/handle.h"

namespace engine {

void LifeRef::Release() {
    if (_token != nullptr && --_token->_refs == 0) delete _token;
}

}  // namespace engine
