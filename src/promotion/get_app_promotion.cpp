/*
 * Turns the remote JSON text into the list of promoted apps and keeps their icons on disk.
 * ConvertDataToAppData parses the text, AppendRecords takes the records one by one through
 * ReadRecord and starts an IEDownloadImage coroutine for each one read, and PruneCache then
 * deletes files whose id was not read. The list is complete when the call returns, while icons may
 * arrive later, and a failed icon does not change the list. Without a download or decoder service
 * no icon is fetched.
 */
#include "promotion/get_app_promotion.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/pending.h"
#include "platform/platform_services.h"
#include "promotion/promotion_cache.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

using json = nlohmann::ordered_json;

// A value in its text form: a string as it stands, a number as its decimal text. Anything else
// (true, null, a list) has no text form and counts as missing.
std::optional<std::string> TextForm(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    // Tested before is_number_integer, which is also true for unsigned values: the other order
    // would turn 18446744073709551615 into -1.
    if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_number_float()) return value.dump();
    return std::nullopt;
}

// One record of the catalogue text, or nothing with the reason in `why`.
std::optional<AppPromotionData> ReadRecord(const json& element, std::string& why) {
    if (!element.is_object()) {
        why = "not an object";
        return std::nullopt;
    }
    auto field = [&](const char* key, bool required) -> std::optional<std::string> {
        const auto it = element.find(key);
        // A missing optional key yields an empty string, which is a value and lets the record
        // pass. A key that is present but null still fails in TextForm, even for "full_image".
        if (it == element.end()) {
            if (required) why = engine::Str("no \"", key, "\"");
            return required ? std::nullopt : std::optional<std::string>(std::string());
        }
        std::optional<std::string> text = TextForm(*it);
        if (!text) why = engine::Str("\"", key, "\" is neither text nor a number");
        return text;
    };
    // The keys in the order they are read; only "full_image" may be missing.
    enum Key : std::size_t { kName, kLink, kImage, kFullImage, kId, kPackage, kScore };
    // Must stay in the order of Key, because the loop stores each text at its position here and
    // the code below reads it back by enumerator: v[kScore] is v[6].
    static constexpr std::array<std::pair<const char*, bool>, 7> kKeys = {{{"name", true},
                                                                           {"link", true},
                                                                           {"image", true},
                                                                           {"full_image", false},
                                                                           {"id", true},
                                                                           {"package", true},
                                                                           {"score", true}}};
    std::array<std::string, kKeys.size()> v;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        std::optional<std::string> text = field(kKeys[i].first, kKeys[i].second);
        if (!text) return std::nullopt;
        v[i] = std::move(*text);
    }
    const std::optional<int> score = engine::ParseInt<int>(v[kScore]);
    if (!score) {
        why = "\"score\" is not a whole number: " + v[kScore];
        return std::nullopt;
    }
    // The constructor takes its texts in another order than kKeys. Six of them are plain strings,
    // so the compiler would not notice two swapped.
    return AppPromotionData(v[kId], v[kName], v[kPackage], v[kImage], v[kFullImage], v[kLink],
                            *score);
}

}  // namespace

void GetAppPromotion::ConvertDataToAppData(const std::string& data) {
    if (data.empty()) return;
    engine::Log::Info(data);
    // With exceptions off, malformed text gives a discarded value for which is_array is false, so
    // it ends in the same branch as valid JSON of another kind.
    const json parsed = json::parse(data, nullptr, /*allow_exceptions=*/false);
    listAppData.clear();
    if (!parsed.is_array()) {
        engine::Log::Warning("Promotion catalogue: the text is not a JSON array; no app is shown");
        return;
    }
    // Reached only for an array, so a malformed text empties the list but leaves the cached
    // pictures. An empty array does get here with no ids to keep, and the pictures go.
    PruneCache(AppendRecords(parsed));
}

void GetAppPromotion::GetAppDataFromCache() {
    const std::string stored = DataManager::AppPromotionData();
    if (!stored.empty()) ConvertDataToAppData(stored);
}

void GetAppPromotion::GetAppData(const json& listobject) {
    listAppData.clear();
    if (listobject.is_array()) AppendRecords(listobject);
}

std::vector<std::string> GetAppPromotion::AppendRecords(const json& list) {
    std::vector<std::string> ids;
    std::size_t index = 0;
    for (const json& element : list) {
        // Counts records already read, so the warning appears only when a further element exists:
        // a list of exactly kMaxRecords passes silently.
        if (index == promotion::kMaxRecords) {
            engine::Log::Warning(engine::Str("Promotion catalogue: only the first ",
                                             promotion::kMaxRecords, " of ", list.size(),
                                             " apps are read"));
            break;
        }
        std::string why;
        std::optional<AppPromotionData> record = ReadRecord(element, why);
        if (!record) {
            // The position is one-based and index has not advanced for the failed record: in
            // [good, 5] the message names app 2.
            engine::Log::Warning(engine::Str("Promotion catalogue: app ", index + 1, " ", why,
                                             "; it and the apps after it are left out"));
            break;
        }
        ++index;
        ids.push_back(record->id);
        // Copied before push_back moves the record away, because the download needs both texts
        // whether or not the app is listed.
        const std::string image = record->image;
        const std::string id = record->id;
        if (!IsAppInstalled(record->package)) listAppData.push_back(std::move(*record));
        // An installed app's icon is fetched too: the catalogue may list it again once the
        // player removes the app.
        StartCoroutine(IEDownloadImage(image, id));
    }
    return ids;
}

bool GetAppPromotion::IsAppInstalled(const std::string& bundleID) {
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    engine::Log::Info(" ********LaunchOtherApp ");
    if (services == nullptr || !services->installedApps) {
        engine::Log::Info("exception no installed-app service on this device");
        return false;
    }
    return services->installedApps->IsInstalled(bundleID);
}

// The texts are taken by value so that the coroutine owns them: the caller's locals are gone by
// the time a download completes.
engine::Routine GetAppPromotion::IEDownloadImage(std::string url, std::string id) {
    engine::Log::Info(url);
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (services == nullptr || !services->downloads || !services->imageDecoder) co_return;
    const std::optional<std::string> path =
        promotion::CachePath(services->dataFolder ? services->dataFolder->Path() : std::string(),
                             promotion::kIconFolder, id);
    if (!path) {
        // Nothing is fetched: the icon would have nowhere to go.
        engine::Log::Warning("Promotion catalogue: the id \"" + id +
                             "\" is not a file name; its icon is not cached");
        co_return;
    }
    engine::Pending<platform::DownloadResult> arrived;
    // The callback holds its own copy of `arrived`, so it does not refer to this coroutine's
    // locals.
    services->downloads->Get(
        url, promotion::kMaxDownloadBytes,
        [arrived](platform::DownloadResult r) { arrived.Complete(std::move(r)); });
    const platform::DownloadResult result = co_await arrived;
    if (!result.ok || result.bytes.empty()) co_return;
    // Looked up again after the wait rather than trusted across it.
    services = platform::FindServices(GetEngine());
    if (services == nullptr || !services->imageDecoder) co_return;
    std::string error;
    if (!services->imageDecoder->Check(result.bytes, error)) {
        engine::Log::Warning("Promotion catalogue: the icon of " + id + " is refused: " + error);
        co_return;
    }
    // Says that the bytes were accepted, not that they are stored: the write below can still fail
    // with a warning.
    engine::Log::Info("Download done: " + id);
    if (!promotion::WriteFileWhole(*path, result.bytes, error))
        engine::Log::Warning("Promotion catalogue: " + error);
}

void GetAppPromotion::PruneCache(const std::vector<std::string>& keptIds) {
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (services == nullptr || !services->dataFolder) return;
    const std::string data = services->dataFolder->Path();
    if (data.empty()) return;
    std::set<std::string> kept;
    // Ids that cannot be file names never had a file. Names are compared whole, so "a.png.part" is
    // stale even when "a" is kept.
    for (const std::string& id : keptIds)
        if (promotion::IsCacheableId(id)) kept.insert(id + ".png");
    for (const std::string_view folder : {promotion::kIconFolder, promotion::kPictureFolder}) {
        std::error_code ec;
        const std::filesystem::path dir = data + std::string(folder);
        if (!std::filesystem::is_directory(dir, ec)) continue;
        // Gathered first and deleted afterwards, since it is unspecified whether a running
        // directory iterator notices files removed under it.
        std::vector<std::filesystem::path> stale;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.is_regular_file(ec) && !kept.contains(entry.path().filename().string()))
                stale.push_back(entry.path());
        for (const auto& file : stale) promotion::RemoveCacheFile(file.string());
    }
}

}  // namespace lumora
