// What the store keeps of the daily gift: the date of the last gift taken (TimeLogin) and the
// offer on screen that has not been taken yet. An offer counts as given only when the player
// takes or dismisses it, so closing the app under an open offer brings the same offer back at
// the next visit, and it still counts for the date it first showed on. The home page decides
// when to offer; the panel reports the taking.
#pragma once

#include <optional>

#include "settings/data_manager.h"

namespace engine {
class PrefsStore;
}

namespace lumora {

class DailyGiftRecord {
  public:
    static constexpr const char* kOfferKey = "DailyGiftOffer";

    // An offer shown and not yet taken: the date it first showed on.
    [[nodiscard]] static std::optional<DateTime> OpenOffer(engine::PrefsStore& prefs);
    // Whether the gift is owed on `now`: an open offer, or a date at least a day past the last
    // gift taken. Only dates count: just after midnight is a new day, and a clock set back
    // offers nothing until its date passes the stored one.
    [[nodiscard]] static bool Due(engine::PrefsStore& prefs, const DateTime& now);
    // The offer is on screen: kept, and flushed at once, unless one is open already.
    static void Shown(engine::PrefsStore& prefs, const DateTime& now);
    // The offer is taken or dismissed: its date becomes the last gift's and it is no longer
    // open. Not flushed here: the caller flushes it together with the gift it grants, so a
    // crash neither repeats the gift nor loses it.
    static void Taken(engine::PrefsStore& prefs, const DateTime& now);
};

}  // namespace lumora
