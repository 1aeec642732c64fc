// The desktop's preference store reports each save on the log, so a crash investigation (or
// tools/kill-test, which kills the game at random moments) can tell what the store on disk must
// hold: the changes of every save the log calls saved, and perhaps those of the one it was
// writing when the process died.
//
//     [debug] Saving preferences #4: [["curLevel","int",1],["curTime","float","12.5"],...]
//     [debug] Preferences saved #4        (or: Preferences not saved #4)
//
// A change is [key, "int", n], [key, "float", "text of the float"] (so NaN survives),
// [key, "text", "..."] or [key, "deleted"].
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs_store.h"

namespace lumora::desktop {

class ReportedPrefsBackend : public engine::PrefsBackend {
  public:
    explicit ReportedPrefsBackend(std::unique_ptr<engine::PrefsBackend> inner);

    engine::PrefsMap Load() override;
    bool Commit(const std::vector<engine::PrefsChange>& changes) override;
    bool CanSave() const override { return _inner->CanSave(); }
    bool LoadedAll() const override { return _inner->LoadedAll(); }
    bool Reopen() override { return _inner->Reopen(); }

    // The JSON list a "Saving preferences" line carries.
    static std::string ChangesText(const std::vector<engine::PrefsChange>& changes);

  private:
    std::unique_ptr<engine::PrefsBackend> _inner;
    int _saves = 0;
};

}  // namespace lumora::desktop
