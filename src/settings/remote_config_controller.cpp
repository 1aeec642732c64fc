/*
 * Carries the run's single fetch-and-apply pass. FetchData asks the platform's source for values;
 * its callback activates them in FetchCompleted, and then the controller placed in the scene
 * writes them through DataManager and rebuilds the Context tables from the stored texts. Without a
 * source the apply step runs at once. The progress of the pass is kept in class statics, while the
 * hand-offs to upper layers belong to the controller instance, so the two are reset and looked up
 * separately.
 */
#include "settings/remote_config_controller.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/statics.h"
#include "platform/platform_services.h"
#include "platform/remote_document.h"
#include "settings/context.h"
#include "settings/data_manager.h"
#include "settings/engine_binding.h"
#include "settings/remote_keys.h"

namespace lumora {
namespace {

// Hooks ResetStatics into engine::Statics at program start. Without it the fetch flag would
// survive Statics::ResetAll, and a second engine in the same process would not fetch.
const engine::Statics::Registrar kRegistrar{&RemoteConfigController::ResetStatics};

using ControllerSlot = engine::RegistrationSlot<RemoteConfigController>;

// Fresh values are fetched at most once a minute; a fetch within a minute reuses the last one.
constexpr double kCacheSeconds = 60;

// Looked up afresh on each call and not owned by the caller. Null when no engine is bound or no
// services are lent to it, so each caller tests the result.
platform::RemoteConfigSource* Source() {
    engine::Engine* e = EngineBinding::Bound();
    platform::PlatformServices* services = e != nullptr ? platform::FindServices(*e) : nullptr;
    return services != nullptr ? services->remoteConfig.get() : nullptr;
}

RemoteConfigController* PlacedController() {
    engine::Engine* e = EngineBinding::Bound();
    const ControllerSlot* slot = e != nullptr ? e->State().Find<ControllerSlot>() : nullptr;
    return slot != nullptr ? slot->Get() : nullptr;
}

// Rebuilds one table from its text when the text is not empty; a text that is not a JSON object
// leaves the table as it was.
void RebuildTable(const std::string& text, void (*set)(const Context::TableMembers&)) {
    // The outcome is the same as for a refused text, since ParseTableText does not accept an empty
    // one either: the table built earlier stays.
    if (text.empty()) return;
    Context::TableMembers members;
    if (ParseTableText(text, members)) set(members);
}

}  // namespace

// The ordered JSON type keeps the members as listed; the default one would sort them by name and
// put "10" before "9". Bad syntax yields a discarded value and too deep a text a null one, so the
// single object test below refuses both without an exception. The output is cleared only after
// that test, so a refused text leaves the caller's members untouched.
bool ParseTableText(const std::string& text,
                    std::vector<std::pair<std::string, std::string>>& members) {
    using json = nlohmann::ordered_json;
    // The text is remote or stored: one nested too deep to write its values back out is refused.
    const json doc = platform::JsonNestsWithin(text)
                         ? json::parse(text, nullptr, /*allow_exceptions=*/false)
                         : json();
    if (!doc.is_object()) return false;
    members.clear();
    for (const auto& [name, value] : doc.items()) {
        // Dumping a text value would keep its quotes, so 60:8:8 would arrive as "60:8:8" with the
        // marks included. Numbers and nested objects have no such problem and keep their JSON
        // form.
        const std::string* s = value.get_ptr<const std::string*>();
        members.emplace_back(name, s != nullptr ? *s : value.dump());
    }
    return true;
}

// Makes this controller the one PlacedController finds. The registration is kept as a member, so
// it lives as long as the component.
void RemoteConfigController::OnCreate() {
    _lent = GetEngine().State().Get<ControllerSlot>().Register(*this);
}

// Covers the three statics of the class; a new one needs its line here, or it carries over into
// the next run.
void RemoteConfigController::ResetStatics() {
    _fetchStarted = false;
    _lastFetch = FetchState::None;
    _applied = false;
}

const char* RemoteConfigController::FetchStateName(FetchState state) {
    switch (state) {
        case FetchState::None:
            return "none";
        case FetchState::Ok:
            return "ok";
        case FetchState::Cached:
            return "cached";
        case FetchState::Failed:
            return "failed";
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new state has no name here.
    return "none";
}

void RemoteConfigController::FetchData() {
    if (_fetchStarted) return;
    // Set before any work, so a missing source or a failed fetch also uses up the run's one pass;
    // neither is retried.
    _fetchStarted = true;
    // Captures nothing and finds the controller when it runs, because the answer may come after
    // the scene has changed. A pointer taken now could dangle by then.
    auto apply = [] {
        if (RemoteConfigController* c = PlacedController())
            c->ApplyValues();
        else
            engine::Log::Error("Remote configuration: no controller in the scene to apply it");
    };
    platform::RemoteConfigSource* source = Source();
    // FetchCompleted is skipped on this path, so LastFetch stays at None while Applied still
    // becomes true.
    if (source == nullptr) {
        engine::Log::Warning("Remote configuration: no source, the defaults apply");
        apply();
        return;
    }
    engine::Engine* e = EngineBinding::Bound();
    const engine::BackgroundWork::Ticket work =
        e != nullptr ? e->Background().Begin("remote-config") : engine::BackgroundWork::Ticket();
    // Activation must come before the apply step, which reads the active configuration; the other
    // way round it would write the previous values. The ticket is finished last, so the background
    // work stays open until the values are stored.
    source->Fetch(kCacheSeconds, [apply, work](const platform::FetchResult& result) {
        FetchCompleted(result);
        apply();
        work.Done();
    });
}

void RemoteConfigController::FetchCompleted(const platform::FetchResult& result) {
    platform::RemoteConfigSource* source = Source();
    engine::Log::Info("Fetch Completed");
    if (source == nullptr) return;
    if (result.ok) {
        // The result of Activate decides only the log line; the state follows the fetch result.
        if (source->Activate()) engine::Log::Info("Active");
        _lastFetch = result.cached ? FetchState::Cached : FetchState::Ok;
    } else if (source->SourceName().empty()) {
        // A source without a name counts as no source, so its failure brings no warning.
        _lastFetch = FetchState::None;
    } else {
        _lastFetch = FetchState::Failed;
        engine::Log::Warning(engine::Str("Remote configuration fetch failed (", result.error,
                                         "): the last active configuration stays"));
    }
    // Keys only, no values, so long texts such as the catalogue stay out of the log. After a
    // failed fetch this lists what is still active.
    for (const std::string& key : source->Keys()) engine::Log::Info(key);
}

// There are two fallbacks. An absent key, or no source at all, logs and returns the default; a
// value that is not a text returns it silently, as ReportProblems has already named it during the
// pass.
std::string RemoteConfigController::GetStringValue(const std::string& key,
                                                   const std::string& defaultValue) {
    platform::RemoteConfigSource* source = Source();
    const std::optional<platform::RemoteValue> v =
        source != nullptr ? source->Get(key) : std::nullopt;
    if (!v) {
        engine::Log::Info("NO Key:" + key);
        return defaultValue;
    }
    return v->AsString().value_or(defaultValue);
}

int RemoteConfigController::GetIntValue(const std::string& key, int defaultValue) {
    platform::RemoteConfigSource* source = Source();
    const std::optional<std::int64_t> v = source != nullptr ? source->GetInt(key) : std::nullopt;
    // Tested on the 64-bit value, before narrowing: 2 to the 40th cast to 32 bits would come out
    // as a believable 0.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*v);
}

float RemoteConfigController::GetFloatValue(const std::string& key, float defaultValue) {
    platform::RemoteConfigSource* source = Source();
    const std::optional<double> v = source != nullptr ? source->GetFloat(key) : std::nullopt;
    // NaN needs the isfinite test because it compares false with any limit. A double beyond the
    // float range, such as 1e300, must not reach the cast, whose result would be undefined.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max())
        return defaultValue;
    return static_cast<float>(*v);
}

namespace {

// The typed reads of one key of the table, with its own default.
int Int(RemoteKey id) {
    const RemoteKeyDef& row = RemoteKeyRow(id);
    return RemoteConfigController::GetIntValue(std::string(row.key), static_cast<int>(row.number));
}
float Float(RemoteKey id) {
    const RemoteKeyDef& row = RemoteKeyRow(id);
    return RemoteConfigController::GetFloatValue(std::string(row.key),
                                                 static_cast<float>(row.number));
}
std::string Text(RemoteKey id) {
    const RemoteKeyDef& row = RemoteKeyRow(id);
    return RemoteConfigController::GetStringValue(std::string(row.key), DefaultText(row));
}

}  // namespace

// Only reports: it changes no value, and ApplyValues reads the source again through the typed
// getters. Facts must be filled in before the pass, or the checks that depend on it are left out.
void RemoteConfigController::ReportProblems() const {
    platform::RemoteConfigSource* source = Source();
    if (source == nullptr) return;
    platform::RemoteValues values;
    for (const std::string& key : source->Keys())
        if (std::optional<platform::RemoteValue> v = source->Get(key))
            values.emplace_back(key, std::move(*v));
    for (const ConfigProblem& problem : CheckRemoteValues(values, Facts))
        engine::Log::Warning(problem.Line());
}

void RemoteConfigController::ApplyValues() {
    // Set first, so Applied() is already true while the hand-offs below run.
    _applied = true;
    ReportProblems();
    using K = RemoteKey;
    DataManager::SetAdChildren(Int(K::AdChildren));
    DataManager::SetPercentShowStart(Float(K::PercentShowStart));
    DataManager::SetPercentShowCross(Float(K::PercentShowCross));
    DataManager::SetDelayAd(Float(K::DelayAd));
    DataManager::SetAdmobBanner(Text(K::AdmobBanner));
    DataManager::SetNativeAd(Text(K::NativeBanner));
    DataManager::SetAdmobFullBanner(Text(K::AdmobFullBanner));
    DataManager::SetAdmobVideo(Text(K::AdmobVideo));
    DataManager::SetShowBannerIngame(Int(K::ShowBannerIngame));
    DataManager::SetDelayFullBanner(Float(K::DelayFullBanner));
    DataManager::SetShowCross(Int(K::ShowCross));
    DataManager::SetNumberSearchDefault(Int(K::NumberSearch));
    DataManager::SetNumberRandomDefault(Int(K::NumberRandom));
    // The art set moves only when the operator names one: an install keeps the pictures of its
    // first run, and a board saved in one set is never continued in the other.
    DataManager::SetFakeGame(RemoteConfigController::GetIntValue(
        std::string(RemoteKeyRow(K::FakeGame).key), DataManager::FakeGame()));
    DataManager::SetTimeConfig(Text(K::TimeConfig));
    DataManager::SetLevelConfig(Text(K::LevelConfig));
    DataManager::SetTimeCappingAd(Float(K::TimeCappingAd));
    DataManager::SetLevelCappingVideo(Text(K::LevelCappingVideo));
    DataManager::SetLevelShowGift(Int(K::LevelShowGift));
    DataManager::SetFixBug(Int(K::FixBug));
    DataManager::SetNumberRevive(Int(K::MaxRevive));
    DataManager::SetNumberShowGift(Int(K::NumberShowGift));
    // Reads back the text stored a few lines above, so the setter has to come first; the same
    // holds for the time and level tables below.
    RebuildTable(DataManager::LevelCappingVideo(), &Context::SetLevelCappingAd);
    // The second preference fed by the MaxRevive key; SetNumberRevive above stores the same number
    // under another name.
    DataManager::SetMaxRevive(Int(K::MaxRevive));
    RebuildTable(DataManager::TimeConfig(), &Context::SetTimeConfig);
    RebuildTable(DataManager::LevelConfig(), &Context::SetLevelConfig);
    // Follows SetFakeGame, so the art is chosen with the set this pass settled on. The test is
    // needed because calling an empty std::function throws.
    if (ChooseTileArt)
        ChooseTileArt();
    else
        engine::Log::Warning("Remote configuration: no game controller to choose the tile art");
    const std::string promotion = Text(K::AppPromotion);
    // With no text, the catalogue stored by an earlier run is neither overwritten nor handed on.
    if (!promotion.empty()) {
        DataManager::SetAppPromotionData(promotion);
        if (ConvertDataToAppData) ConvertDataToAppData(promotion);
    }
}

}  // namespace lumora
