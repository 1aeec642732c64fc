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
#include "promotion/catalogue_text.h"
#include "promotion/picture_sources.h"
#include "promotion/promotion_cache.h"
#include "settings/data_manager.h"

namespace lumora {
namespace {

using json = nlohmann::ordered_json;

}  // namespace

void GetAppPromotion::ConvertDataToAppData(const std::string& data) {
    if (data.empty()) return;
    const json parsed = json::parse(data, nullptr, /*allow_exceptions=*/false);
    listAppData.clear();
    // What is wrong with the text (here and below) the remote configuration's check has
    // logged already, once, in the words the operator's checker uses (catalogue_text.h).
    if (!parsed.is_array()) return;
    const std::vector<std::string> ids = AppendRecords(parsed);
    engine::Log::Info(engine::Str("Promotion catalogue: ", ids.size(), " apps, ",
                                  listAppData.size(), " of them not installed"));
    PruneCache(ids);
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
        if (index == promotion::kMaxRecords) break;
        std::string why;
        std::optional<AppPromotionData> record = ReadPromotionRecord(element, why);
        if (!record) break;
        ++index;
        // One id names one cache file: a second record with it would show the first one's
        // pictures, or overwrite them. The first keeps it (the check names the second).
        if (std::find(ids.begin(), ids.end(), record->id) != ids.end()) continue;
        ids.push_back(record->id);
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

engine::Routine GetAppPromotion::IEDownloadImage(std::string url, std::string id) {
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (services == nullptr || !services->downloads || !services->imageDecoder) co_return;
    const std::optional<std::string> path =
        promotion::CachePath(services->dataFolder ? services->dataFolder->Path() : std::string(),
                             promotion::kIconFolder, id);
    // Nothing is fetched for an id that is not a file name: the icon would have nowhere to go.
    if (!path) co_return;
    // Pending until the picture is checked and kept, not only until its bytes arrive.
    const engine::BackgroundWork::Ticket work = GetEngine().Background().Begin("download");
    engine::Pending<platform::DownloadResult> arrived;
    services->downloads->Get(
        url, promotion::kMaxDownloadBytes,
        [arrived](platform::DownloadResult r) { arrived.Complete(std::move(r)); });
    const platform::DownloadResult result = co_await arrived;
    if (!result.ok || result.bytes.empty()) {
        engine::Log::Warning("Promotion catalogue: the icon of " + id + " could not be fetched: " +
                             (result.ok ? std::string("no bytes came") : result.error));
        co_return;
    }
    // Looked up again after the wait rather than trusted across it.
    services = platform::FindServices(GetEngine());
    if (services == nullptr || !services->imageDecoder) co_return;
    if (const platform::ImageCheck checked =
            co_await platform::CheckPicture(*services->imageDecoder, result.bytes);
        !checked.info) {
        engine::Log::Warning("Promotion catalogue: the icon of " + id +
                             " is refused: " + checked.error);
        co_return;
    }
    std::string error;
    engine::Log::Info("Download done: " + id);
    if (!promotion::WriteFileWhole(*path, result.bytes, error))
        engine::Log::Warning("Promotion catalogue: " + error);
}

void GetAppPromotion::PruneCache(const std::vector<std::string>& keptIds) {
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (services == nullptr || !services->dataFolder) return;
    const std::string data = services->dataFolder->Path();
    if (data.empty()) return;
    promotion::KeepPictureSources(GetEngine().Prefs(), keptIds);
    std::set<std::string> kept;
    for (const std::string& id : keptIds)
        if (promotion::IsCacheableId(id)) kept.insert(id + ".png");
    for (const std::string_view folder : {promotion::kIconFolder, promotion::kPictureFolder}) {
        std::error_code ec;
        const std::filesystem::path dir = data + std::string(folder);
        if (!std::filesystem::is_directory(dir, ec)) continue;
        std::vector<std::filesystem::path> stale;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.is_regular_file(ec) && !kept.contains(entry.path().filename().string()))
                stale.push_back(entry.path());
        for (const auto& file : stale) promotion::RemoveCacheFile(file.string());
    }
}

}  // namespace lumora
