#include "promotion/promotion_view.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/pending.h"
#include "engine/raw_image.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "platform/platform_services.h"
#include "promotion/get_app_promotion.h"
#include "promotion/picture_sources.h"
#include "promotion/promotion_cache.h"
#include "settings/data_manager.h"

namespace lumora {

std::string PromotionEventName(std::string_view prefix, std::string_view name) {
    std::string event(prefix);
    for (const char c : name) event += c == ' ' ? '_' : c;
    return event;
}

bool IsOpenableLink(std::string_view link) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from turning negative where char is
    // signed and being refused as control characters.
    for (const char c : link)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    std::string scheme;
    for (const char c : link.substr(0, link.find(':')))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // This has to come before the substr below: with no colon, scheme is as long as the link, and
    // size() + 1 would be past its end and throw.
    if (link.find(':') == std::string_view::npos) return false;
    const std::string_view rest = link.substr(scheme.size() + 1);
    if (scheme == "http" || scheme == "https") return rest.starts_with("//") && rest.size() > 2;
    return scheme == "market" && !rest.empty();
}

namespace {

std::vector<AppPromotionData>& Catalogue(engine::Engine& e) {
    return GetAppPromotion::Instance(e).listAppData;
}

std::string DataFolderOf(engine::Engine& e) {
    platform::PlatformServices* services = platform::FindServices(e);
    return services != nullptr && services->dataFolder ? services->dataFolder->Path()
                                                       : std::string();
}

}  // namespace

void PromotionView::OnCreate() {
    // Built once: records added to the catalogue later take part only through the rotation.
    const std::vector<AppPromotionData>& list = Catalogue(GetEngine());
    // Scores 3, 1 and 0 give {0, 0, 0, 1}; a score of zero or less adds nothing, so its record is
    // left out of the first pick.
    for (std::size_t i = 0; i < list.size(); ++i)
        for (int n = 0, count = std::min(list[i].score, kMostScoreCounted); n < count; ++n)
            listAppID.push_back(static_cast<int>(i));
}

void PromotionView::OnEnable() {
    const std::vector<AppPromotionData>& list = Catalogue(GetEngine());
    if (listAppID.empty() || list.empty()) return;
    const int size = static_cast<int>(listAppID.size());
    const int pick = listAppID[static_cast<std::size_t>(GetEngine().LooksRandom().Range(0, size))];
    // The catalogue may have been rebuilt shorter since the list was made.
    if (pick >= static_cast<int>(list.size())) return;
    currentDataIndex = pick;
    SetupData(list[static_cast<std::size_t>(pick)]);
    timeOutApp = kRotationSeconds;
}

void PromotionView::OnUpdate() {
    if (timeOutApp > 0) {
        timeOutApp -= GetEngine().Time().DeltaTime();
        return;
    }
    std::vector<AppPromotionData>& list = Catalogue(GetEngine());
    if (list.size() <= 1) return;
    // The record shown leaves the catalogue for the pick and goes back at its end. Both views
    // rotate the same catalogue, and it may have been rebuilt, so the record is looked for at
    // its index and then by value; one no longer listed is not put back.
    std::optional<AppPromotionData> previous = appData;
    auto at = list.end();
    if (previous) {
        if (currentDataIndex >= 0 && currentDataIndex < static_cast<int>(list.size()) &&
            list[static_cast<std::size_t>(currentDataIndex)] == *previous)
            at = list.begin() + currentDataIndex;
        else
            at = std::find(list.begin(), list.end(), *previous);
    }
    // The pick is among the records this view can show, in their places once the shown one
    // has left; with none, the view keeps what it shows.
    std::vector<int> showable;
    int place = 0;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it == at) continue;
        if (Shows(*it)) showable.push_back(place);
        ++place;
    }
    if (showable.empty()) return;
    const bool removed = at != list.end();
    if (removed) list.erase(at);
    currentDataIndex = showable[static_cast<std::size_t>(
        GetEngine().LooksRandom().Range(0, static_cast<int>(showable.size())))];
    SetupData(list[static_cast<std::size_t>(currentDataIndex)]);
    timeOutApp = kRotationSeconds;
    if (removed) list.push_back(std::move(*previous));
}

void PromotionView::SetupData(const AppPromotionData& data) {
    appData = data;
    dataPath = DataFolderOf(GetEngine());
    if (textName) textName->SetText(std::string(_aspects.namePrefix) + data.name);
    ++_setup;
    const std::optional<std::string> path =
        promotion::CachePath(dataPath, _aspects.cacheFolder, data.id);
    filePath = path.value_or(std::string());
    engine::Log::Info("file Path :" + filePath);
    const bool cached =
        path && promotion::CacheFileExists(*path) &&
        (!_aspects.checksSource ||
         promotion::PictureSource(GetEngine().Prefs(), data.id) == data.*_aspects.picture);
    if (cached)
        StartCoroutine(IEGetIconFromCache(data.id));
    else
        StartCoroutine(IEGetIconFromServer(data.id, data.*_aspects.picture));
}

engine::Routine PromotionView::IEGetIconFromCache(std::string id) {
    const std::uint64_t setup = _setup;
    const std::optional<std::string> path =
        promotion::CachePath(DataFolderOf(GetEngine()), _aspects.cacheFolder, id);
    if (!path) co_return;
    engine::Log::Info("file:///" + *path);
    // The check runs on a worker thread: work still pending until its answer is in.
    const engine::BackgroundWork::Ticket work = GetEngine().Background().Begin("picture-check");
    platform::ImageCheck checked;
    if (auto bytes = promotion::ReadCacheFile(*path, checked.error)) {
        platform::PlatformServices* services = platform::FindServices(GetEngine());
        if (services == nullptr || !services->imageDecoder)
            checked.error = "no image checker";
        else
            checked = co_await platform::CheckPicture(*services->imageDecoder, std::move(*bytes));
    }
    if (checked.info) {
        if (setup == _setup) ShowPicture(id, *path, checked.info->width, checked.info->height);
        co_return;
    }
    engine::Log::Info(checked.error);
    // A damaged file would fail the same way at every visit: it goes, and the picture is
    // fetched again, for the record still shown.
    promotion::RemoveCacheFile(*path);
    if (setup == _setup && appData && appData->id == id)
        co_await IEGetIconFromServer(id, (*appData).*_aspects.picture);
}

engine::Routine PromotionView::IEGetIconFromServer(std::string id, std::string link) {
    const std::uint64_t setup = _setup;
    auto missing = [this, setup] {
        if (setup == _setup) OnPictureMissing();
    };
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (link.empty() || services == nullptr || !services->downloads) {
        missing();
        co_return;
    }
    // Pending until the picture is checked and kept, not only until its bytes arrive.
    const engine::BackgroundWork::Ticket work = GetEngine().Background().Begin("download");
    engine::Pending<platform::DownloadResult> arrived;
    services->downloads->Get(
        link, promotion::kMaxDownloadBytes,
        [arrived](platform::DownloadResult r) { arrived.Complete(std::move(r)); });
    const platform::DownloadResult result = co_await arrived;
    if (!result.ok) {
        engine::Log::Warning("Promotion: the picture of " + id +
                             " could not be fetched: " + result.error);
        missing();
        co_return;
    }
    services = platform::FindServices(GetEngine());
    if (services == nullptr || !services->imageDecoder) {
        missing();
        co_return;
    }
    const platform::ImageCheck checked =
        co_await platform::CheckPicture(*services->imageDecoder, result.bytes);
    const std::optional<platform::ImageInfo>& info = checked.info;
    if (!info) {
        engine::Log::Warning("Promotion: the picture of " + id + " is refused: " + checked.error);
        missing();
        co_return;
    }
    std::string error;
    const std::optional<std::string> path =
        promotion::CachePath(DataFolderOf(GetEngine()), _aspects.cacheFolder, id);
    std::string shownPath;
    if (path) {
        if (setup == _setup) {
            filePath = *path;
            engine::Log::Info(filePath);
        }
        // The checked bytes are kept as they came. A picture that cannot be cached still counts
        // as arrived; with no file to draw from, the backend shows its stand-in.
        if (promotion::WriteFileWhole(*path, result.bytes, error)) {
            shownPath = *path;
            if (_aspects.checksSource) promotion::SetPictureSource(GetEngine().Prefs(), id, link);
        } else
            engine::Log::Warning("Promotion: " + error);
    }
    if (setup == _setup) ShowPicture(id, shownPath, info->width, info->height);
}

void PromotionView::ShowPicture(const std::string& id, const std::string& path, int width,
                                int height) {
    if (icon) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = id;
        sprite->source = path;
        sprite->pixelSize = {static_cast<float>(width), static_cast<float>(height)};
        if (path.empty()) {
            icon->SetTexture(std::move(sprite));
        } else {
            // Registered under its cache path, so a picture written over an older one comes out
            // a newer generation and the backend loads the file again.
            engine::Resources& resources = GetEngine().GetResources();
            const std::string key = engine::Str("promotion", _aspects.cacheFolder, id);
            resources.Add(key, std::shared_ptr<const engine::Sprite>(std::move(sprite)));
            icon->SetTexture(resources.LoadSprite(key));
        }
    }
    if (_aspects.needsShowCross && DataManager::ShowCross() != 1) return;
    if (button) button->SetActive(true);
    if (ReportsImpressions()) ReportEvent(_aspects.shownEvent);
    OnPictureShown();
}

void PromotionView::ReportEvent(std::string_view prefix) {
    if (!appData) return;
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (services != nullptr && services->analytics)
        services->analytics->Report(PromotionEventName(prefix, appData->name));
}

void PromotionView::OnClick() {
    if (!appData) return;
    // The tap is reported before the link is checked, so a refused link still counts as a tap.
    ReportEvent(_aspects.tapEvent);
    if (!IsOpenableLink(appData->link)) {
        engine::Log::Warning("Promotion: not a web or store address, not opened: " + appData->link);
        return;
    }
    platform::PlatformServices* services = platform::FindServices(GetEngine());
    if (services != nullptr && services->intents) services->intents->OpenAddress(appData->link);
}

}  // namespace lumora
