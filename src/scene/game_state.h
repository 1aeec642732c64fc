// The game's state as one JSON object with the headless driver's `state` fields (page, overlay,
// popup, level, score, clock, counters, play flags, the board, selection, hint, camera), so every
// front-end that reports it (the driver, the web page's debug hook) reports the same thing.
#pragma once

#include <nlohmann/json.hpp>

namespace lumora {

class GameSession;

// Reads the session's game; changes nothing.
[[nodiscard]] nlohmann::ordered_json GameStateJson(GameSession& session);

}  // namespace lumora
