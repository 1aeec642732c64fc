// How a rewarded video ended; only Finished grants the reward. Both ad networks map their own
// outcomes onto it, and the game context's video flow reads it.
#pragma once

namespace lumora {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// "Failed", "Skipped" or "Finished".
const char* ShowResultName(ShowResult result);

}  // namespace lumora
