// Assets loaded by path, like a game engine's resource folders. The scene set-up or the desktop
// backend registers assets under slash-separated paths ("character/item/cat_0"); the game loads
// one by path or all of a folder, always in sorted path order so that every platform builds the
// same lists.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/template.h"

namespace engine {

class SceneObject;

// A picture. The backend decides what `source` names (a file, a glyph of a font, a generated
// image); the engine only carries it.
struct Sprite {
    std::string name;
    std::string source;
    Vector2 pixelSize{100, 100};
    float pixelsPerUnit = 100;
    // How often the picture at its path has been replaced (a downloaded picture written over
    // the old file). A backend that holds the picture from an older generation loads it again.
    std::uint64_t generation = 0;
    Vector2 WorldSize() const { return pixelSize / pixelsPerUnit; }
};

// A sound; its length decides how long an audio source counts as playing it.
struct AudioClip {
    std::string name;
    std::string source;
    float length = 0;
};

class Resources {
  public:
    // Adding at a path already used replaces the asset there. A replaced sprite comes out one
    // generation newer than the one before it at that path (stored as a copy when the caller's
    // generation is not already newer), also when the path was emptied by Clear in between.
    void Add(std::string path, std::shared_ptr<const Sprite> sprite);
    void Add(std::string path, std::shared_ptr<const AudioClip> clip);

    // The asset at exactly `path`, or nullptr.
    [[nodiscard]] std::shared_ptr<const Sprite> LoadSprite(std::string_view path) const;
    [[nodiscard]] std::shared_ptr<const AudioClip> LoadClip(std::string_view path) const;
    // Every asset directly or indirectly under `folder`, in sorted path order.
    [[nodiscard]] std::vector<std::shared_ptr<const Sprite>> LoadAllSprites(
        std::string_view folder) const;
    [[nodiscard]] std::vector<std::shared_ptr<const AudioClip>> LoadAllClips(
        std::string_view folder) const;

    // Object templates, loaded by path and cloned by the caller, who then takes the component
    // it wants from the clone. Adding at a path already used replaces the template there.
    void Add(std::string path, Template<SceneObject> objectTemplate);
    // The template at exactly `path`, or an empty one.
    [[nodiscard]] Template<SceneObject> LoadTemplate(std::string_view path) const;

    void Clear();

  private:
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> _sprites;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> _clips;
    std::map<std::string, Template<SceneObject>, std::less<>> _templates;
    // The newest sprite generation seen at each path; Clear keeps it.
    std::map<std::string, std::uint64_t, std::less<>> _generations;
};

}  // namespace engine
