// Templates of scene objects ("prefabs"). A template is a builder: a function that makes a fresh
// object with its components and children, wired as the scene set-up wants. Instantiate() is
// the clone: it runs the builder and hands back the component of type T that the builder
// returned. Pools of reusable objects clone through it; nothing is deep-copied.
#pragma once

#include <functional>
#include <utility>

namespace engine {

class Engine;

template <class T>
class Template {
  public:
    // Makes a new object, normally switched off so that the caller decides when its
    // created/enabled callbacks run, and returns its T component.
    using Builder = std::function<T&(Engine&)>;

    Template() = default;
    explicit Template(Builder builder) : _builder(std::move(builder)) {}

    explicit operator bool() const { return static_cast<bool>(_builder); }

    // A fresh clone made in `engine`. The template must have a builder.
    T& Instantiate(Engine& engine) const { return _builder(engine); }

  private:
    Builder _builder;
};

}  // namespace engine
