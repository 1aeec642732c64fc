// The remote configuration check with the facts of the game as it is built: the sizes of its two
// tile-art sets and the promotion catalogue's reader. The scene gives these to the application
// pass, and `lumora-cli --check-config` checks a file with them.
#pragma once

#include <iosfwd>
#include <string>

#include "settings/remote_config_check.h"

namespace lumora {

[[nodiscard]] ConfigCheckFacts GameConfigFacts();

// Prints one line per problem of the configuration file at `path` to `out` and returns the exit
// status: 0 when there is none, 1 when there are some, 2 (with the reason on `err`) when the file
// cannot be read.
int CheckConfigFile(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace lumora
