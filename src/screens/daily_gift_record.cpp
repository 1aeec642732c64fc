#include "screens/daily_gift_record.h"

#include <string>

#include "engine/prefs_store.h"

namespace lumora {

std::optional<DateTime> DailyGiftRecord::OpenOffer(engine::PrefsStore& prefs) {
    const std::string text = prefs.GetString(kOfferKey, "");
    DateTime date;
    if (text.empty() || !DataManager::ParseDate(text, date)) return std::nullopt;
    return date;
}

bool DailyGiftRecord::Due(engine::PrefsStore& prefs, const DateTime& now) {
    if (OpenOffer(prefs)) return true;
    return now.DayNumber() - DataManager::TimeLogin().DayNumber() >= 1;
}

void DailyGiftRecord::Shown(engine::PrefsStore& prefs, const DateTime& now) {
    if (OpenOffer(prefs)) return;
    prefs.SetString(kOfferKey, DataManager::FormatDate(now));
    prefs.Flush();
}

void DailyGiftRecord::Taken(engine::PrefsStore& prefs, const DateTime& now) {
    // The date the offer first showed on: an offer of yesterday taken today leaves today's gift
    // to come.
    DataManager::SetTimeLogin(OpenOffer(prefs).value_or(now));
    prefs.DeleteKey(kOfferKey);
}

}  // namespace lumora
