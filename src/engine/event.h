// A multicast event: subscribers are called in the order they subscribed. Raising with no
// subscribers does nothing. Subscribers may unsubscribe (themselves or others) while the event
// is being raised; those removed are not called afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
  public:
    using Id = std::uint64_t;

    // The id is the only way to unsubscribe: a subscriber that may go before the event keeps it.
    [[nodiscard]] Id Subscribe(std::function<void(Args...)> fn) {
        _subs.push_back({++_next, std::move(fn)});
        return _next;
    }
    void Unsubscribe(Id id) {
        for (auto& s : _subs)
            if (s.id == id) s.fn = nullptr;
    }
    bool HasSubscribers() const {
        for (const auto& s : _subs)
            if (s.fn) return true;
        return false;
    }
    void Raise(Args... args) {
        const std::size_t count = _subs.size();
        for (std::size_t i = 0; i < count && i < _subs.size(); ++i)
            if (auto fn = _subs[i].fn) fn(args...);
        std::erase_if(_subs, [](const Sub& s) { return !s.fn; });
    }
    void Clear() { _subs.clear(); }

  private:
    struct Sub {
        Id id;
        std::function<void(Args...)> fn;
    };
    std::vector<Sub> _subs;
    Id _next = 0;
};

}  // namespace engine
