#include "engine/memory_prefs_backend.h"

#include <utility>

namespace engine {
namespace {

class MemoryPrefsBackend final : public PrefsBackend {
  public:
    explicit MemoryPrefsBackend(std::shared_ptr<MemoryPrefsDisk> disk) : _disk(std::move(disk)) {}

    PrefsMap Load() override { return _disk->values; }

    bool Commit(const std::vector<PrefsChange>& changes) override {
        // Applied to a copy and swapped in, so that a commit cut short leaves the disk as it was.
        PrefsMap next = _disk->values;
        for (const PrefsChange& change : changes) {
            if (change.value)
                next.insert_or_assign(change.key, *change.value);
            else
                next.erase(change.key);
        }
        _disk->values.swap(next);
        return true;
    }

  private:
    std::shared_ptr<MemoryPrefsDisk> _disk;
};

}  // namespace

std::unique_ptr<PrefsBackend> MakeMemoryPrefsBackend(std::shared_ptr<MemoryPrefsDisk> disk) {
    if (!disk) disk = std::make_shared<MemoryPrefsDisk>();
    return std::make_unique<MemoryPrefsBackend>(std::move(disk));
}

}  // namespace engine
