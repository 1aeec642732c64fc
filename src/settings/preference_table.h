// Every setting DataManager serves, defined once: its key, how it is stored, the default that
// applies while the key is absent, the range a read keeps a number in, and whether writing it
// saves the store at once. The DataManager accessors are one-line wrappers over this table. Of
// the keys the game keeps outside DataManager, the scores have their ranges at the end; the
// tutorial flag is only compared, and the saved game is checked as a whole (play/saved_game.h).
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "settings/data_manager.h"

namespace lumora {

// How a setting is kept in the store and read back.
enum class PrefType {
    Int,
    Float,
    Text,
    // An integer that reads true exactly when it is 1, written as 1 or 0.
    Flag,
    // An integer that reads true when it is 0, written as 0 for true and 1 for false, so an
    // absent key reads true.
    InvertedFlag,
    // Text holding a date as "MM/dd/yyyy".
    Date,
};

enum class Flush : bool { Later, AtOnce };

// The most hints, shuffles, revives or gifts a count setting can stand for. A store can hold
// anything (edited by hand, damaged, written by an old build), and these counts are added to
// and shown; far beyond any tuning, far below where a sum could overflow.
inline constexpr int kMostCount = 9'999;

// What a setting reads while its key is absent, and for numbers the range a read brings a
// stored value into (a float that is not a number reads as the default). Text defaults of the
// ad units come from the build's ad account settings, so they name a field of
// AdAccountDefaults instead of a text.
struct PrefDefault {
    PrefType type = PrefType::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string_view text = {};
    std::string AdAccountDefaults::*account = nullptr;
    int leastInt = std::numeric_limits<int>::min();
    int mostInt = std::numeric_limits<int>::max();
    float leastFloat = -std::numeric_limits<float>::max();
    float mostFloat = std::numeric_limits<float>::max();
};

// Row builders: pref::Int(0), pref::Count(2), pref::Float(0.5f, 0, 60), pref::Flag(true), ...
namespace pref {
// An integer compared with fixed values only (a switch, a mode): any value is safe.
constexpr PrefDefault Int(int v) {
    PrefDefault d;
    d.type = PrefType::Int;
    d.intValue = v;
    return d;
}
// An integer the game counts with: 0..kMostCount.
constexpr PrefDefault Count(int v) {
    PrefDefault d = Int(v);
    d.leastInt = 0;
    d.mostInt = kMostCount;
    return d;
}
// A float the game computes with, kept in least..most.
constexpr PrefDefault Float(float v, float least, float most) {
    PrefDefault d;
    d.type = PrefType::Float;
    d.floatValue = v;
    d.leastFloat = least;
    d.mostFloat = most;
    return d;
}
constexpr PrefDefault Text(std::string_view v) {
    PrefDefault d;
    d.type = PrefType::Text;
    d.text = v;
    return d;
}
constexpr PrefDefault AccountText(std::string AdAccountDefaults::*field) {
    PrefDefault d;
    d.type = PrefType::Text;
    d.account = field;
    return d;
}
// A flag's default is kept as the integer an absent key stands for.
constexpr PrefDefault Flag(bool v) {
    PrefDefault d;
    d.type = PrefType::Flag;
    d.intValue = v ? 1 : 0;
    return d;
}
constexpr PrefDefault InvertedFlag(bool v) {
    PrefDefault d;
    d.type = PrefType::InvertedFlag;
    d.intValue = v ? 0 : 1;
    return d;
}
constexpr PrefDefault Date() {
    PrefDefault d;
    d.type = PrefType::Date;
    return d;
}
}  // namespace pref

// The settings, in the order of the table below; the names are the DataManager properties.
enum class Pref {
    AdChildren,
    DelayAd,
    DelayFullBanner,
    NumberRevive,
    NumberShowGift,
    AppPromotionData,
    ShowAd,
    RemoveAd,
    ShowBannerIngame,
    ShowCross,
    IsFirstTimePlay,
    PercentShowStart,
    PercentShowCross,
    OrvexID,
    AdmobBanner,
    AdmobBannerIngame,
    AdmobFullBanner,
    AdmobVideo,
    NativeAd,
    MaxRevive,
    TimeLocalNoti,
    CheckShowAd,
    IsSoundOn,
    NumberSearchDefault,
    NumberRandomDefault,
    FakeGame,
    LevelShowGift,
    TimeConfig,
    LevelConfig,
    TimeLogin,
    TimeCappingAd,
    LevelCappingVideo,
    FixBug,
    TypeCheckAd,
};

struct PrefDef {
    Pref id;
    std::string_view property;
    std::string_view key;
    PrefDefault def;
    Flush flush = Flush::Later;
};

// clang-format off
inline constexpr std::array kPreferences = {
    PrefDef{Pref::AdChildren,          "AdChildren",         GameEnums::AD_CHILDREN,         pref::Int(0)},
    PrefDef{Pref::DelayAd,             "DelayAd",            GameEnums::DELAY_AD,            pref::Float(0.5f, 0, 60)},
    PrefDef{Pref::DelayFullBanner,     "DelayFullBanner",    GameEnums::DELAY_FULLBANNER,    pref::Float(5, 0, 3600)},
    PrefDef{Pref::NumberRevive,        "NumberRevive",       GameEnums::REVIVE,              pref::Count(1), Flush::AtOnce},
    PrefDef{Pref::NumberShowGift,      "NumberShowGift",     GameEnums::NUNBER_SHOW_GIFT,    pref::Count(3), Flush::AtOnce},
    PrefDef{Pref::AppPromotionData,    "AppPromotionData",   GameEnums::APP_PROMOTION,       pref::Text(""), Flush::AtOnce},
    PrefDef{Pref::ShowAd,              "ShowAd",             "ShowAd",                       pref::Int(1), Flush::AtOnce},
    PrefDef{Pref::RemoveAd,            "RemoveAd",           "RemoveAd",                     pref::Int(0)},
    PrefDef{Pref::ShowBannerIngame,    "ShowBannerIngame",   "ShowBannerIngame",             pref::Int(1), Flush::AtOnce},
    PrefDef{Pref::ShowCross,           "ShowCross",          GameEnums::SHOW_CROSS,          pref::Int(0)},
    PrefDef{Pref::IsFirstTimePlay,     "IsFirstTimePlay",    GameEnums::FIRST_TIME_PLAY,     pref::InvertedFlag(true)},
    PrefDef{Pref::PercentShowStart,    "PercentShowStart",   GameEnums::PERCENT_SHOW_START,  pref::Float(0, 0, 1)},
    PrefDef{Pref::PercentShowCross,    "PercentShowCross",   GameEnums::PERCENT_SHOW_CROSS,  pref::Float(0, 0, 1)},
    PrefDef{Pref::OrvexID,             "OrvexID",            GameEnums::ORVEX_ID,            pref::AccountText(&AdAccountDefaults::OrvexID)},
    PrefDef{Pref::AdmobBanner,         "AdmobBanner",        GameEnums::ADMOB_BANNER,        pref::AccountText(&AdAccountDefaults::AdmobBanner)},
    PrefDef{Pref::AdmobBannerIngame,   "AdmobBannerIngame",  GameEnums::ADMOB_BANNER_INGAME, pref::AccountText(&AdAccountDefaults::AdmobBanner)},
    PrefDef{Pref::AdmobFullBanner,     "AdmobFullBanner",    GameEnums::ADMOB_FULL_BANNER,   pref::AccountText(&AdAccountDefaults::AdmobFullBanner)},
    PrefDef{Pref::AdmobVideo,          "AdmobVideo",         GameEnums::ADMOB_VIDEO,         pref::AccountText(&AdAccountDefaults::AdmobVideo)},
    PrefDef{Pref::NativeAd,            "NativeAd",           GameEnums::NATIVE_AD,           pref::AccountText(&AdAccountDefaults::NativeAd)},
    PrefDef{Pref::MaxRevive,           "MaxRevive",          "MaxRevive",                    pref::Count(1)},
    PrefDef{Pref::TimeLocalNoti,       "TimeLocalNoti",      "TimeLocalNoti",                pref::Text("24:72:120")},
    PrefDef{Pref::CheckShowAd,         "CheckShowAd",        "CheckShowAd",                  pref::Int(1)},
    PrefDef{Pref::IsSoundOn,           "IsSoundOn",          "IsSoundOn",                    pref::Flag(true), Flush::AtOnce},
    PrefDef{Pref::NumberSearchDefault, "NumberSearchDefault",GameEnums::NUMBER_SEARCH,       pref::Count(2)},
    PrefDef{Pref::NumberRandomDefault, "NumberRandomDefault",GameEnums::NUMBER_RANDOM,       pref::Count(2)},
    PrefDef{Pref::FakeGame,            "FakeGame",           GameEnums::FAKE_GAME,           pref::Int(1)},
    PrefDef{Pref::LevelShowGift,       "LevelShowGift",      GameEnums::LEVEL_SHOW_GIFT,     pref::Count(3)},
    PrefDef{Pref::TimeConfig,          "TimeConfig",         "TimeConfig",                   pref::Text("")},
    PrefDef{Pref::LevelConfig,         "LevelConfig",        "LevelConfig",                  pref::Text("")},
    // Absent or empty, the first read stores and returns yesterday (see DataManager).
    PrefDef{Pref::TimeLogin,           "TimeLogin",          "TimeLogin",                    pref::Date()},
    PrefDef{Pref::TimeCappingAd,       "TimeCappingAd",      GameEnums::AD_CAPPING_TIME,     pref::Float(60, 0, 86400)},
    PrefDef{Pref::LevelCappingVideo,   "LevelCappingVideo",  GameEnums::AD_CAPPING_LEVEL,    pref::Text("")},
    PrefDef{Pref::FixBug,              "FixBug",             GameEnums::FIX_BUG,             pref::Int(1)},
    PrefDef{Pref::TypeCheckAd,         "TypeCheckAd",        GameEnums::TYPE_CHECK_AD,       pref::Int(0)},
};
// clang-format on

constexpr const PrefDef& Preference(Pref id) {
    return kPreferences[static_cast<std::size_t>(id)];
}

namespace detail {
constexpr bool RowsFollowTheirIds() {
    for (std::size_t i = 0; i < kPreferences.size(); ++i)
        if (static_cast<std::size_t>(kPreferences[i].id) != i) return false;
    return true;
}
constexpr bool KeysAreDistinct() {
    for (std::size_t i = 0; i < kPreferences.size(); ++i)
        for (std::size_t j = i + 1; j < kPreferences.size(); ++j)
            if (kPreferences[i].key == kPreferences[j].key) return false;
    return true;
}
constexpr bool DefaultsAreInTheirRanges() {
    for (const PrefDef& row : kPreferences) {
        const PrefDefault& d = row.def;
        if (d.intValue < d.leastInt || d.intValue > d.mostInt) return false;
        if (d.floatValue < d.leastFloat || d.floatValue > d.mostFloat) return false;
    }
    return true;
}
}  // namespace detail
static_assert(detail::RowsFollowTheirIds(), "each row of kPreferences sits at its Pref's index");
static_assert(detail::KeysAreDistinct(), "two settings of kPreferences share a key");
static_assert(detail::DefaultsAreInTheirRanges(), "a default of kPreferences is outside its range");

// An integer the game keeps under a key of its own, outside DataManager's properties, and the
// range DataManager::ReadNumber brings it into.
struct StoredNumber {
    std::string_view key;
    int absent;
    int least;
    int most;
};

namespace stored {
// The scores only grow from what is stored (by saturating adds), so 0..INT_MAX is theirs.
inline constexpr StoredNumber kScore{"Score", 0, 0, std::numeric_limits<int>::max()};
inline constexpr StoredNumber kHighScore{"HighScore", 0, 0, std::numeric_limits<int>::max()};
}  // namespace stored

}  // namespace lumora
