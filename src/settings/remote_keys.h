// Every key of the operator's remote configuration, defined once: its kind, the default the
// game takes while the key is absent or holds a value of another kind, the setting it writes
// (whose row in preference_table.h gives the range a number is kept in) and what it tunes. The
// application pass (remote_config_controller.h), the configuration checker
// (remote_config_check.h) and the schema generator (tools/config_schema.cpp) all read it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "settings/data_manager.h"
#include "settings/preference_table.h"

namespace lumora {

// What a remote value must be.
enum class RemoteKind {
    Int,    // a whole number
    Float,  // a number
    Text,
    // A JSON object (or its text) whose member names are level indices (0 = first level):
    LevelTable,    // members "time:columns:rows", the board of the level and those after it
    CappingTable,  // members a whole number of interstitial occasions
    TimeTable,     // members a time in seconds
    // A JSON array (or its text) of promoted apps.
    Catalogue,
};

// The keys, in the order the application pass first reads them.
enum class RemoteKey {
    AdChildren,
    PercentShowStart,
    PercentShowCross,
    DelayAd,
    AdmobBanner,
    NativeBanner,
    AdmobFullBanner,
    AdmobVideo,
    ShowBannerIngame,
    DelayFullBanner,
    ShowCross,
    NumberSearch,
    NumberRandom,
    FakeGame,
    TimeConfig,
    LevelConfig,
    TimeCappingAd,
    LevelCappingVideo,
    LevelShowGift,
    FixBug,
    MaxRevive,
    NumberShowGift,
    AppPromotion,
};

struct RemoteKeyDef {
    RemoteKey id;
    std::string_view key;
    RemoteKind kind;
    // The setting written; a second one when the key feeds two (MaxRevive).
    Pref writes;
    Pref alsoWrites;
    // The default of a number, a text, or an ad unit from the build's account settings.
    double number = 0;
    std::string_view text = {};
    std::string AdAccountDefaults::*account = nullptr;
    // What the key tunes and what in the game reads it, for the operators' documentation and
    // the schema.
    std::string_view meaning = {};
    std::string_view usedBy = {};
};

namespace remote {
constexpr RemoteKeyDef Int(RemoteKey id, std::string_view key, Pref writes, int v,
                           std::string_view meaning, std::string_view usedBy) {
    return {id, key,     RemoteKind::Int, writes, writes, static_cast<double>(v),
            {}, nullptr, meaning,         usedBy};
}
constexpr RemoteKeyDef Float(RemoteKey id, std::string_view key, Pref writes, double v,
                             std::string_view meaning, std::string_view usedBy) {
    return {id, key, RemoteKind::Float, writes, writes, v, {}, nullptr, meaning, usedBy};
}
constexpr RemoteKeyDef AdUnit(RemoteKey id, std::string_view key, Pref writes,
                              std::string AdAccountDefaults::*account, std::string_view meaning,
                              std::string_view usedBy) {
    return {id, key, RemoteKind::Text, writes, writes, 0, {}, account, meaning, usedBy};
}
constexpr RemoteKeyDef Table(RemoteKey id, std::string_view key, RemoteKind kind, Pref writes,
                             std::string_view meaning, std::string_view usedBy) {
    return {id, key, kind, writes, writes, 0, "", nullptr, meaning, usedBy};
}
}  // namespace remote

// clang-format off
inline constexpr std::array kRemoteKeys = {
    remote::Int(RemoteKey::AdChildren, "AdChildren", Pref::AdChildren, 0,
                "not 0: banner, interstitial and rewarded requests are tagged as child-directed", "ad requests"),
    remote::Float(RemoteKey::PercentShowStart, "PercentShowStart", Pref::PercentShowStart, 0.75,
                  "share of home-page visits after the first that offer the promotion popup or the daily gift", "home page"),
    remote::Float(RemoteKey::PercentShowCross, "PercentShowCross", Pref::PercentShowCross, 0.75,
                  "on those visits, a second draw above this checks the daily gift, else the promotion popup opens", "home page"),
    remote::Float(RemoteKey::DelayAd, "DelayAd", Pref::DelayAd, 0.5,
                  "seconds between the game-over or level-complete panel and its interstitial request", "game-over and level-complete panels"),
    remote::AdUnit(RemoteKey::AdmobBanner, "AdmobBanner", Pref::AdmobBanner, &AdAccountDefaults::AdmobBanner,
                   "banner ad unit id", "ad requests"),
    remote::AdUnit(RemoteKey::NativeBanner, "NativeBanner", Pref::NativeAd, &AdAccountDefaults::NativeAd,
                   "native ad unit id", "ad requests"),
    remote::AdUnit(RemoteKey::AdmobFullBanner, "AdmobFullBanner", Pref::AdmobFullBanner,
                   &AdAccountDefaults::AdmobFullBanner, "interstitial ad unit id", "ad requests"),
    remote::AdUnit(RemoteKey::AdmobVideo, "AdmobVideo", Pref::AdmobVideo, &AdAccountDefaults::AdmobVideo,
                   "rewarded-video ad unit id", "ad requests"),
    remote::Int(RemoteKey::ShowBannerIngame, "ShowBannerIngame", Pref::ShowBannerIngame, 0,
                "1: the banner also shows during play", "banner"),
    remote::Float(RemoteKey::DelayFullBanner, "DelayFullBanner", Pref::DelayFullBanner, 15,
                  "stored for the ad settings; no rule reads it", "nothing"),
    remote::Int(RemoteKey::ShowCross, "ShowCross", Pref::ShowCross, 0,
                "1: the home page's promotion button shows promoted apps", "promotion button"),
    remote::Int(RemoteKey::NumberSearch, "NumberSearch", Pref::NumberSearchDefault, 2,
                "hints a new game starts with", "new game"),
    remote::Int(RemoteKey::NumberRandom, "NumberRandom", Pref::NumberRandomDefault, 2,
                "shuffles a new game starts with", "new game"),
    remote::Int(RemoteKey::FakeGame, "FakeGame", Pref::FakeGame, 1,
                "1: new boards are dealt from the Lumora set (40 pictures), else the monster set (44); without the key an install keeps the set it has (1 when new)", "tile art, level gift"),
    remote::Table(RemoteKey::TimeConfig, "TimeConfig", RemoteKind::TimeTable, Pref::TimeConfig,
                  "a time in seconds per level; kept and parsed, no rule reads it", "nothing"),
    remote::Table(RemoteKey::LevelConfig, "LevelConfig", RemoteKind::LevelTable, Pref::LevelConfig,
                  "board size and time limit per level, \"time:columns:rows\" counting the empty ring; "
                  "levels before the first member use the built-in table", "level start"),
    remote::Float(RemoteKey::TimeCappingAd, "TimeCappingAd", Pref::TimeCappingAd, 60,
                  "least real seconds between two interstitials, and after start-up", "interstitial pacing"),
    remote::Table(RemoteKey::LevelCappingVideo, "LevelCappingVideo", RemoteKind::CappingTable,
                  Pref::LevelCappingVideo,
                  "interstitial occasions (pause, game over, level complete) needed per interstitial, "
                  "from each listed level on; 3 before the first member", "interstitial pacing"),
    remote::Int(RemoteKey::LevelShowGift, "LevelShowGift", Pref::LevelShowGift, 3,
                "levels started between two level-gift offers", "level gift"),
    remote::Int(RemoteKey::FixBug, "FixBug", Pref::FixBug, 1,
                "1: a new board deals its tiles in pairs, else in fours of one picture", "level start"),
    RemoteKeyDef{RemoteKey::MaxRevive, "MaxRevive", RemoteKind::Int, Pref::NumberRevive, Pref::MaxRevive, 1,
                 {}, nullptr, "revives a level offers when its time runs out", "revive offer"},
    remote::Int(RemoteKey::NumberShowGift, "NumberShowGift", Pref::NumberShowGift, 3,
                "the level gift is offered only while hints plus shuffles are below this", "level gift"),
    RemoteKeyDef{RemoteKey::AppPromotion, "AppPromotion", RemoteKind::Catalogue, Pref::AppPromotionData,
                 Pref::AppPromotionData, 0, "", nullptr,
                 "the promoted apps; an empty or absent value keeps the stored catalogue text", "promotion catalogue"},
};
// clang-format on

constexpr const RemoteKeyDef& RemoteKeyRow(RemoteKey id) {
    return kRemoteKeys[static_cast<std::size_t>(id)];
}

// The row of `key`, or nullptr for a key the game does not know.
const RemoteKeyDef* FindRemoteKey(std::string_view key);

// The range a number of this key is kept in: the range of the setting it writes, within what
// a 32-bit integer holds for whole numbers.
struct RemoteRange {
    double least;
    double most;
};
RemoteRange RangeOf(const RemoteKeyDef& row);

// The key's default as the game applies it: the number, the text, or the build's ad unit.
std::string DefaultText(const RemoteKeyDef& row);

namespace detail {
constexpr bool RemoteRowsFollowTheirIds() {
    for (std::size_t i = 0; i < kRemoteKeys.size(); ++i)
        if (static_cast<std::size_t>(kRemoteKeys[i].id) != i) return false;
    return true;
}
// A number key writes a number setting of the same kind; the others write text settings.
constexpr bool RemoteKindsMatchTheirSettings() {
    for (const RemoteKeyDef& row : kRemoteKeys) {
        for (const Pref p : {row.writes, row.alsoWrites}) {
            const PrefType t = Preference(p).def.type;
            const bool ok = row.kind == RemoteKind::Int     ? t == PrefType::Int
                            : row.kind == RemoteKind::Float ? t == PrefType::Float
                                                            : t == PrefType::Text;
            if (!ok) return false;
        }
    }
    return true;
}
}  // namespace detail
static_assert(detail::RemoteRowsFollowTheirIds(), "each row of kRemoteKeys sits at its id's index");
static_assert(detail::RemoteKindsMatchTheirSettings(),
              "a remote key writes a setting of another kind");

}  // namespace lumora
