/*
 * Maps a reachability value to fixed lowercase text; a value outside the enumerators also reads as
 * "none".
 */
#include "platform/device.h"

namespace platform {

const char* ReachabilityName(Reachability reachability) {
    switch (reachability) {
        case Reachability::None:
            return "none";
        case Reachability::Carrier:
            return "carrier";
        case Reachability::Lan:
            return "lan";
    }
    return "none";
}

}  // namespace platform
