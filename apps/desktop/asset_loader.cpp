/*
 * Turns a folder of PNG, WAV and Ogg files into sprites and audio clips, registered in
 * engine::Resources under their path relative to the folder, without the extension.
 * FolderAssets::Register starts the work and LoadAssets walks the tree, asking ReadPngSize or
 * ReadClipLength for the one measurement each file needs. A file that cannot be measured is
 * logged, counted and left out, and the walk goes on. AssetsFolderProblem is a separate check that
 * registers nothing and returns the first problem it meets. The functions share no state beyond
 * the Resources object passed in.
 */
#include "desktop/asset_loader.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/log.h"
#include "scene/placeholder_assets.h"

namespace lumora::desktop {
namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::Str;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// PNG stores numbers high byte first: 00 00 04 38 is 1080. Each byte is widened before the shift,
// since a byte of 0x80 or more shifted by 24 would overflow an int.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Ogg stores numbers low byte first, so the loop starts at the last byte: 44 AC 00 00 is 44100. At
// most 8 bytes fit, and the double is exact up to 2^53.
double LittleEndian(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return static_cast<double>(v);
}

// Hidden files and folders (an editor's or a file manager's) are never assets.
bool IsHidden(const fs::path& relative) {
    for (const fs::path& part : relative)
        if (!part.empty() && part.native()[0] == '.') return true;
    return false;
}

}  // namespace

// Scales a picture under "character/" by its width, so art of any resolution comes out
// kCharacterWorldSize units wide: twice the pixels gives twice the pixels per unit. The width test
// avoids a scale of zero. Other pictures share the default.
float PixelsPerUnitFor(std::string_view assetPath, engine::Vector2 pixelSize) {
    if (assetPath.substr(0, 10) == "character/" && pixelSize.x > 0)
        return pixelSize.x / kCharacterWorldSize;
    return kDefaultPixelsPerUnit;
}

std::optional<engine::Vector2> ReadPngSize(const std::string& file) {
    // The signature, then the IHDR chunk: length, type, width, height.
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 8 bytes of signature, then 4 each for chunk length, type, width and height, which is why the
    // reads below start at 12, 16 and 20. The image data after them is not examined.
    unsigned char header[24];
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    if (!std::equal(std::begin(kSignature), std::end(kSignature), header)) return std::nullopt;
    if (std::string_view(reinterpret_cast<const char*>(header + 12), 4) != "IHDR")
        return std::nullopt;
    const std::uint32_t w = BigEndian32(header + 16);
    const std::uint32_t h = BigEndian32(header + 20);
    // Up to 2^24 a float holds each whole number exactly, so the conversion below loses nothing.
    if (w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24)) return std::nullopt;
    return engine::Vector2{static_cast<float>(w), static_cast<float>(h)};
}

std::optional<float> ReadClipLength(const std::string& file) {
    const std::string ext = Lowered(fs::path(file).extension().string());
    if (ext == ".wav") {
        SDL_AudioSpec spec;
        Uint8* samples = nullptr;
        Uint32 bytes = 0;
        if (SDL_LoadWAV(file.c_str(), &spec, &samples, &bytes) == nullptr) return std::nullopt;
        // The byte count is all that is needed, so the samples are released before the checks that
        // can return early.
        SDL_FreeWAV(samples);
        const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        if (frameBytes <= 0 || spec.freq <= 0) return std::nullopt;
        // Bytes to frames to seconds: 176400 bytes of 16-bit stereo make 44100 frames of 4 bytes,
        // which at 44100 Hz last 1 second.
        return static_cast<float>(static_cast<double>(bytes) / frameBytes / spec.freq);
    }
    if (ext == ".ogg") return ReadOggLength(file);
    return std::nullopt;
}

// Gets the length without decoding: the sample rate comes from the first page, the sample total
// from the last. Opening at the end makes tellg give the file size.
std::optional<float> ReadOggLength(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    // The first page holds the codec's header packet, which gives the sample rate.
    constexpr std::streamoff kHeadBytes = 512;
    unsigned char head[kHeadBytes] = {};
    const std::streamoff headBytes = std::min(size, kHeadBytes);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(head), headBytes) || headBytes < 28) return std::nullopt;
    if (std::string_view(reinterpret_cast<const char*>(head), 4) != "OggS") return std::nullopt;
    // A page header is 27 bytes, the last of them the number of entries in the one-byte segment
    // table that follows. With one entry the packet starts at 28.
    const std::streamoff packet = 27 + head[26];
    if (packet + 19 > headBytes) return std::nullopt;
    const std::string_view id(reinterpret_cast<const char*>(head + packet), 8);
    double rate = 0;
    double skipped = 0;
    if (id.substr(0, 7) == "\x01vorbis") {
        // The rate follows 7 bytes of identifier, 4 of version and 1 of channel count.
        rate = LittleEndian(head + packet + 12, 4);
    } else if (id == "OpusHead") {
        // Opus always counts at 48 kHz, and its first samples are priming, not sound.
        rate = 48000;
        skipped = LittleEndian(head + packet + 10, 2);
    }
    // Any other codec leaves the rate at zero and ends here.
    if (!(rate > 0)) return std::nullopt;

    // The last page's granule position counts every sample of the stream.
    constexpr std::streamoff kTailBytes = 65536;
    // An Ogg page is at most 65307 bytes, so this tail is long enough to hold the whole last page.
    const std::streamoff tailStart = std::max<std::streamoff>(0, size - kTailBytes);
    std::string tail(static_cast<std::size_t>(size - tailStart), '\0');
    in.seekg(tailStart);
    if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return std::nullopt;
    // Searches backwards for the last page. A match at 0 must end the loop: at - 1 would wrap
    // round to npos and the search would start again from the end.
    for (std::size_t at = tail.rfind("OggS"); at != std::string::npos;
         at = at == 0 ? std::string::npos : tail.rfind("OggS", at - 1)) {
        // "OggS" can also turn up inside sound data. A match counts if the version byte after it
        // is 0 and the 8-byte position at offset 6 fits in the tail.
        if (at + 14 > tail.size() || tail[at + 4] != 0) continue;
        const double samples =
            LittleEndian(reinterpret_cast<const unsigned char*>(tail.data() + at + 6), 8);
        if (samples <= skipped) return std::nullopt;
        // For Opus with 312 priming samples, a final position of 48312 gives 48000 / 48000, 1
        // second.
        return static_cast<float>((samples - skipped) / rate);
    }
    return std::nullopt;
}

AssetCounts LoadAssets(const std::string& root, engine::Resources& resources) {
    AssetCounts counts;
    std::error_code ec;
    const fs::path base = fs::absolute(fs::path(root), ec);
    if (ec || !fs::is_directory(base, ec)) {
        Log::Error(Str("Assets: no folder at ", root));
        return counts;
    }
    // The error_code forms keep a file system error from throwing. A failed step ends the walk,
    // and what was registered up to then stays.
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path relative = it->path().lexically_relative(base);
        // Tested on the relative path, so a dot folder above the root does not hide all the
        // assets.
        if (IsHidden(relative)) continue;
        const std::string ext = Lowered(relative.extension().string());
        const bool picture = ext == ".png";
        const bool sound = ext == ".wav" || ext == ".ogg";
        if (!picture && !sound) continue;

        // "sound/click.ogg" becomes "sound/click", with forward slashes on each platform, as
        // PixelsPerUnitFor's prefix test needs. A .wav and an .ogg of the same name give the same
        // key.
        const std::string path = fs::path(relative).replace_extension().generic_string();
        const std::string file = it->path().string();
        const std::string name = relative.stem().string();
        if (picture) {
            const std::optional<engine::Vector2> size = ReadPngSize(file);
            if (!size) {
                Log::Warning(Str("Assets: not a readable PNG: ", file));
                ++counts.unreadable;
                continue;
            }
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = name;
            sprite->source = file;
            sprite->pixelSize = *size;
            sprite->pixelsPerUnit = PixelsPerUnitFor(path, *size);
            resources.Add(path, std::move(sprite));
            ++counts.sprites;
        } else {
            const std::optional<float> length = ReadClipLength(file);
            if (!length) {
                Log::Warning(Str("Assets: cannot read the length of ", file));
                ++counts.unreadable;
                continue;
            }
            auto clip = std::make_shared<engine::AudioClip>();
            clip->name = name;
            clip->source = file;
            clip->length = *length;
            resources.Add(path, std::move(clip));
            ++counts.clips;
        }
    }
    if (ec) Log::Warning(Str("Assets: stopped reading ", root, ": ", ec.message()));
    return counts;
}

// An empty result means no problem was found.
std::string AssetsFolderProblem(const std::string& root) {
    std::error_code ec;
    const fs::path base(root);
    if (!fs::is_directory(base, ec)) return "no folder there";
    // What the scene cannot do without: the tile faces and pictures, the panels and buttons,
    // and every clip it plays by name.
    for (const char* picture : {"ui/tile", "ui/button", "ui/panel"}) {
        const fs::path file = base / (std::string(picture) + ".png");
        if (!fs::is_regular_file(file, ec)) return std::string(picture) + ".png is missing";
        if (!ReadPngSize(file.string())) return std::string(picture) + ".png is not a readable PNG";
    }
    for (const char* clip :
         {"click", "good", "bad", "finish", "gameover", "shuffle", "music", "popup"}) {
        // Either format will do. The clip is checked for presence and not opened, unlike the
        // pictures.
        const fs::path wav = base / "sound" / (std::string(clip) + ".wav");
        const fs::path ogg = base / "sound" / (std::string(clip) + ".ogg");
        if (!fs::is_regular_file(wav, ec) && !fs::is_regular_file(ogg, ec))
            return "sound/" + std::string(clip) + ".wav is missing";
    }
    int tiles = 0;
    const fs::path art = base / "character" / "item";
    // Looks at the folder's direct entries, while LoadAssets also goes into subfolders. If the
    // folder is missing, ec is set, the loop is skipped and the count of zero gives the message
    // below.
    for (auto it = fs::directory_iterator(art, ec); !ec && it != fs::end(it); it.increment(ec)) {
        const fs::path& file = it->path();
        if (Lowered(file.extension().string()) != ".png" || IsHidden(file.filename())) continue;
        if (!ReadPngSize(file.string()))
            return file.lexically_relative(base).generic_string() + " is not a readable PNG";
        ++tiles;
    }
    if (tiles == 0) return "no tile pictures in character/item";
    return {};
}

}  // namespace lumora::desktop

namespace lumora::desktop {

void FolderAssets::Register(engine::Resources& resources) const {
    const AssetCounts counts = LoadAssets(_root, resources);
    Log::Info(
        Str("Assets: ", counts.sprites, " pictures and ", counts.clips, " sounds from ", _root));
    if (resources.LoadAllSprites("character/item").empty()) {
        // Until the art exists, the game plays with generated stand-ins; whatever real assets
        // there are replace them.
        Log::Warning("Assets: no tile art found; playing with stand-in pictures");
        resources.Clear();
        RegisterPlaceholderAssets(resources);
        LoadAssets(_root, resources);
    }
}

}  // namespace lumora::desktop
