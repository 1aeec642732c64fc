// The promoted apps' text as the catalogue reads it: one record of the JSON array, and the
// problems an operator should hear about (records the conversion stops at, ids that cannot name
// a cache file, addresses the game will not open or download). GetAppPromotion builds the
// catalogue with the first; the remote configuration's check reports the second.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "promotion/app_promotion_data.h"
#include "settings/remote_config_check.h"

namespace lumora {

// One record of the catalogue text, or nothing with the reason in `why`. Every value is taken
// in its text form (a text as it stands, a number as its decimal text); only "full_image" may
// be missing, and "score" must be a whole number.
[[nodiscard]] std::optional<AppPromotionData> ReadPromotionRecord(
    const nlohmann::ordered_json& element, std::string& why);

// Appends the problems of a catalogue text under the key "AppPromotion", each record named by
// its index in the array (0 for the first).
void CheckCatalogue(const std::string& text, ConfigProblems& out);

}  // namespace lumora
