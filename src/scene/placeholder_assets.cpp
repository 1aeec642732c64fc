/*
 * Fills a resource store with generated sprites and clips that hold just a name, a source label
 * and a size or length. Sprites are stored under their full path, clips under "sound/" plus their
 * name. The numbers in the paths are zero-padded, so sorting by path also sorts by number and
 * keeps a character's two frames side by side.
 */
#include "scene/placeholder_assets.h"

#include <cstdio>
#include <memory>
#include <string>

namespace lumora {
namespace {

// Numbered("bird", 7) gives "bird007"; the padding keeps text order equal to number order up to
// 999.
std::string Numbered(const char* prefix, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%03d", prefix, n);
    return buf;
}

void AddSprite(engine::Resources& resources, const std::string& path, float pixels) {
    auto sprite = std::make_shared<engine::Sprite>();
    // With no slash in the path, npos + 1 wraps to 0 and the whole path becomes the name.
    sprite->name = path.substr(path.rfind('/') + 1);
    sprite->source = "placeholder:" + path;
    sprite->pixelSize = {pixels, pixels};
    sprite->pixelsPerUnit = 100;
    resources.Add(path, std::move(sprite));
}

void AddClip(engine::Resources& resources, const std::string& name, float seconds) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->source = "placeholder:" + name;
    clip->length = seconds;
    resources.Add("sound/" + name, std::move(clip));
}

}  // namespace

void RegisterPlaceholderAssets(engine::Resources& resources, int items, int monsters) {
    // Sorted path order is the load order: "a" (flying) before "b" (glance), then the number.
    int n = 0;
    // n runs on across characters, so character c owns numbers 2c and 2c + 1: character 3 gets
    // a006 and a007.
    for (int c = 0; c < items; ++c)
        for (int frame = 0; frame < 2; ++frame)
            AddSprite(resources, Numbered("character/item/a", n++), 66);
    n = 0;
    for (int c = 0; c < items; ++c)
        for (int frame = 0; frame < 2; ++frame)
            AddSprite(resources, Numbered("character/item/b", n++), 66);
    for (const char* folder : {"character/monster/a", "character/monster/b"})
        for (int i = 0; i < monsters * 2; ++i) AddSprite(resources, Numbered(folder, i), 66);
    AddSprite(resources, "ui/tile", 82);

    for (const char* name : {"click", "popup", "good", "bad", "finish", "gameover", "shuffle"})
        AddClip(resources, name, 0.3f);
    for (int i = 0; i < 9; ++i) AddClip(resources, Numbered("bird", i), 1.2f);
    AddClip(resources, "music", 30.0f);
}

}  // namespace lumora
