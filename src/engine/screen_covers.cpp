/*
 * Keeps a list of callbacks that each tell whether a cover is up, and asks them afresh on every
 * query, stopping at the first that says yes.
 */
#include "engine/screen_covers.h"

#include <algorithm>
#include <utility>

namespace engine {

ScreenCovers::ScreenCovers() : _entries(std::make_shared<std::vector<Entry>>()) {}

Registration ScreenCovers::Add(Kind kind, std::function<bool()> up) {
    const int id = ++_lastId;
    _entries->push_back({id, kind, std::move(up)});
    // A weak reference lets the removal callback run after the list is gone, when it does nothing.
    std::weak_ptr<std::vector<Entry>> weak = _entries;
    return Registration([weak, id] {
        if (auto entries = weak.lock())
            std::erase_if(*entries, [id](const Entry& e) { return e.id == id; });
    });
}

bool ScreenCovers::AnyOf(bool outsideOnly) const {
    return std::any_of(_entries->begin(), _entries->end(), [outsideOnly](const Entry& e) {
        return (!outsideOnly || e.kind == Kind::Outside) && e.up && e.up();
    });
}

bool ScreenCovers::Any() const {
    return AnyOf(false);
}

bool ScreenCovers::Outside() const {
    return AnyOf(true);
}

}  // namespace engine
