// The static facade over the preference store: one typed property per setting, each bound to a
// fixed key and a default that applies while the key is absent. Every read goes to the store,
// so a value written anywhere is seen at once everywhere. Setters marked "flushes" save the
// store straight away; the others leave saving to the engine (pause, focus loss, quit).
#pragma once

#include <string>
#include <string_view>

namespace lumora {

struct StoredNumber;

// Key texts; each equals the constant's own name.
namespace GameEnums {
inline constexpr std::string_view AD_CHILDREN = "AD_CHILDREN";
inline constexpr std::string_view DELAY_AD = "DELAY_AD";
inline constexpr std::string_view DELAY_FULLBANNER = "DELAY_FULLBANNER";
inline constexpr std::string_view REVIVE = "REVIVE";
inline constexpr std::string_view NUNBER_SHOW_GIFT = "NUNBER_SHOW_GIFT";
inline constexpr std::string_view APP_PROMOTION = "APP_PROMOTION";
inline constexpr std::string_view SHOW_CROSS = "SHOW_CROSS";
inline constexpr std::string_view FIRST_TIME_PLAY = "FIRST_TIME_PLAY";
inline constexpr std::string_view PERCENT_SHOW_START = "PERCENT_SHOW_START";
inline constexpr std::string_view PERCENT_SHOW_CROSS = "PERCENT_SHOW_CROSS";
inline constexpr std::string_view ORVEX_ID = "ORVEX_ID";
inline constexpr std::string_view ADMOB_BANNER = "ADMOB_BANNER";
inline constexpr std::string_view ADMOB_BANNER_INGAME = "ADMOB_BANNER_INGAME";
inline constexpr std::string_view ADMOB_FULL_BANNER = "ADMOB_FULL_BANNER";
inline constexpr std::string_view ADMOB_VIDEO = "ADMOB_VIDEO";
inline constexpr std::string_view NATIVE_AD = "NATIVE_AD";
inline constexpr std::string_view NUMBER_SEARCH = "NUMBER_SEARCH";
inline constexpr std::string_view NUMBER_RANDOM = "NUMBER_RANDOM";
inline constexpr std::string_view FAKE_GAME = "FAKE_GAME";
inline constexpr std::string_view LEVEL_SHOW_GIFT = "LEVEL_SHOW_GIFT";
inline constexpr std::string_view AD_CAPPING_TIME = "AD_CAPPING_TIME";
inline constexpr std::string_view AD_CAPPING_LEVEL = "AD_CAPPING_LEVEL";
inline constexpr std::string_view FIX_BUG = "FIX_BUG";
inline constexpr std::string_view TYPE_CHECK_AD = "TYPE_CHECK_AD";
}  // namespace GameEnums

// A calendar date-time with a second resolution, as the daily gift compares them.
struct DateTime {
    int Year = 1;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    bool operator==(const DateTime&) const = default;
    // Days since 1 January of year 1 (proleptic Gregorian calendar).
    long long DayNumber() const;
    static DateTime FromDayNumber(long long days);
    // The current local date-time: the running game's calendar clock, else the wall clock.
    static DateTime Now();
    DateTime AddDays(long long days) const;
    static constexpr DateTime MinValue() { return {}; }
};

// The ad account settings that come with a build rather than from the code. The desktop reads
// them from the operator's settings; these are the values a build uses when none are given.
struct AdAccountDefaults {
    std::string AdmobBanner = "lumora-banner";
    std::string AdmobFullBanner = "lumora-interstitial";
    std::string AdmobVideo = "lumora-rewarded";
    std::string NativeAd = "lumora-native";
    std::string OrvexID = "lumora-video-network";
};

class DataManager {
  public:
    static int AdChildren();
    static void SetAdChildren(int v);
    static float DelayAd();
    static void SetDelayAd(float v);
    static float DelayFullBanner();
    static void SetDelayFullBanner(float v);
    static int NumberRevive();
    static void SetNumberRevive(int v);  // flushes
    static int NumberShowGift();
    static void SetNumberShowGift(int v);  // flushes
    static std::string AppPromotionData();
    static void SetAppPromotionData(std::string_view v);  // flushes
    static int ShowAd();
    static void SetShowAd(int v);  // flushes
    static int RemoveAd();
    static void SetRemoveAd(int v);
    static int ShowBannerIngame();
    static void SetShowBannerIngame(int v);  // flushes
    static int ShowCross();
    static void SetShowCross(int v);
    // Stored inverted: 0 means true, so a fresh install reads true.
    static bool IsFirstTimePlay();
    static void SetIsFirstTimePlay(bool v);
    static float PercentShowStart();
    static void SetPercentShowStart(float v);
    static float PercentShowCross();
    static void SetPercentShowCross(float v);
    static std::string OrvexID();
    static void SetOrvexID(std::string_view v);
    static std::string AdmobBanner();
    static void SetAdmobBanner(std::string_view v);
    static std::string AdmobBannerIngame();
    static void SetAdmobBannerIngame(std::string_view v);
    static std::string AdmobFullBanner();
    static void SetAdmobFullBanner(std::string_view v);
    static std::string AdmobVideo();
    static void SetAdmobVideo(std::string_view v);
    static std::string NativeAd();
    static void SetNativeAd(std::string_view v);
    static int MaxRevive();
    static void SetMaxRevive(int v);
    static std::string TimeLocalNoti();
    static void SetTimeLocalNoti(std::string_view v);
    static int CheckShowAd();
    static void SetCheckShowAd(int v);
    // A plain flag: true only when the stored integer is 1.
    static bool IsSoundOn();
    static void SetIsSoundOn(bool v);
    static int NumberSearchDefault();
    static void SetNumberSearchDefault(int v);
    static int NumberRandomDefault();
    static void SetNumberRandomDefault(int v);
    static int FakeGame();
    static void SetFakeGame(int v);
    static int LevelShowGift();
    static void SetLevelShowGift(int v);
    static std::string TimeConfig();
    static void SetTimeConfig(std::string_view v);
    static std::string LevelConfig();
    static void SetLevelConfig(std::string_view v);
    // Reading an absent or empty value stores and returns yesterday; an unreadable one reads
    // as the earliest date, which every later comparison treats as long past.
    static DateTime TimeLogin();
    static void SetTimeLogin(const DateTime& v);
    static float TimeCappingAd();
    static void SetTimeCappingAd(float v);
    static std::string LevelCappingVideo();
    static void SetLevelCappingVideo(std::string_view v);
    static int FixBug();
    static void SetFixBug(int v);
    static int TypeCheckAd();
    static void SetTypeCheckAd(int v);

    // One of the game's own numbers (preference_table.h: stored::kScore, ...), brought into its
    // range.
    static int ReadNumber(const StoredNumber& number);

    // The build's ad account settings (defaults of the ad unit properties).
    static const AdAccountDefaults& AdDefaults();
    static void SetAdDefaults(AdAccountDefaults defaults);

    // "MM/dd/yyyy", whatever the locale; the parser accepts exactly that pattern.
    static std::string FormatDate(const DateTime& d);
    static bool ParseDate(std::string_view text, DateTime& out);
};

}  // namespace lumora
