// How a rewarded video ended; only Finished grants the reward.
#pragma once

namespace lumora {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

}  // namespace lumora
