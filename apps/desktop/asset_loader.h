// Reads the game's art and sounds from a folder on disk into the engine's Resources: every PNG
// becomes a Sprite and every WAV or OGG an AudioClip, registered under its path relative to the
// folder without the extension ("character/item/a000"). Only sizes and lengths are read here;
// the renderer and the audio backend load the pixels and samples from each asset's source path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/resources.h"
#include "scene/asset_source.h"

namespace lumora::desktop {

// How big a tile's picture is in the world, in world units, whatever its pixel size.
inline constexpr float kCharacterWorldSize = 0.66f;
// Pixels per world unit of every other picture.
inline constexpr float kDefaultPixelsPerUnit = 100;

struct AssetCounts {
    int sprites = 0;
    int clips = 0;
    // Files with an asset's extension that could not be read (each one is logged).
    int unreadable = 0;
};

// Registers everything under `root`, replacing assets already registered at the same paths.
// A missing folder registers nothing and logs an error.
AssetCounts LoadAssets(const std::string& root, engine::Resources& resources);

// Why `root` cannot be the game's assets folder ("no folder there", "no tile pictures in
// character/item", "ui/tile.png is missing", "character/item/a003.png is not a readable PNG"),
// or empty when it can. The game refuses to start without one: stand-ins would make a game
// nobody meant to ship. Quiet: it logs nothing.
std::string AssetsFolderProblem(const std::string& root);

// An assets folder as the source of a game session. A folder without tile art gets generated
// stand-ins, so the game still plays; whatever real assets there are replace them.
class FolderAssets : public AssetSource {
  public:
    explicit FolderAssets(std::string root) : _root(std::move(root)) {}
    void Register(engine::Resources& resources) const override;

  private:
    std::string _root;
};

// Character art ("character/...") is scaled so its width is kCharacterWorldSize; everything
// else uses kDefaultPixelsPerUnit.
float PixelsPerUnitFor(std::string_view assetPath, engine::Vector2 pixelSize);

// The width and height in a PNG file's header, without decoding the picture.
std::optional<engine::Vector2> ReadPngSize(const std::string& file);
// The playing time in seconds of a sound file: a WAV's decoded samples, or the sample count an
// Ogg stream (Vorbis or Opus) declares on its last page.
std::optional<float> ReadClipLength(const std::string& file);
std::optional<float> ReadOggLength(const std::string& file);

}  // namespace lumora::desktop
