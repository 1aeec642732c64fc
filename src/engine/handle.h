// Liveness-checked references to scene objects and components.
// Every object and component owns a LifeToken; a Handle keeps the token alive (not the object)
// and reads as empty once the object is destroyed, so game code can hold references to tiles,
// singletons or popups and test them the way a managed engine's "== null" would.
// Single-threaded by design: the reference count is a plain integer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class LifeToken {
  public:
    bool Alive() const { return _alive; }

  private:
    friend class LifeRef;
    std::uint32_t _refs = 0;
    bool _alive = true;
};

// Shared ownership of a LifeToken; the owner object calls Kill() when it dies.
class LifeRef {
  public:
    LifeRef() = default;
    [[nodiscard]] static LifeRef Make() { return LifeRef(new LifeToken()); }
    LifeRef(const LifeRef& o) : _token(o._token) { Retain(); }
    LifeRef(LifeRef&& o) noexcept : _token(std::exchange(o._token, nullptr)) {}
    LifeRef& operator=(LifeRef o) noexcept {
        std::swap(_token, o._token);
        return *this;
    }
    ~LifeRef() { Release(); }

    bool Alive() const { return _token != nullptr && _token->_alive; }
    void Kill() {
        if (_token != nullptr) _token->_alive = false;
    }
    void Reset() {
        Release();
        _token = nullptr;
    }

  private:
    explicit LifeRef(LifeToken* t) : _token(t) { Retain(); }
    void Retain() {
        if (_token != nullptr) ++_token->_refs;
    }
    // Out of line (handle.cpp): inlined into every handle copy a lambda captures, the delete
    // sends GCC's optimiser into false use-after-free warnings it cannot rule out.
    void Release();

    LifeToken* _token = nullptr;
};

// A weak reference to T (a SceneObject or a Component). Empty when never set or when the target
// was destroyed. Compare with nullptr or test with `if (handle)`.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT: lets `handle = nullptr` read naturally
    // Any T that exposes Life() (objects and components do).
    Handle(T* target) : _ptr(target) {  // NOLINT: implicit, like a plain reference
        if (target != nullptr) _life = target->Life();
    }
    Handle(T& target) : Handle(&target) {}  // NOLINT
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& o)
        : Handle(o.Get()) {}  // NOLINT: upcast

    [[nodiscard]] T* Get() const { return _life.Alive() ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Two handles are equal when they name the same live target, or are both empty.
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

    void Reset() {
        _ptr = nullptr;
        _life.Reset();
    }

  private:
    T* _ptr = nullptr;
    LifeRef _life;
};

}  // namespace engine
