// One value of each type, owned by an engine: the lists of a pool, the instance of a singleton,
// the board art the tile views draw from. Each value is made on first use and destroyed with
// the engine, so two engines in one process never see each other's, and nothing registered in
// an engine outlives it. Lookups index a vector by a per-type number, so a pool reached on
// every spawn costs no search.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
// Hands out the per-type numbers, from 0 up, in the order the types are first looked up.
std::size_t NextRegistryIndex();
}  // namespace detail

class Registry {
  public:
    Registry() = default;
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The value of type T, default-constructed on first use.
    template <class T>
    [[nodiscard]] T& Get() {
        const std::size_t i = IndexOf<T>();
        if (i >= _entries.size()) _entries.resize(i + 1);
        if (!_entries[i]) {
            _entries[i] = std::make_unique<Holder<T>>();
            _order.push_back(i);
        }
        return static_cast<Holder<T>&>(*_entries[i]).value;
    }
    // The value of type T, or nullptr when none has been made.
    template <class T>
    [[nodiscard]] T* Find() const {
        const std::size_t i = IndexOf<T>();
        if (i >= _entries.size() || !_entries[i]) return nullptr;
        return &static_cast<Holder<T>&>(*_entries[i]).value;
    }

  private:
    struct Entry {
        virtual ~Entry() = default;
    };
    template <class T>
    struct Holder final : Entry {
        T value{};
    };

    template <class T>
    static std::size_t IndexOf() {
        static const std::size_t index = detail::NextRegistryIndex();
        return index;
    }

    std::vector<std::unique_ptr<Entry>> _entries;
    std::vector<std::size_t> _order;  // creation order, so values go in reverse
};

}  // namespace engine
