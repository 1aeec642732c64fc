/*
 * Gives typed access to the stored settings. An accessor names a row of the preference table at
 * compile time, and the row supplies key, type, default, range and flush rule. Reads fill in the
 * default and bring numbers into range, while writes store the value as given, so an out-of-range
 * number is corrected when it is read, not in the store. A small calendar type with its own day
 * arithmetic and text form supports the stored login date. ReadNumber serves settings that the
 * caller describes at run time.
 */
#include "settings/data_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/number_text.h"
#include "engine/prefs_store.h"
#include "engine/wall_clock.h"
#include "platform/platform_services.h"
#include "settings/engine_binding.h"
#include "settings/preference_table.h"

namespace lumora {
namespace {

// Asked for at each use and not kept, so no reference here outlives a change of the binding.
engine::PrefsStore& Store() {
    return EngineBinding::Prefs();
}

// Built at first use, which keeps it independent of the order in which statics of different source
// files are initialised.
AdAccountDefaults& Defaults() {
    static AdAccountDefaults defaults;
    return defaults;
}

// The row of `P`, checked at compile time to be stored as one of `Types`.
template <Pref P, PrefType... Types>
constexpr const PrefDef& Row() {
    // The fold is true when the row's type equals one of the listed types, so ReadInt on a Flag
    // row stops the build.
    static_assert(((Preference(P).def.type == Types) || ...),
                  "the accessor reads the setting as another type than its row says");
    return Preference(P);
}

// Called after the value is set, because an earlier flush would leave it out. Rows with another
// flush rule are not flushed here.
void Saved(const PrefDef& row) {
    if (row.flush == Flush::AtOnce) Store().Flush();
}

template <Pref P>
int ReadInt() {
    constexpr const PrefDef& row = Row<P, PrefType::Int>();
    // With a range of 0 to 10, a stored 12 reads as 10 while the store keeps 12. A row's least
    // value must not exceed its most, which std::clamp requires.
    return std::clamp(Store().GetInt(row.key, row.def.intValue), row.def.leastInt, row.def.mostInt);
}
template <Pref P>
float ReadFloat() {
    constexpr const PrefDef& row = Row<P, PrefType::Float>();
    const float stored = Store().GetFloat(row.key, row.def.floatValue);
    // NaN is no delay or share at all; infinities go to the ends of the range.
    if (std::isnan(stored)) return row.def.floatValue;
    // NaN has to be gone by now: it compares false with both ends, so clamp would hand it through.
    return std::clamp(stored, row.def.leastFloat, row.def.mostFloat);
}
template <Pref P>
std::string ReadText() {
    constexpr const PrefDef& row = Row<P, PrefType::Text, PrefType::Date>();
    // A row may point to a member of AdAccountDefaults. Its default is then looked up at run time,
    // so SetAdDefaults changes what an absent key reads as; other rows use their fixed text.
    if constexpr (row.def.account != nullptr)
        return Store().GetString(row.key, Defaults().*(row.def.account));
    else
        return Store().GetString(row.key, row.def.text);
}
template <Pref P>
bool ReadFlag() {
    constexpr const PrefDef& row = Row<P, PrefType::Flag, PrefType::InvertedFlag>();
    const int stored = Store().GetInt(row.key, row.def.intValue);
    // A Flag is true for 1 and an InvertedFlag for 0; another number, such as 2, reads as false in
    // both. The row's default passes through the same comparison.
    return row.def.type == PrefType::Flag ? stored == 1 : stored == 0;
}

template <Pref P>
void WriteInt(int v) {
    constexpr const PrefDef& row = Row<P, PrefType::Int>();
    Store().SetInt(row.key, v);
    Saved(row);
}
template <Pref P>
void WriteFloat(float v) {
    constexpr const PrefDef& row = Row<P, PrefType::Float>();
    Store().SetFloat(row.key, v);
    Saved(row);
}
template <Pref P>
void WriteText(std::string_view v) {
    constexpr const PrefDef& row = Row<P, PrefType::Text, PrefType::Date>();
    Store().SetString(row.key, v);
    Saved(row);
}
template <Pref P>
void WriteFlag(bool v) {
    constexpr const PrefDef& row = Row<P, PrefType::Flag, PrefType::InvertedFlag>();
    // Comparing the two bools does the inversion. True is stored as 1 for a Flag and as 0 for an
    // InvertedFlag, and false the other way round, which ReadFlag undoes.
    Store().SetInt(row.key, (row.def.type == PrefType::Flag) == v ? 1 : 0);
    Saved(row);
}

bool IsLeap(long long y) {
    // Century years count only when 400 divides them: 2000 is a leap year and 1900 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The table starts with January at index 0. The month has to be checked for 1 to 12 before the
// call, since it is used as an index.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Digits only: a sign would make "-1/02/2025" a month.
bool ParseDigits(std::string_view s, int& out) {
    if (s.empty() || s.front() == '-') return false;
    const std::optional<int> value = engine::ParseInt<int>(s);
    // On failure out keeps its old value.
    if (value) out = *value;
    return value.has_value();
}

}  // namespace

// Civil-from-days and days-from-civil, counted from 1 January of year 1.
long long DateTime::DayNumber() const {
    long long y = Year;
    const int m = Month;
    // January and February count as months of the year before. The leap day then closes the
    // shifted year, and the month lengths from March on follow one formula.
    y -= m <= 2;
    // An era is 400 years. Taking 399 off a negative year makes the division round down: -1 gives
    // era -1, where plain division would give 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // March becomes month 0 and January month 10. The quotient is the number of days before the
    // month: 0, 31, 61 and 92 for March to June.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January of year 1 the shifted year is 0 and doy is (153 * 10 + 2) / 5 = 306, so taking
    // off 306 gives 0.
    return era * 146097 + doe - 306;  // 0001-01-01 is day 0
}

DateTime DateTime::FromDayNumber(long long days) {
    long long z = days + 306;
    // The inverse of DayNumber: the same shift of 306, and again a division that rounds down for
    // negative values.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365: one for every 1460 days, one given back for
    // every 36524, and one for the era's last day. Day 146096 becomes 145999 and stays in year 399
    // instead of starting year 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Turns the month formula around: day 31 of the shifted year gives (155 + 2) / 153 = 1, which
    // is April, and the next line makes it day 1.
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the year shift for January and February.
    y += m <= 2;
    DateTime out;
    out.Year = static_cast<int>(y);
    out.Month = m;
    out.Day = d;
    return out;
}

DateTime DateTime::AddDays(long long days) const {
    // The day count takes care of month ends and leap days: 1 March 2024 less one day is 29
    // February 2024. The time of day is copied afterwards, since a day count does not carry it.
    DateTime out = FromDayNumber(DayNumber() + days);
    out.Hour = Hour;
    out.Minute = Minute;
    out.Second = Second;
    return out;
}

DateTime DateTime::Now() {
    // The run's own calendar clock when it has one (a test's or the driver's chosen date, the
    // device's clock on a real platform); the engine's wall clock without a run.
    engine::LocalDateTime now = engine::WallClock::Now();
    if (engine::Engine* e = EngineBinding::Bound())
        if (const platform::PlatformServices* services = platform::FindServices(*e);
            services != nullptr && services->clock)
            now = services->clock->Now();
    return {now.year, now.month, now.day, now.hour, now.minute, now.second};
}

std::string DataManager::FormatDate(const DateTime& d) {
    char buf[32];
    // Month first, padded to the widths ParseDate requires: 5 January 2025 gives 01/05/2025. Years
    // 1 to 9999 fit that form and can be read back.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.Month, d.Day, d.Year);
    return buf;
}

bool DataManager::ParseDate(std::string_view text, DateTime& out) {
    // Exactly MM/dd/yyyy: two digits, '/', two digits, '/', four digits.
    if (text.size() != 10 || text[2] != '/' || text[5] != '/') return false;
    int month = 0, day = 0, year = 0;
    if (!ParseDigits(text.substr(0, 2), month) || !ParseDigits(text.substr(3, 2), day) ||
        !ParseDigits(text.substr(6, 4), year))
        return false;
    // The order matters: the month is checked before DaysInMonth uses it as an index, and || stops
    // at the first test that holds. 02/29/2025 is refused, as that February has 28 days.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // Written after the checks have passed, so a refused text leaves out untouched. The time is
    // midnight.
    out = DateTime{year, month, day, 0, 0, 0};
    return true;
}

// The reference is to the shared object, so a caller that keeps it sees later changes by
// SetAdDefaults.
const AdAccountDefaults& DataManager::AdDefaults() {
    return Defaults();
}
void DataManager::SetAdDefaults(AdAccountDefaults defaults) {
    Defaults() = std::move(defaults);
}

// The accessors from here to SetTypeCheckAd differ in their row and value type; ranges, defaults
// and flushing are changed in the table, not here.
int DataManager::AdChildren() {
    return ReadInt<Pref::AdChildren>();
}
void DataManager::SetAdChildren(int v) {
    WriteInt<Pref::AdChildren>(v);
}
float DataManager::DelayAd() {
    return ReadFloat<Pref::DelayAd>();
}
void DataManager::SetDelayAd(float v) {
    WriteFloat<Pref::DelayAd>(v);
}
float DataManager::DelayFullBanner() {
    return ReadFloat<Pref::DelayFullBanner>();
}
void DataManager::SetDelayFullBanner(float v) {
    WriteFloat<Pref::DelayFullBanner>(v);
}
int DataManager::NumberRevive() {
    return ReadInt<Pref::NumberRevive>();
}
void DataManager::SetNumberRevive(int v) {
    WriteInt<Pref::NumberRevive>(v);
}
int DataManager::NumberShowGift() {
    return ReadInt<Pref::NumberShowGift>();
}
void DataManager::SetNumberShowGift(int v) {
    WriteInt<Pref::NumberShowGift>(v);
}
std::string DataManager::AppPromotionData() {
    return ReadText<Pref::AppPromotionData>();
}
void DataManager::SetAppPromotionData(std::string_view v) {
    WriteText<Pref::AppPromotionData>(v);
}
int DataManager::ShowAd() {
    return ReadInt<Pref::ShowAd>();
}
void DataManager::SetShowAd(int v) {
    WriteInt<Pref::ShowAd>(v);
}
int DataManager::RemoveAd() {
    return ReadInt<Pref::RemoveAd>();
}
void DataManager::SetRemoveAd(int v) {
    WriteInt<Pref::RemoveAd>(v);
}
int DataManager::ShowBannerIngame() {
    return ReadInt<Pref::ShowBannerIngame>();
}
void DataManager::SetShowBannerIngame(int v) {
    WriteInt<Pref::ShowBannerIngame>(v);
}
int DataManager::ShowCross() {
    return ReadInt<Pref::ShowCross>();
}
void DataManager::SetShowCross(int v) {
    WriteInt<Pref::ShowCross>(v);
}
// The row decides whether 1 or 0 stands for true, so the stored number may be the opposite of this
// answer.
bool DataManager::IsFirstTimePlay() {
    return ReadFlag<Pref::IsFirstTimePlay>();
}
void DataManager::SetIsFirstTimePlay(bool v) {
    WriteFlag<Pref::IsFirstTimePlay>(v);
}
float DataManager::PercentShowStart() {
    return ReadFloat<Pref::PercentShowStart>();
}
void DataManager::SetPercentShowStart(float v) {
    WriteFloat<Pref::PercentShowStart>(v);
}
float DataManager::PercentShowCross() {
    return ReadFloat<Pref::PercentShowCross>();
}
void DataManager::SetPercentShowCross(float v) {
    WriteFloat<Pref::PercentShowCross>(v);
}
std::string DataManager::OrvexID() {
    return ReadText<Pref::OrvexID>();
}
void DataManager::SetOrvexID(std::string_view v) {
    WriteText<Pref::OrvexID>(v);
}
std::string DataManager::AdmobBanner() {
    return ReadText<Pref::AdmobBanner>();
}
void DataManager::SetAdmobBanner(std::string_view v) {
    WriteText<Pref::AdmobBanner>(v);
}
std::string DataManager::AdmobBannerIngame() {
    return ReadText<Pref::AdmobBannerIngame>();
}
void DataManager::SetAdmobBannerIngame(std::string_view v) {
    WriteText<Pref::AdmobBannerIngame>(v);
}
std::string DataManager::AdmobFullBanner() {
    return ReadText<Pref::AdmobFullBanner>();
}
void DataManager::SetAdmobFullBanner(std::string_view v) {
    WriteText<Pref::AdmobFullBanner>(v);
}
std::string DataManager::AdmobVideo() {
    return ReadText<Pref::AdmobVideo>();
}
void DataManager::SetAdmobVideo(std::string_view v) {
    WriteText<Pref::AdmobVideo>(v);
}
std::string DataManager::NativeAd() {
    return ReadText<Pref::NativeAd>();
}
void DataManager::SetNativeAd(std::string_view v) {
    WriteText<Pref::NativeAd>(v);
}
int DataManager::MaxRevive() {
    return ReadInt<Pref::MaxRevive>();
}
void DataManager::SetMaxRevive(int v) {
    WriteInt<Pref::MaxRevive>(v);
}
// Returned without a check; Context::ReminderHours splits it at ':' and drops the parts that are
// no valid hours.
std::string DataManager::TimeLocalNoti() {
    return ReadText<Pref::TimeLocalNoti>();
}
void DataManager::SetTimeLocalNoti(std::string_view v) {
    WriteText<Pref::TimeLocalNoti>(v);
}
int DataManager::CheckShowAd() {
    return ReadInt<Pref::CheckShowAd>();
}
void DataManager::SetCheckShowAd(int v) {
    WriteInt<Pref::CheckShowAd>(v);
}
bool DataManager::IsSoundOn() {
    return ReadFlag<Pref::IsSoundOn>();
}
void DataManager::SetIsSoundOn(bool v) {
    WriteFlag<Pref::IsSoundOn>(v);
}
int DataManager::NumberSearchDefault() {
    return ReadInt<Pref::NumberSearchDefault>();
}
void DataManager::SetNumberSearchDefault(int v) {
    WriteInt<Pref::NumberSearchDefault>(v);
}
int DataManager::NumberRandomDefault() {
    return ReadInt<Pref::NumberRandomDefault>();
}
void DataManager::SetNumberRandomDefault(int v) {
    WriteInt<Pref::NumberRandomDefault>(v);
}
int DataManager::FakeGame() {
    return ReadInt<Pref::FakeGame>();
}
void DataManager::SetFakeGame(int v) {
    WriteInt<Pref::FakeGame>(v);
}
int DataManager::LevelShowGift() {
    return ReadInt<Pref::LevelShowGift>();
}
void DataManager::SetLevelShowGift(int v) {
    WriteInt<Pref::LevelShowGift>(v);
}
std::string DataManager::TimeConfig() {
    return ReadText<Pref::TimeConfig>();
}
// Stores the text alone. The table that Context searches is filled separately by
// Context::SetTimeConfig from members already split, and the same holds for the level config
// below.
void DataManager::SetTimeConfig(std::string_view v) {
    WriteText<Pref::TimeConfig>(v);
}
std::string DataManager::LevelConfig() {
    return ReadText<Pref::LevelConfig>();
}
void DataManager::SetLevelConfig(std::string_view v) {
    WriteText<Pref::LevelConfig>(v);
}
// In seconds of real time; Context::CheckCanShowInter compares the time since pacing restarted
// with it.
float DataManager::TimeCappingAd() {
    return ReadFloat<Pref::TimeCappingAd>();
}
void DataManager::SetTimeCappingAd(float v) {
    WriteFloat<Pref::TimeCappingAd>(v);
}
std::string DataManager::LevelCappingVideo() {
    return ReadText<Pref::LevelCappingVideo>();
}
void DataManager::SetLevelCappingVideo(std::string_view v) {
    WriteText<Pref::LevelCappingVideo>(v);
}
int DataManager::FixBug() {
    return ReadInt<Pref::FixBug>();
}
void DataManager::SetFixBug(int v) {
    WriteInt<Pref::FixBug>(v);
}
// At 0 Context::CheckCanShowInter wants both the count and the time; at another value either one
// is enough.
int DataManager::TypeCheckAd() {
    return ReadInt<Pref::TypeCheckAd>();
}
void DataManager::SetTypeCheckAd(int v) {
    WriteInt<Pref::TypeCheckAd>(v);
}

DateTime DataManager::TimeLogin() {
    const std::string text = ReadText<Pref::TimeLogin>();
    if (text.empty()) {
        const DateTime yesterday = DateTime::Now().AddDays(-1);
        // Reading an empty setting also writes it, so later reads find the same day. This first
        // answer keeps the current time of day, while the stored text holds the date alone and
        // reads back as midnight.
        SetTimeLogin(yesterday);
        return yesterday;
    }
    DateTime parsed;
    // A text that is no date gives MinValue and stays in the store; unlike an empty one, it is not
    // replaced.
    return ParseDate(text, parsed) ? parsed : DateTime::MinValue();
}

// Works like ReadInt for a setting without a table row: an absent key gives number.absent, and the
// result is held between least and most, which must be in that order.
int DataManager::ReadNumber(const StoredNumber& number) {
    return std::clamp(Store().GetInt(number.key, number.absent), number.least, number.most);
}

// The time of day is dropped, so two logins on the same date store the same text.
void DataManager::SetTimeLogin(const DateTime& v) {
    WriteText<Pref::TimeLogin>(FormatDate(v));
}

}  // namespace lumora
