// lumora_png_check FILE WIDTH HEIGHT: the screenshot test's judge. Exits 0 when FILE is a PNG of
// exactly WIDTH × HEIGHT whose centre (where the board sits) shows a picture rather than a flat
// fill: enough spread of brightness and enough distinct colours.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "desktop/png_pixels.h"
#include "engine/number_text.h"

namespace {

constexpr double kMinSpread = 12.0;  // standard deviation of brightness, 0..255
constexpr std::size_t kMinColours = 24;

}  // namespace

int main(int argc, char** argv) {
    const std::optional<int> wantW = argc == 4 ? engine::ParseInt<int>(argv[2]) : std::nullopt;
    const std::optional<int> wantH = argc == 4 ? engine::ParseInt<int>(argv[3]) : std::nullopt;
    if (!wantW || !wantH) {
        std::fprintf(stderr, "usage: lumora_png_check FILE WIDTH HEIGHT\n");
        return 2;
    }
    SDL_Surface* image = lumora::desktop::LoadRgbaPng(argv[1]);
    if (image == nullptr) return 1;
    int status = 0;
    if (image->w != *wantW || image->h != *wantH) {
        std::fprintf(stderr, "size %dx%d, expected %dx%d\n", image->w, image->h, *wantW, *wantH);
        status = 1;
    }
    double sum = 0;
    double squares = 0;
    long count = 0;
    std::set<unsigned> colours;
    for (int y = image->h * 3 / 10; y < image->h * 7 / 10; ++y) {
        const auto* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
        for (int x = image->w * 15 / 100; x < image->w * 85 / 100; ++x) {
            const Uint8* p = row + 4 * x;
            const double brightness = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            sum += brightness;
            squares += brightness * brightness;
            ++count;
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    }
    SDL_FreeSurface(image);
    const double mean = count > 0 ? sum / count : 0;
    const double spread = count > 0 ? std::sqrt(std::max(0.0, squares / count - mean * mean)) : 0;
    std::printf("centre: brightness %.1f, spread %.1f, %zu colours\n", mean, spread,
                colours.size());
    if (spread < kMinSpread || colours.size() < kMinColours) {
        std::fprintf(stderr,
                     "the centre looks blank (spread at least %.0f and %zu colours wanted)\n",
                     kMinSpread, kMinColours);
        status = 1;
    }
    return status;
}
