#include "settings/data_manager.h"

#include <charconv>
#include <cstdio>

#include "engine/prefs_store.h"
#include "engine/wall_clock.h"
#include "settings/engine_binding.h"

namespace lumora {
namespace {

engine::PrefsStore& Store() {
    return EngineBinding::Prefs();
}

int GetInt(std::string_view key, int def) {
    return Store().GetInt(key, def);
}
float GetFloat(std::string_view key, float def) {
    return Store().GetFloat(key, def);
}
std::string GetString(std::string_view key, std::string_view def) {
    return Store().GetString(key, def);
}

void SetInt(std::string_view key, int v, bool flush = false) {
    Store().SetInt(key, v);
    if (flush) Store().Flush();
}
void SetFloat(std::string_view key, float v) {
    Store().SetFloat(key, v);
}
void SetString(std::string_view key, std::string_view v, bool flush = false) {
    Store().SetString(key, v);
    if (flush) Store().Flush();
}

AdAccountDefaults& Defaults() {
    static AdAccountDefaults defaults;
    return defaults;
}

bool IsLeap(long long y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool ParseDigits(std::string_view s, int& out) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return std::from_chars(s.data(), s.data() + s.size(), out).ec == std::errc();
}

}  // namespace

// Civil-from-days and days-from-civil, counted from 1 January of year 1.
long long DateTime::DayNumber() const {
    long long y = Year;
    const int m = Month;
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;  // 0001-01-01 is day 0
}

DateTime DateTime::FromDayNumber(long long days) {
    long long z = days + 306;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y += m <= 2;
    DateTime out;
    out.Year = static_cast<int>(y);
    out.Month = m;
    out.Day = d;
    return out;
}

DateTime DateTime::AddDays(long long days) const {
    DateTime out = FromDayNumber(DayNumber() + days);
    out.Hour = Hour;
    out.Minute = Minute;
    out.Second = Second;
    return out;
}

DateTime DateTime::Now() {
    const engine::LocalDateTime now = engine::WallClock::Now();
    return {now.year, now.month, now.day, now.hour, now.minute, now.second};
}

std::string DataManager::FormatDate(const DateTime& d) {
    char buf[32];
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
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    out = DateTime{year, month, day, 0, 0, 0};
    return true;
}

const AdAccountDefaults& DataManager::AdDefaults() {
    return Defaults();
}
void DataManager::SetAdDefaults(AdAccountDefaults defaults) {
    Defaults() = std::move(defaults);
}

int DataManager::AdChildren() {
    return GetInt(GameEnums::AD_CHILDREN, 0);
}
void DataManager::SetAdChildren(int v) {
    SetInt(GameEnums::AD_CHILDREN, v);
}
float DataManager::DelayAd() {
    return GetFloat(GameEnums::DELAY_AD, 0.5f);
}
void DataManager::SetDelayAd(float v) {
    SetFloat(GameEnums::DELAY_AD, v);
}
float DataManager::DelayFullBanner() {
    return GetFloat(GameEnums::DELAY_FULLBANNER, 5);
}
void DataManager::SetDelayFullBanner(float v) {
    SetFloat(GameEnums::DELAY_FULLBANNER, v);
}
int DataManager::NumberRevive() {
    return GetInt(GameEnums::REVIVE, 1);
}
void DataManager::SetNumberRevive(int v) {
    SetInt(GameEnums::REVIVE, v, true);
}
int DataManager::NumberShowGift() {
    return GetInt(GameEnums::NUNBER_SHOW_GIFT, 3);
}
void DataManager::SetNumberShowGift(int v) {
    SetInt(GameEnums::NUNBER_SHOW_GIFT, v, true);
}
std::string DataManager::AppPromotionData() {
    return GetString(GameEnums::APP_PROMOTION, "");
}
void DataManager::SetAppPromotionData(std::string_view v) {
    SetString(GameEnums::APP_PROMOTION, v, true);
}
int DataManager::ShowAd() {
    return GetInt("ShowAd", 1);
}
void DataManager::SetShowAd(int v) {
    SetInt("ShowAd", v, true);
}
int DataManager::RemoveAd() {
    return GetInt("RemoveAd", 0);
}
void DataManager::SetRemoveAd(int v) {
    SetInt("RemoveAd", v);
}
int DataManager::ShowBannerIngame() {
    return GetInt("ShowBannerIngame", 1);
}
void DataManager::SetShowBannerIngame(int v) {
    SetInt("ShowBannerIngame", v, true);
}
int DataManager::ShowCross() {
    return GetInt(GameEnums::SHOW_CROSS, 0);
}
void DataManager::SetShowCross(int v) {
    SetInt(GameEnums::SHOW_CROSS, v);
}
bool DataManager::IsFirstTimePlay() {
    return GetInt(GameEnums::FIRST_TIME_PLAY, 0) == 0;
}
void DataManager::SetIsFirstTimePlay(bool v) {
    SetInt(GameEnums::FIRST_TIME_PLAY, v ? 0 : 1);
}
float DataManager::PercentShowStart() {
    return GetFloat(GameEnums::PERCENT_SHOW_START, 0);
}
void DataManager::SetPercentShowStart(float v) {
    SetFloat(GameEnums::PERCENT_SHOW_START, v);
}
float DataManager::PercentShowCross() {
    return GetFloat(GameEnums::PERCENT_SHOW_CROSS, 0);
}
void DataManager::SetPercentShowCross(float v) {
    SetFloat(GameEnums::PERCENT_SHOW_CROSS, v);
}
std::string DataManager::OrvexID() {
    return GetString(GameEnums::ORVEX_ID, Defaults().OrvexID);
}
void DataManager::SetOrvexID(std::string_view v) {
    SetString(GameEnums::ORVEX_ID, v);
}
std::string DataManager::AdmobBanner() {
    return GetString(GameEnums::ADMOB_BANNER, Defaults().AdmobBanner);
}
void DataManager::SetAdmobBanner(std::string_view v) {
    SetString(GameEnums::ADMOB_BANNER, v);
}
std::string DataManager::AdmobBannerIngame() {
    return GetString(GameEnums::ADMOB_BANNER_INGAME, Defaults().AdmobBanner);
}
void DataManager::SetAdmobBannerIngame(std::string_view v) {
    SetString(GameEnums::ADMOB_BANNER_INGAME, v);
}
std::string DataManager::AdmobFullBanner() {
    return GetString(GameEnums::ADMOB_FULL_BANNER, Defaults().AdmobFullBanner);
}
void DataManager::SetAdmobFullBanner(std::string_view v) {
    SetString(GameEnums::ADMOB_FULL_BANNER, v);
}
std::string DataManager::AdmobVideo() {
    return GetString(GameEnums::ADMOB_VIDEO, Defaults().AdmobVideo);
}
void DataManager::SetAdmobVideo(std::string_view v) {
    SetString(GameEnums::ADMOB_VIDEO, v);
}
std::string DataManager::NativeAd() {
    return GetString(GameEnums::NATIVE_AD, Defaults().NativeAd);
}
void DataManager::SetNativeAd(std::string_view v) {
    SetString(GameEnums::NATIVE_AD, v);
}
int DataManager::MaxRevive() {
    return GetInt("MaxRevive", 1);
}
void DataManager::SetMaxRevive(int v) {
    SetInt("MaxRevive", v);
}
std::string DataManager::TimeLocalNoti() {
    return GetString("TimeLocalNoti", "24:72:120");
}
void DataManager::SetTimeLocalNoti(std::string_view v) {
    SetString("TimeLocalNoti", v);
}
int DataManager::CheckShowAd() {
    return GetInt("CheckShowAd", 1);
}
void DataManager::SetCheckShowAd(int v) {
    SetInt("CheckShowAd", v);
}
bool DataManager::IsSoundOn() {
    return GetInt("IsSoundOn", 1) == 1;
}
void DataManager::SetIsSoundOn(bool v) {
    SetInt("IsSoundOn", v ? 1 : 0);
}
int DataManager::NumberSearchDefault() {
    return GetInt(GameEnums::NUMBER_SEARCH, 2);
}
void DataManager::SetNumberSearchDefault(int v) {
    SetInt(GameEnums::NUMBER_SEARCH, v);
}
int DataManager::NumberRandomDefault() {
    return GetInt(GameEnums::NUMBER_RANDOM, 2);
}
void DataManager::SetNumberRandomDefault(int v) {
    SetInt(GameEnums::NUMBER_RANDOM, v);
}
int DataManager::FakeGame() {
    return GetInt(GameEnums::FAKE_GAME, 1);
}
void DataManager::SetFakeGame(int v) {
    SetInt(GameEnums::FAKE_GAME, v);
}
int DataManager::LevelShowGift() {
    return GetInt(GameEnums::LEVEL_SHOW_GIFT, 3);
}
void DataManager::SetLevelShowGift(int v) {
    SetInt(GameEnums::LEVEL_SHOW_GIFT, v);
}
std::string DataManager::TimeConfig() {
    return GetString("TimeConfig", "");
}
void DataManager::SetTimeConfig(std::string_view v) {
    SetString("TimeConfig", v);
}
std::string DataManager::LevelConfig() {
    return GetString("LevelConfig", "");
}
void DataManager::SetLevelConfig(std::string_view v) {
    SetString("LevelConfig", v);
}
float DataManager::TimeCappingAd() {
    return GetFloat(GameEnums::AD_CAPPING_TIME, 60);
}
void DataManager::SetTimeCappingAd(float v) {
    SetFloat(GameEnums::AD_CAPPING_TIME, v);
}
std::string DataManager::LevelCappingVideo() {
    return GetString(GameEnums::AD_CAPPING_LEVEL, "");
}
void DataManager::SetLevelCappingVideo(std::string_view v) {
    SetString(GameEnums::AD_CAPPING_LEVEL, v);
}
int DataManager::FixBug() {
    return GetInt(GameEnums::FIX_BUG, 1);
}
void DataManager::SetFixBug(int v) {
    SetInt(GameEnums::FIX_BUG, v);
}
int DataManager::TypeCheckAd() {
    return GetInt(GameEnums::TYPE_CHECK_AD, 0);
}
void DataManager::SetTypeCheckAd(int v) {
    SetInt(GameEnums::TYPE_CHECK_AD, v);
}

DateTime DataManager::TimeLogin() {
    const std::string text = GetString("TimeLogin", "");
    if (text.empty()) {
        const DateTime yesterday = DateTime::Now().AddDays(-1);
        SetTimeLogin(yesterday);
        return yesterday;
    }
    DateTime parsed;
    return ParseDate(text, parsed) ? parsed : DateTime::MinValue();
}

void DataManager::SetTimeLogin(const DateTime& v) {
    SetString("TimeLogin", FormatDate(v));
}

}  // namespace lumora
