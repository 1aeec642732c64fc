// The catalogue of promoted apps: filled from the remote configuration's "AppPromotion" text (a
// JSON array of records), without the apps already installed on the device, and with every
// record's icon downloaded into the picture cache (promotion_cache.h) so the promotion views can
// show it without a second download. One instance per engine, kept for the whole run; the views
// read and reorder `listAppData`.
//
// The text is remote data: at most kMaxRecords records are read, each download is capped at
// kMaxDownloadBytes, only bytes the image checker accepts reach the disk, and an id that is not
// a plain file name never becomes a path.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "presentation/persistent_singleton.h"
#include "promotion/app_promotion_data.h"

namespace lumora {

class GetAppPromotion : public PersistentSingleton<GetAppPromotion> {
  public:
    static constexpr const char* kSingletonName = "GetAppPromotion";

    // In the order of the source text, minus the installed apps; the views reorder it.
    std::vector<AppPromotionData> listAppData;
    // Kept from the catalogue's design; nothing reads it.
    bool isLoadData = false;

    // Rebuilds the catalogue from a JSON text and starts the icon downloads. An empty text
    // changes nothing; a text that is not an array leaves the catalogue empty; the first record
    // that cannot be read ends the rebuild, keeping the records before it.
    void ConvertDataToAppData(const std::string& data);
    // ConvertDataToAppData with the stored copy of the last text, when there is one.
    void GetAppDataFromCache();
    // Rebuilds the catalogue from already parsed records, as ConvertDataToAppData does but
    // without logging the text.
    void GetAppData(const nlohmann::ordered_json& listobject);
    // Whether the device can launch the app with this package name; false, with a log line,
    // when the device cannot say.
    bool IsAppInstalled(const std::string& bundleID);
    // Downloads one icon and, when it is a picture the checker accepts, writes it to the
    // record's icon cache file.
    engine::Routine IEDownloadImage(std::string url, std::string id);

  private:
    // Appends the readable records of `list` and starts their downloads; returns the ids of
    // the records read, installed ones included.
    std::vector<std::string> AppendRecords(const nlohmann::ordered_json& list);
    // Deletes cache files (and leftover temporary files) of ids the new catalogue text does not
    // name, so the cache holds at most the pictures of one catalogue.
    void PruneCache(const std::vector<std::string>& keptIds);
};

}  // namespace lumora
