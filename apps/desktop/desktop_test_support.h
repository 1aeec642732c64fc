// Files the desktop tests write for themselves (a scratch folder, solid or two-coloured PNGs and
// PCM WAVs of a chosen length) and a software target to draw into, for the tests and the render
// benchmark.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace lumora::desktop::testing {

// A fresh folder under the system's temporary directory, removed with the object.
class ScratchDir {
  public:
    ScratchDir() {
        std::random_device device;
        _path = std::filesystem::temp_directory_path() /
                ("lumora-test-" + std::to_string(device()) + std::to_string(device()));
        std::filesystem::create_directories(_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }
    std::string File(const std::string& relative) const {
        const std::filesystem::path p = _path / relative;
        std::filesystem::create_directories(p.parent_path());
        return p.string();
    }

  private:
    std::filesystem::path _path;
};

// A w × h software target of the window's pixel format and an SDL renderer drawing into it.
struct SoftwareTarget {
    SoftwareTarget(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (surface != nullptr) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SoftwareTarget() {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// A w × h PNG whose left half is `left` and right half `right` (0xRRGGBBAA).
inline bool WritePng(const std::string& file, int w, int h, std::uint32_t left,
                     std::uint32_t right) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
    if (s == nullptr) return false;
    for (int y = 0; y < h; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = x < w / 2 ? left : right;
    }
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

inline bool WritePng(const std::string& file, int w, int h, std::uint32_t rgba) {
    return WritePng(file, w, h, rgba, rgba);
}

// A mono 16-bit PCM WAV of a quiet tone lasting `seconds`.
inline bool WriteWav(const std::string& file, float seconds, int rate = 22050) {
    const auto frames = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<std::int16_t>(((i / 25) % 2 == 0) ? 800 : -800);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = frames * 2;
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    return static_cast<bool>(out);
}

}  // namespace lumora::desktop::testing
