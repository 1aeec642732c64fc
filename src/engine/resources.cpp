/*
 * Keeps assets in sorted maps and answers lookups by exact path or by folder prefix. Adding a
 * sprite also moves a per-path generation count, which is stored apart from the sprites. Lookups
 * hand out shared pointers, so an asset already loaded survives being replaced or cleared.
 */
#include "engine/resources.h"

#include <algorithm>

namespace engine {
namespace {

template <class T>
std::vector<std::shared_ptr<const T>> Under(
    const std::map<std::string, std::shared_ptr<const T>, std::less<>>& assets,
    std::string_view folder) {
    std::string prefix(folder);
    // The closing slash keeps folder "cat" from matching "cats/a". An empty folder gives an empty
    // prefix, which matches every path.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::shared_ptr<const T>> out;
    // The map is sorted, so everything under the folder is one run starting at the prefix.
    for (auto it = assets.lower_bound(prefix);
         it != assets.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        out.push_back(it->second);
    return out;
}

template <class T>
std::shared_ptr<const T> Find(const std::map<std::string, std::shared_ptr<const T>, std::less<>>& m,
                              std::string_view path) {
    auto it = m.find(path);
    return it == m.end() ? nullptr : it->second;
}

}  // namespace

void Resources::Add(std::string path, std::shared_ptr<const Sprite> sprite) {
    // A null sprite leaves the count alone but still takes over the path.
    if (sprite) {
        auto [seen, first] = _generations.try_emplace(path, sprite->generation);
        if (!first) {
            // With 1 seen, an incoming 0 becomes 2 and is stored as a copy, while an incoming 7
            // stays 7 and keeps the caller's pointer.
            seen->second = std::max(seen->second + 1, sprite->generation);
            if (sprite->generation != seen->second) {
                // The caller's sprite may be shared, so the new number goes on a copy and earlier
                // holders see no change.
                auto newer = std::make_shared<Sprite>(*sprite);
                newer->generation = seen->second;
                sprite = std::move(newer);
            }
        }
    }
    _sprites[std::move(path)] = std::move(sprite);
}

void Resources::Add(std::string path, std::shared_ptr<const AudioClip> clip) {
    _clips[std::move(path)] = std::move(clip);
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view path) const {
    return Find(_sprites, path);
}

std::shared_ptr<const AudioClip> Resources::LoadClip(std::string_view path) const {
    return Find(_clips, path);
}

std::vector<std::shared_ptr<const Sprite>> Resources::LoadAllSprites(
    std::string_view folder) const {
    return Under(_sprites, folder);
}

std::vector<std::shared_ptr<const AudioClip>> Resources::LoadAllClips(
    std::string_view folder) const {
    return Under(_clips, folder);
}

void Resources::Add(std::string path, Template<SceneObject> objectTemplate) {
    _templates.insert_or_assign(std::move(path), std::move(objectTemplate));
}

Template<SceneObject> Resources::LoadTemplate(std::string_view path) const {
    const auto it = _templates.find(path);
    return it == _templates.end() ? Template<SceneObject>() : it->second;
}

void Resources::Clear() {
    _sprites.clear();
    _clips.clear();
    _templates.clear();
}

}  // namespace engine
