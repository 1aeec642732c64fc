// The promoted apps' catalogue, a JSON text from the remote configuration. Whatever it says, at
// most the capped number of records is kept, files are written only as plain names inside the
// two picture folders, and a promotion view can be made from the catalogue and rotate through
// it. The scripted downloads serve a picture, a file that is not one, and nothing, at the
// addresses the seeds and the dictionary use.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/raw_image.h"
#include "engine/scene_object.h"
#include "engine/text.h"
#include "fuzz_support.h"
#include "promotion/get_app_promotion.h"
#include "promotion/promotion_cache.h"
#include "promotion/promotion_test_support.h"
#include "promotion/panel_promotion.h"
#include "promotion/promotion_view.h"

namespace {

namespace fs = std::filesystem;
using fuzzing::Fail;
using lumora::promotion_test::Png;
using lumora::promotion_test::Rig;

void CheckFolders(const Rig& rig) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(rig.root.Path(), ec))
        if (entry.path().filename() != "data") Fail("a file was written beside the data folder");
    for (auto it = fs::recursive_directory_iterator(rig.data, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), rig.data);
        const std::string top = relative.begin()->string();
        if (top != "Apps" && top != "AppsPromotion") Fail("a file was written outside the caches");
        if (std::distance(relative.begin(), relative.end()) > 2)
            Fail("a cache file was written below its folder");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ForgetLogAfterInput forget;
    // Each input writes pictures into a fresh folder; in memory that costs no disk syncs.
    static const bool inMemory = fs::exists("/dev/shm") && setenv("TMPDIR", "/dev/shm", 0) == 0;
    (void)inMemory;
    // A fresh engine and data folder per input: what one input leaves in the cache must not
    // decide the next, and everything an input allocates is freed by its end.
    Rig rig(5);
    rig.p.downloads->Serve("http://img.example/a.png", Png(32, 32, "a"));
    rig.p.downloads->Serve("http://full.example/a.png", Png(64, 64, "full-a"));
    rig.p.downloads->Serve("http://img.example/b.png", {'n', 'o', 't', ' ', 'a', ' ', 'p'});

    lumora::GetAppPromotion& catalogue = lumora::GetAppPromotion::Instance(rig.e);
    catalogue.ConvertDataToAppData(std::string(fuzzing::AsText(data, size)));
    rig.Frames(2);
    if (catalogue.listAppData.size() > lumora::promotion::kMaxRecords) Fail("the catalogue kept too many");
    CheckFolders(rig);

    // A view made from this catalogue, shown and rotated twice.
    engine::SceneObject& holder = rig.e.CreateObject("PromotionView", nullptr, false);
    auto& view = holder.AddComponent<lumora::PanelPromotion>();
    view.button = &rig.e.CreateObject("button", &holder, false);
    view.icon = &rig.e.CreateObject("icon", &holder).AddComponent<engine::RawImage>();
    view.textName = &rig.e.CreateObject("textName", &holder).AddComponent<engine::Text>();
    holder.SetActive(true);
    for (int i = 0; i < 2; ++i) {
        rig.e.Frame(lumora::PromotionView::kRotationSeconds + 1);
        rig.Frames(2);
    }
    if (view.appData && std::find(catalogue.listAppData.begin(), catalogue.listAppData.end(),
                                  *view.appData) == catalogue.listAppData.end())
        Fail("a view shows a record the catalogue does not hold");
    rig.e.Destroy(holder);
    rig.Frames(1);
    CheckFolders(rig);
    return 0;
}
