// The reminder texts: six lines, one of which each reminder carries. The table is built once a
// process, the first time it is read, so the high score it names is the one of that moment; a
// score raised later shows from the next start on.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace lumora {

class MessageManager {
  public:
    static constexpr std::size_t kCount = 6;

    // Where the table takes the high score from when it is built; the scene points it at the
    // game controller. Unset: 0.
    static inline std::function<int()> HighScore;

    // The six texts, in their fixed order, built on the first call.
    static const std::vector<std::string>& message();

    // Forgets the table and the high-score source (a new process).
    static void ResetStatics();
};

}  // namespace lumora
