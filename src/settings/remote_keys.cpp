/*
 * Looks up rows of the remote key table by name and works out a row's range and default text,
 * keeping no state of its own.
 */
#include "settings/remote_keys.h"

#include <limits>

#include "engine/log.h"

namespace lumora {

const RemoteKeyDef* FindRemoteKey(std::string_view key) {
    for (const RemoteKeyDef& row : kRemoteKeys)
        if (row.key == key) return &row;
    return nullptr;
}

RemoteRange RangeOf(const RemoteKeyDef& row) {
    // Only the first setting's range counts, so a MaxRevive number is kept within the range of
    // NumberRevive.
    const PrefDefault& d = Preference(row.writes).def;
    if (row.kind == RemoteKind::Float) return {d.leastFloat, d.mostFloat};
    // A whole number must also fit the 32 bits the game reads it into.
    return {std::max<double>(d.leastInt, std::numeric_limits<int>::min()),
            std::min<double>(d.mostInt, std::numeric_limits<int>::max())};
}

std::string DefaultText(const RemoteKeyDef& row) {
    switch (row.kind) {
        case RemoteKind::Int:
            // The cast gives "2" where the double itself would print as "2.000000".
            return std::to_string(static_cast<long long>(row.number));
        case RemoteKind::Float:
            return engine::Str(row.number);
        default:
            return row.account != nullptr ? DataManager::AdDefaults().*(row.account)
                                          : std::string(row.text);
    }
}

}  // namespace lumora
