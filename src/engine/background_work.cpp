/*
 * Counts unfinished work by name in a map that the registry shares with its tickets. Begin raises
 * a name's count and returns a ticket around one Entry, and that Entry lowers the count once, at
 * Done or when its last holder lets go. One mutex guards every access to the map.
 */
#include "engine/background_work.h"

#include <atomic>

namespace engine {

struct BackgroundWork::State {
    mutable std::mutex mutex;
    std::map<std::string, std::size_t> counts;
};

struct BackgroundWork::Entry {
    Entry(std::shared_ptr<State> state, std::string name)
        : state(std::move(state)), name(std::move(name)) {}
    ~Entry() { Finish(); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    void Finish() {
        // Done on several copies and the destructor all end up here; the atomic exchange lets only
        // the first caller lower the count.
        if (finished.exchange(true)) return;
        const std::lock_guard lock(state->mutex);
        auto it = state->counts.find(name);
        // Erasing at zero is what lets Idle test for an empty map and Pending list its keys
        // unchecked.
        if (it != state->counts.end() && --it->second == 0) state->counts.erase(it);
    }

    // Shared ownership keeps the map and mutex alive for tickets that outlast the registry.
    std::shared_ptr<State> state;
    std::string name;
    std::atomic<bool> finished{false};
};

void BackgroundWork::Ticket::Done() const {
    if (_entry) _entry->Finish();
}

BackgroundWork::BackgroundWork() : _state(std::make_shared<State>()) {}

BackgroundWork::Ticket BackgroundWork::Begin(std::string name) {
    {
        const std::lock_guard lock(_state->mutex);
        ++_state->counts[name];
    }
    return Ticket(std::make_shared<Entry>(_state, std::move(name)));
}

std::vector<std::string> BackgroundWork::Pending() const {
    const std::lock_guard lock(_state->mutex);
    std::vector<std::string> names;
    for (const auto& [name, count] : _state->counts) names.push_back(name);
    return names;
}

std::size_t BackgroundWork::Count(const std::string& name) const {
    const std::lock_guard lock(_state->mutex);
    const auto it = _state->counts.find(name);
    return it != _state->counts.end() ? it->second : 0;
}

bool BackgroundWork::Idle() const {
    const std::lock_guard lock(_state->mutex);
    return _state->counts.empty();
}

}  // namespace engine
