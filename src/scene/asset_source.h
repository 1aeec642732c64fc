// Where a run of the game gets its pictures and sounds: the session asks its source to register
// them in the engine's resources before the scene is built. The generated stand-ins
// (PlaceholderAssets) serve the tests, the benchmarks and the headless driver; the desktop game
// reads its assets folder; a browser build registers what it has fetched.
#pragma once

namespace engine {
class Resources;
}  // namespace engine

namespace lumora {

class AssetSource {
  public:
    virtual ~AssetSource() = default;
    // Registers every asset of the run; called once, before the scene is built.
    virtual void Register(engine::Resources& resources) const = 0;
};

}  // namespace lumora
