// What the promotion button (AppPromotionController) and the promotion popup (PanelPromotion)
// share: each shows one record of the catalogue at a time, first picked by score when it is
// enabled, then another every 30 seconds of game time, and loads the record's picture from the
// cache folder or else downloads it and caches it. The two views differ only in the Aspects
// they pass up: which picture, which cache folder, the name text, the analytics events and
// whether the button waits for the ShowCross setting.
//
// Remote data is not trusted: a picture is shown and cached only when the image checker accepts
// it, a cached file that does not pass is deleted and fetched again, and a tap opens only web or
// store addresses.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "promotion/app_promotion_data.h"

namespace engine {
class RawImage;
class SceneObject;
class Text;
struct Sprite;
}  // namespace engine

namespace lumora {

// `prefix` directly followed by the app's name with every space turned into "_":
// ("CLICK_POPUP", "Tile Quest") gives "CLICK_POPUPTile_Quest".
[[nodiscard]] std::string PromotionEventName(std::string_view prefix, std::string_view name);

// Whether a tap may hand `link` to the device: http, https and store ("market:") addresses only,
// so a remote record cannot make the device open a local file or run a script address.
[[nodiscard]] bool IsOpenableLink(std::string_view link);

class PromotionView : public engine::Component {
  public:
    static constexpr float kRotationSeconds = 30;
    // The most a record's score counts for in the first pick. Scores come from the remote
    // catalogue, and one of two billion would otherwise ask for gigabytes of list.
    static constexpr int kMostScoreCounted = 1000;

    // The record shown; none until one has been set up.
    std::optional<AppPromotionData> appData;
    // The persistent data folder, taken at each set-up.
    std::string dataPath;
    // The tappable part; switched on once a picture has arrived.
    engine::Handle<engine::SceneObject> button;
    engine::Handle<engine::RawImage> icon;
    engine::Handle<engine::Text> textName;
    // Kept from the views' design; nothing reads it.
    std::shared_ptr<const engine::Sprite> appIcon;
    // The cache file of the record shown; empty when its id cannot name one.
    std::string filePath;
    // Seconds until the next rotation.
    float timeOutApp = 0;
    // Catalogue index of the record shown.
    int currentDataIndex = 0;
    // Every catalogue index as many times as its record's score (at most kMostScoreCounted),
    // built when the view is made.
    std::vector<int> listAppID;

    // Shows `data`: the name text, then the picture from the cache or the server. A load
    // still running for an earlier record no longer changes the view.
    void SetupData(const AppPromotionData& data);
    engine::Routine IEGetIconFromCache(std::string id);
    engine::Routine IEGetIconFromServer(std::string id, std::string link);
    // Reports the tap and opens the shown record's link.
    void OnClick();

  protected:
    struct Aspects {
        std::string AppPromotionData::*picture;
        std::string_view cacheFolder;
        std::string_view namePrefix;
        // The button switches on (and the shown event goes out) only with ShowCross at 1.
        bool needsShowCross;
        std::string_view shownEvent;
        std::string_view tapEvent;
        // A cached picture counts only when it came from the record's address as it is now
        // (picture_sources.h).
        bool checksSource = false;
    };
    explicit PromotionView(Aspects aspects) : _aspects(aspects) {}

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

    // Whether the view can show `data` at all; the rotation passes over the records it cannot.
    virtual bool Shows(const AppPromotionData& data) const {
        (void)data;
        return true;
    }
    // Whether a picture put on screen counts as seen and is reported.
    virtual bool ReportsImpressions() const { return true; }
    // The picture of the record set up last is on the view.
    virtual void OnPictureShown() {}
    // The picture of the record set up last cannot be had: no address, a failed download, or
    // bytes that are no picture. May be called before SetupData returns.
    virtual void OnPictureMissing() {}

  private:
    // Puts the checked picture on the icon, switches the button on and reports it shown.
    void ShowPicture(const std::string& id, const std::string& path, int width, int height);
    void ReportEvent(std::string_view prefix);

    Aspects _aspects;
    // Counts set-ups; a picture load belongs to the set-up that started it.
    std::uint64_t _setup = 0;
};

}  // namespace lumora
