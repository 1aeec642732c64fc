// Test support: a preferences backend over a memory disk that can be unreadable, unwritable, or
// both, and recover, as a store file on a disk that is full or read-only for a while. Test code
// only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/memory_prefs_backend.h"
#include "engine/prefs_store.h"

namespace engine {

struct FaultyDisk {
    MemoryPrefsDisk disk;
    bool readable = true;
    bool writable = true;
};

class FaultyBackend : public PrefsBackend {
  public:
    explicit FaultyBackend(std::shared_ptr<FaultyDisk> d) : _d(std::move(d)) {}
    PrefsMap Load() override {
        _loaded = _d->readable;
        return _d->readable ? _d->disk.values : PrefsMap{};
    }
    bool Commit(const std::vector<PrefsChange>& changes) override {
        if (!_d->writable) return false;
        for (const PrefsChange& c : changes) {
            if (c.value)
                _d->disk.values.insert_or_assign(c.key, *c.value);
            else
                _d->disk.values.erase(c.key);
        }
        return true;
    }
    bool CanSave() const override { return _d->writable && _open; }
    bool LoadedAll() const override { return _loaded; }
    bool Reopen() override {
        _open = _d->writable;
        return _open;
    }

  private:
    std::shared_ptr<FaultyDisk> _d;
    bool _loaded = false;
    // Whether it reached the file since it last could not: a backend notices a fault only
    // when it tries the file.
    bool _open = _d->writable;
};

}  // namespace engine
