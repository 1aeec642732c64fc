// Draws the game's pictures into assets/: the two sets of tile characters rendered from the
// system's colour emoji font, the tile, button, panel, spark and backdrop art drawn from
// shapes, and the test ads' icon, choices logo and main images. tools/regenerate-assets runs it;
// the game only loads the PNGs it leaves behind.
//
//   make_art ASSETS_DIR [--sheet DIR] [--promo DIR] [--icons DIR] [--emoji-font FILE]
//            [--label-font FILE]
//
// --sheet also writes review sheets (every character on the tile face at its in-game size, and
// every animation frame) into DIR; they are for looking at, not for the game. --promo writes the
// icons and large pictures of three made-up apps into DIR, for trying the cross-promotion.
// --icons writes the game's desktop icon at each size an install ships (SIZExSIZE.png).

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kDefaultEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// The colour emoji font carries bitmaps of one size only; 109 points selects that strike.
constexpr int kEmojiPointSize = 109;
constexpr int kCharacterCanvas = 128;
// Longest side of a character inside its canvas; the rest is room for the tilt, the squash,
// the outline and the shadow.
constexpr float kCharacterFit = 108;
constexpr float kPi = 3.14159265358979f;

// Premultiplied RGBA, each channel 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

Colour operator+(Colour x, Colour y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
Colour operator*(Colour x, float k) {
    return {x.r * k, x.g * k, x.b * k, x.a * k};
}

// An opaque colour from 0xRRGGBB, with an optional opacity.
Colour Hex(std::uint32_t rgb, float alpha = 1) {
    const float r = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(rgb & 0xFF) / 255.0f;
    return {r * alpha, g * alpha, b * alpha, alpha};
}

Colour Over(Colour top, Colour bottom) {
    return top + bottom * (1 - top.a);
}

Colour Mix(Colour x, Colour y, float t) {
    return x * (1 - t) + y * t;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float SmoothStep(float edge0, float edge1, float v) {
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

class Picture {
  public:
    Picture(int width, int height)
        : _width(width), _height(height), _pixels(static_cast<std::size_t>(width * height)) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    Colour& At(int x, int y) { return _pixels[static_cast<std::size_t>(y * _width + x)]; }
    const Colour& At(int x, int y) const {
        return _pixels[static_cast<std::size_t>(y * _width + x)];
    }

    // Bilinear sample at a point in pixel coordinates (pixel centres sit at +0.5); outside the
    // picture everything is transparent, so edges fade instead of smearing.
    Colour Sample(float x, float y) const {
        const float fx = x - 0.5f, fy = y - 0.5f;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
        const auto tap = [this](int px, int py) {
            if (px < 0 || py < 0 || px >= _width || py >= _height) return Colour{};
            return At(px, py);
        };
        const Colour top = Mix(tap(x0, y0), tap(x0 + 1, y0), tx);
        const Colour bottom = Mix(tap(x0, y0 + 1), tap(x0 + 1, y0 + 1), tx);
        return Mix(top, bottom, ty);
    }

    // Lays `layer` over this picture with its top-left corner at (left, top).
    void Composite(const Picture& layer, int left = 0, int top = 0) {
        for (int y = 0; y < layer.Height(); ++y)
            for (int x = 0; x < layer.Width(); ++x) {
                const int tx = x + left, ty = y + top;
                if (tx < 0 || ty < 0 || tx >= _width || ty >= _height) continue;
                At(tx, ty) = Over(layer.At(x, y), At(tx, ty));
            }
    }

    // Paints a colour per pixel over the picture; `shade(x, y)` gets the pixel centre.
    template <class Shade>
    void Paint(Shade shade) {
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x)
                At(x, y) = Over(shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
                                At(x, y));
    }

  private:
    int _width, _height;
    std::vector<Colour> _pixels;
};

// --- Files ---

Picture FromSurface(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) {
        std::fprintf(stderr, "make_art: cannot convert a glyph: %s\n", SDL_GetError());
        std::exit(1);
    }
    Picture picture(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const float a = row[x * 4 + 3] / 255.0f;
            picture.At(x, y) = {row[x * 4] / 255.0f * a, row[x * 4 + 1] / 255.0f * a,
                                row[x * 4 + 2] / 255.0f * a, a};
        }
    }
    SDL_FreeSurface(rgba);
    return picture;
}

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255));
}

// Writes straight (not premultiplied) RGBA, as every PNG reader expects.
void SavePng(const Picture& picture, const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(picture.Width() * picture.Height() * 4));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const Colour c = picture.At(x, y);
            const std::uint8_t alpha = ToByte(c.a);
            std::uint8_t* out = &bytes[static_cast<std::size_t>((y * picture.Width() + x) * 4)];
            if (alpha == 0) {
                std::memset(out, 0, 4);
                continue;
            }
            const float a = c.a;
            out[0] = ToByte(c.r / a);
            out[1] = ToByte(c.g / a);
            out[2] = ToByte(c.b / a);
            out[3] = alpha;
        }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), picture.Width(), picture.Height(), 32,
                                           picture.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr || IMG_SavePNG(surface, path.string().c_str()) != 0) {
        std::fprintf(stderr, "make_art: cannot write %s: %s\n", path.string().c_str(),
                     SDL_GetError());
        std::exit(1);
    }
    SDL_FreeSurface(surface);
}

// --- Picture operations ---

struct Bounds {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom are exclusive
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The smallest box holding every pixel that is more than faintly visible.
Bounds VisibleBounds(const Picture& picture) {
    Bounds box{picture.Width(), picture.Height(), 0, 0};
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.At(x, y).a > 8 / 255.0f) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

bool TouchesEdge(const Picture& picture) {
    for (int i = 0; i < picture.Width(); ++i)
        if (picture.At(i, 0).a > 0.5f / 255 || picture.At(i, picture.Height() - 1).a > 0.5f / 255)
            return true;
    for (int i = 0; i < picture.Height(); ++i)
        if (picture.At(0, i).a > 0.5f / 255 || picture.At(picture.Width() - 1, i).a > 0.5f / 255)
            return true;
    return false;
}

// Separable Gaussian blur of all four channels.
Picture Blur(const Picture& source, float sigma) {
    const int radius = static_cast<int>(std::ceil(sigma * 3));
    std::vector<float> weights;
    float total = 0;
    for (int i = -radius; i <= radius; ++i) {
        weights.push_back(std::exp(-static_cast<float>(i * i) / (2 * sigma * sigma)));
        total += weights.back();
    }
    for (float& w : weights) w /= total;
    const int w = source.Width(), h = source.Height();
    Picture across(w, h), result(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Colour sum;
            for (int i = -radius; i <= radius; ++i) {
                const int sx = x + i;
                if (sx >= 0 && sx < w) sum = sum + source.At(sx, y) * weights[i + radius];
            }
            across.At(x, y) = sum;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Colour sum;
            for (int i = -radius; i <= radius; ++i) {
                const int sy = y + i;
                if (sy >= 0 && sy < h) sum = sum + across.At(x, sy) * weights[i + radius];
            }
            result.At(x, y) = sum;
        }
    return result;
}

// A silhouette of the picture grown by `radius` pixels, filled with `colour`.
Picture Silhouette(const Picture& source, float radius, Colour colour) {
    const int reach = static_cast<int>(std::ceil(radius + 1));
    Picture result(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) {
            float alpha = 0;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()) continue;
                    const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    const float reachable = Clamp01(radius + 0.5f - distance);
                    alpha = std::max(alpha, source.At(sx, sy).a * reachable);
                }
            result.At(x, y) = colour * alpha;
        }
    return result;
}

// How a character sits in its canvas for one frame: turned by `angle` degrees, stretched about
// a pivot (its centre, or its feet for a squash that keeps it standing), and moved.
struct Pose {
    float angle = 0;
    float scaleX = 1, scaleY = 1;
    bool pivotAtFeet = false;
    float moveX = 0, moveY = 0;
};

// Draws the visible part of `glyph` into a square canvas, its longest side `fit` pixels long,
// in the given pose. Each canvas pixel averages 4x4 bilinear samples, so shrinking stays smooth.
Picture Place(const Picture& glyph, const Bounds& content, float fit, const Pose& pose, int size) {
    const float contentX = static_cast<float>(content.left + content.right) / 2;
    const float contentY = static_cast<float>(content.top + content.bottom) / 2;
    const float zoom = fit / static_cast<float>(std::max(content.Width(), content.Height()));
    const float pivotY = pose.pivotAtFeet ? zoom * static_cast<float>(content.Height()) / 2 : 0;
    const float cosA = std::cos(pose.angle * kPi / 180), sinA = std::sin(pose.angle * kPi / 180);
    const float centre = static_cast<float>(size) / 2;
    constexpr int kTaps = 4;
    Picture result(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Colour sum;
            for (int sy = 0; sy < kTaps; ++sy)
                for (int sx = 0; sx < kTaps; ++sx) {
                    const float ox =
                        static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kTaps;
                    const float oy =
                        static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kTaps;
                    // Undo the move and the turn, then the stretch about the pivot.
                    const float px = ox - centre - pose.moveX, py = oy - centre - pose.moveY;
                    const float ux = cosA * px + sinA * py, uy = -sinA * px + cosA * py;
                    const float qx = ux / pose.scaleX;
                    const float qy = pivotY + (uy - pivotY) / pose.scaleY;
                    sum = sum + glyph.Sample(contentX + qx / zoom, contentY + qy / zoom);
                }
            result.At(x, y) = sum * (1.0f / (kTaps * kTaps));
        }
    return result;
}

// Scales a whole picture to a new size (used for the review sheets).
Picture Resize(const Picture& source, int width, int height) {
    Bounds all{0, 0, source.Width(), source.Height()};
    if (width == height && source.Width() == source.Height())
        return Place(source, all, static_cast<float>(width), Pose{}, width);
    Picture result(width, height);
    const float kx = static_cast<float>(source.Width()) / static_cast<float>(width);
    const float ky = static_cast<float>(source.Height()) / static_cast<float>(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            result.At(x, y) = source.Sample((static_cast<float>(x) + 0.5f) * kx,
                                            (static_cast<float>(y) + 0.5f) * ky);
    return result;
}

// A dark rim and a soft shadow beneath the character keep it readable on the light tile face.
Picture WithOutline(const Picture& character) {
    const Picture rim = Blur(Silhouette(character, 1.8f, Hex(0x2A2140, 0.8f)), 0.6f);
    Picture shadow = Blur(Silhouette(character, 1.0f, Hex(0x000000, 0.3f)), 1.6f);
    Picture result(character.Width(), character.Height());
    result.Composite(shadow, 0, 2);
    result.Composite(rim);
    result.Composite(character);
    return result;
}

// --- Characters ---

struct Character {
    char32_t code;
    const char* name;
};

// Friendly animals: faces and whole creatures that stay easy to tell apart at tile size. No two
// share a creature (a face and a whole body of one animal read as one tile at a glance), nor a
// shape and a colour (two yellow chicks, two fish).
const std::vector<Character> kAnimals = {
    {0x1F42D, "mouse face"},     {0x1F42E, "cow face"},
    {0x1F42F, "tiger face"},     {0x1F430, "rabbit face"},
    {0x1F431, "cat face"},       {0x1F434, "horse face"},
    {0x1F435, "monkey face"},    {0x1F436, "dog face"},
    {0x1F437, "pig face"},       {0x1F438, "frog"},
    {0x1F439, "hamster"},        {0x1F43A, "wolf"},
    {0x1F43B, "bear"},           {0x1F43C, "panda"},
    {0x1F428, "koala"},          {0x1F43F, "chipmunk"},
    {0x1F418, "elephant"},       {0x1F422, "turtle"},
    {0x1F427, "penguin"},        {0x1F426, "bird"},
    {0x1F424, "baby chick"},     {0x1F419, "octopus"},
    {0x1F413, "rooster"},        {0x1F40C, "snail"},
    {0x1F41D, "honeybee"},       {0x1F41E, "lady beetle"},
    {0x1F41F, "fish"},           {0x1F41A, "spiral shell"},
    {0x1F421, "blowfish"},       {0x1F42C, "dolphin"},
    {0x1F433, "spouting whale"}, {0x1F42A, "camel"},
    {0x1F410, "goat"},           {0x1F411, "ewe"},
    {0x1F429, "poodle"},         {0x1F406, "leopard"},
    {0x1F417, "boar"},           {0x1F432, "dragon face"},
    {0x1F40D, "snake"},          {0x1F403, "water buffalo"},
};

// Monsters and odd beasts: most of the crab-to-microbe block, then the classic spooks. Where
// two would look alike on a full board (crab and lobster, two green dinosaurs, squid and
// octopus, the red ogre and goblin masks) one gave way to a creature of another shape.
const std::vector<Character> kMonsters = {
    {0x1F980, "crab"},       {0x1F981, "lion"},
    {0x1F982, "scorpion"},   {0x1F983, "turkey"},
    {0x1F984, "unicorn"},    {0x1F985, "eagle"},
    {0x1F986, "duck"},       {0x1F987, "bat"},
    {0x1F988, "shark"},      {0x1F989, "owl"},
    {0x1F98A, "fox"},        {0x1F98B, "butterfly"},
    {0x1F98C, "deer"},       {0x1F98D, "gorilla"},
    {0x1F98E, "lizard"},     {0x1F98F, "rhinoceros"},
    {0x1F990, "shrimp"},     {0x1F991, "squid"},
    {0x1F992, "giraffe"},    {0x1F993, "zebra"},
    {0x1F994, "hedgehog"},   {0x1F9A5, "sloth"},
    {0x1F996, "T-Rex"},      {0x1F997, "cricket"},
    {0x1F998, "kangaroo"},   {0x1F999, "llama"},
    {0x1F99A, "peacock"},    {0x1F99B, "hippopotamus"},
    {0x1F99C, "parrot"},     {0x1F99D, "raccoon"},
    {0x1F577, "spider"},     {0x1F9DB, "vampire"},
    {0x1F9A0, "microbe"},    {0x1F47E, "alien monster"},
    {0x1F47B, "ghost"},      {0x1F479, "ogre"},
    {0x1F921, "clown face"}, {0x1F916, "robot"},
    {0x1F47D, "alien"},      {0x1F409, "dragon"},
    {0x1F9A9, "flamingo"},   {0x1F9DF, "zombie"},
    {0x1F480, "skull"},      {0x1F383, "jack-o-lantern"},
};

// The four frames of a character, in file order: two flying, then two glancing.
const Pose kFlyUp{-7, 0.97f, 1.04f, false, 0, -2};
const Pose kFlyDown{7, 1.04f, 0.94f, false, 0, 1};
const Pose kGlance{};
const Pose kBlink{0, 1.02f, 0.95f, true, 0, 0};

struct Frames {
    Picture flyUp, flyDown, glance, blink;
};

Frames DrawCharacter(TTF_Font* font, const Character& character) {
    if (!TTF_GlyphIsProvided32(font, character.code)) {
        std::fprintf(stderr, "make_art: the emoji font has no %s (U+%X)\n", character.name,
                     static_cast<unsigned>(character.code));
        std::exit(1);
    }
    SDL_Surface* surface =
        TTF_RenderGlyph32_Blended(font, character.code, SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) {
        std::fprintf(stderr, "make_art: cannot render %s: %s\n", character.name, TTF_GetError());
        std::exit(1);
    }
    const Picture glyph = FromSurface(surface);
    SDL_FreeSurface(surface);
    const Bounds content = VisibleBounds(glyph);
    // Shrink the whole character a little at a time until no frame of it reaches the edge.
    for (float fit = kCharacterFit; fit > kCharacterFit / 2; fit -= 2) {
        const auto draw = [&](const Pose& pose) {
            return WithOutline(Place(glyph, content, fit, pose, kCharacterCanvas));
        };
        Frames frames{draw(kFlyUp), draw(kFlyDown), draw(kGlance), draw(kBlink)};
        if (!TouchesEdge(frames.flyUp) && !TouchesEdge(frames.flyDown) &&
            !TouchesEdge(frames.glance) && !TouchesEdge(frames.blink))
            return frames;
    }
    std::fprintf(stderr, "make_art: %s does not fit its canvas\n", character.name);
    std::exit(1);
}

std::string Numbered(char prefix, std::size_t n) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%03zu.png", prefix, n);
    return name;
}

// Writes one set: flying frames of character k as a{2k}, a{2k+1}, its glance frames as b{2k},
// b{2k+1}, so that sorting by name gives all flying frames first, then all glance frames.
std::vector<Frames> WriteCharacterSet(TTF_Font* font, const std::vector<Character>& set,
                                      const fs::path& folder) {
    std::vector<Frames> all;
    for (std::size_t k = 0; k < set.size(); ++k) {
        all.push_back(DrawCharacter(font, set[k]));
        const Frames& frames = all.back();
        SavePng(frames.flyUp, folder / Numbered('a', 2 * k));
        SavePng(frames.flyDown, folder / Numbered('a', 2 * k + 1));
        SavePng(frames.glance, folder / Numbered('b', 2 * k));
        SavePng(frames.blink, folder / Numbered('b', 2 * k + 1));
    }
    return all;
}

// --- Board and interface art ---

// Signed distance from a point to a rounded box (negative inside).
float RoundBox(float x, float y, float left, float top, float right, float bottom, float radius) {
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Coverage of a shape at signed distance `d`, its edge blurred over `soft` pixels.
float Inside(float d, float soft = 1) {
    return 1 - SmoothStep(-soft / 2, soft / 2, d);
}

struct TileShape {
    float left, top, right, bottom, radius;
    float Distance(float x, float y) const {
        return RoundBox(x, y, left, top, right, bottom, radius);
    }
};

// The tile: a cream face raised on a warmer base, lit from above, with a soft shadow below.
// Drawn at 128 pixels for the game; `size` scales every measure for the desktop icons.
Picture DrawTile(bool selected, int size = 128) {
    const float k = static_cast<float>(size) / 128;
    const TileShape base{7 * k, 7 * k, 121 * k, 121 * k, 20 * k};
    const TileShape face{9 * k, 8 * k, 119 * k, 113 * k, 18 * k};
    Picture tile(size, size);
    tile.Paint([&](float x, float y) {
        return Hex(0x000000, 0.35f) * Inside(base.Distance(x, y - 3 * k), 6 * k);
    });
    tile.Paint([&](float x, float y) {
        const float t = Clamp01((y - base.top) / (base.bottom - base.top));
        return Mix(Hex(0xE2C28F), Hex(0xB88C58), t) * Inside(base.Distance(x, y));
    });
    tile.Paint([&](float x, float y) {
        const float t = Clamp01((y - face.top) / (face.bottom - face.top));
        Colour colour = Mix(Hex(0xFFF9EA), Hex(0xF7E6C4), t);
        // A faint warm vignette towards the rim gives the face a slight dome.
        const float rim = SmoothStep(-14 * k, 0, face.Distance(x, y));
        colour = Mix(colour, Hex(0xEFD6A8), rim * 0.45f);
        return colour * Inside(face.Distance(x, y));
    });
    // Light catches the upper lip of the face.
    tile.Paint([&](float x, float y) {
        const float d = face.Distance(x, y);
        const float lip = Inside(std::abs(d + 2.0f * k) - 1.2f * k, 1.2f);
        const float fromTop = 1 - SmoothStep(face.top, face.top + 40 * k, y);
        return Hex(0xFFFFFF, 0.85f) * (lip * fromTop);
    });
    if (selected) {
        // A bright gold border that glows out over the base and the shadow.
        Picture glow(size, size);
        glow.Paint([&](float x, float y) {
            return Hex(0xFFC93C) * Inside(std::abs(base.Distance(x, y) + 1.5f) - 3.0f, 1);
        });
        tile.Composite(Blur(glow, 3.0f));
        tile.Composite(Blur(glow, 1.2f));
        tile.Paint([&](float x, float y) {
            const float ring = Inside(std::abs(base.Distance(x, y) + 1.5f) - 2.2f, 1);
            return Hex(0xFFF3A6) * ring;
        });
    }
    return tile;
}

// A round glow for the break burst: white, so the effect tints it.
Picture DrawSpark() {
    constexpr int kSize = 64;
    Picture spark(kSize, kSize);
    spark.Paint([&](float x, float y) {
        const float r = std::hypot(x - kSize / 2.0f, y - kSize / 2.0f) / (kSize / 2.0f);
        const float halo = std::exp(-r * r * 3.0f);
        const float core = std::exp(-r * r * 14.0f);
        const float fade = 1 - SmoothStep(0.8f, 1.0f, r);
        return Hex(0xFFFFFF, Clamp01((0.5f * halo + 0.6f * core) * fade));
    });
    return spark;
}

// A pill button, white so each button tints it; a darker lower rim reads as thickness.
Picture DrawButton() {
    constexpr int kWidth = 512, kHeight = 160;
    const TileShape body{4, 4, kWidth - 4.0f, kHeight - 10.0f, (kHeight - 14) / 2.0f};
    Picture button(kWidth, kHeight);
    button.Paint([&](float x, float y) {
        return Hex(0x000000, 0.25f) * Inside(body.Distance(x, y - 5), 5);
    });
    button.Paint([&](float x, float y) { return Hex(0xB8B8C4) * Inside(body.Distance(x, y - 5)); });
    button.Paint([&](float x, float y) {
        const float t = Clamp01((y - body.top) / (body.bottom - body.top));
        return Mix(Hex(0xFFFFFF), Hex(0xE4E4EC), t * t) * Inside(body.Distance(x, y));
    });
    // A soft gloss across the upper half.
    button.Paint([&](float x, float y) {
        const TileShape gloss{body.left + 24, body.top + 8, body.right - 24,
                              body.top + (body.bottom - body.top) * 0.48f, 34};
        const float fade = 1 - SmoothStep(body.top + 8, gloss.bottom, y);
        return Hex(0xFFFFFF, 0.55f * fade) * Inside(gloss.Distance(x, y), 6);
    });
    return button;
}

// A rounded panel, white so each panel tints it, with a faint rim to separate it from the page.
Picture DrawPanel() {
    constexpr int kSize = 512;
    const TileShape body{2, 2, kSize - 2.0f, kSize - 2.0f, 48};
    Picture panel(kSize, kSize);
    panel.Paint([&](float x, float y) {
        const float d = body.Distance(x, y);
        const Colour fill = Mix(Hex(0xFFFFFF), Hex(0xE6E6EE), SmoothStep(-6, -1, d));
        return fill * Inside(d);
    });
    return panel;
}

// Small deterministic noise for dithering the backdrop, so it shows no bands when stretched.
float Dither(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                      static_cast<std::uint32_t>(y) * 0xD8163841u ^ 0x5EEDu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return (static_cast<float>(h & 0xFFFF) / 65535.0f - 0.5f) / 255.0f;
}

// The home and game backdrop: deep blue at the top easing into violet, lit from above.
Picture DrawBackground() {
    constexpr int kWidth = 270, kHeight = 480;
    Picture background(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kWidth;
            const float v = (static_cast<float>(y) + 0.5f) / kHeight;
            Colour colour = Mix(Hex(0x14205C), Hex(0x4B2378), SmoothStep(0.0f, 1.0f, v));
            const float glow =
                std::exp(-((u - 0.5f) * (u - 0.5f) * 3.0f + (v - 0.22f) * (v - 0.22f) * 9.0f));
            colour = Mix(colour, Hex(0x3C5AB4), 0.35f * glow);
            const float n = Dither(x, y);
            background.At(x, y) = {colour.r + n, colour.g + n, colour.b + n, 1};
        }
    return background;
}

// --- Test-ad creatives ---

constexpr const char* kDefaultLabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A line of text in `colour`, on a transparent canvas just large enough for it.
Picture Label(const fs::path& fontFile, int points, const char* text, Colour colour) {
    TTF_Font* font = TTF_OpenFont(fontFile.string().c_str(), points);
    if (font == nullptr) {
        std::fprintf(stderr, "make_art: cannot open %s: %s\n", fontFile.string().c_str(),
                     TTF_GetError());
        std::exit(1);
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(font);
    if (surface == nullptr) {
        std::fprintf(stderr, "make_art: cannot render \"%s\": %s\n", text, TTF_GetError());
        std::exit(1);
    }
    Picture white = FromSurface(surface);
    SDL_FreeSurface(surface);
    Picture tinted(white.Width(), white.Height());
    for (int y = 0; y < white.Height(); ++y)
        for (int x = 0; x < white.Width(); ++x) tinted.At(x, y) = colour * white.At(x, y).a;
    return tinted;
}

// The mark every creative carries: a gold pill reading "TEST AD".
Picture TestAdBadge(const fs::path& font, int points) {
    const Picture text = Label(font, points, "TEST AD", Hex(0x2A2140));
    const int padX = points / 2 + 2, padY = points / 4 + 1;
    Picture badge(text.Width() + 2 * padX, text.Height() + 2 * padY);
    const TileShape pill{0.5f, 0.5f, badge.Width() - 0.5f, badge.Height() - 0.5f,
                         badge.Height() / 2.0f - 1};
    badge.Paint([&](float x, float y) { return Hex(0xFFC93C) * Inside(pill.Distance(x, y)); });
    badge.Composite(text, padX, padY);
    return badge;
}

// The advertiser's icon: a tile on a warm rounded square with a star, marked as a test ad.
Picture DrawAdIcon(const fs::path& font) {
    constexpr int kSize = 128;
    const TileShape body{4, 4, kSize - 4.0f, kSize - 4.0f, 28};
    Picture icon(kSize, kSize);
    icon.Paint([&](float x, float y) {
        const float t = Clamp01(y / kSize);
        return Mix(Hex(0xFF9A4D), Hex(0xE8457A), t) * Inside(body.Distance(x, y));
    });
    const TileShape tile{34, 22, 94, 82, 12};
    icon.Paint([&](float x, float y) {
        return Hex(0x000000, 0.25f) * Inside(tile.Distance(x, y - 4), 4);
    });
    icon.Paint([&](float x, float y) {
        return Mix(Hex(0xFFF9EA), Hex(0xF7E6C4), Clamp01((y - 22) / 60)) *
               Inside(tile.Distance(x, y));
    });
    // A five-pointed star on the tile face.
    icon.Paint([&](float x, float y) {
        const float dx = x - 64, dy = y - 52;
        const float angle = std::atan2(dy, dx) + kPi / 2;
        const float r = std::hypot(dx, dy);
        const float k = std::cos(std::fmod(angle + 2 * kPi, 2 * kPi / 5) - kPi / 5);
        const float edge = 22 * (0.5f + 0.5f * std::pow(k, 9.0f));
        return Hex(0xFFB400) * Inside(r - edge, 1.5f);
    });
    const Picture badge = TestAdBadge(font, 14);
    icon.Composite(badge, (kSize - badge.Width()) / 2, kSize - badge.Height() - 10);
    return icon;
}

// The choices logo of our test ads: a small "i" in a light disc (not any network's logo).
Picture DrawAdChoices(const fs::path& font) {
    constexpr int kSize = 48;
    Picture logo(kSize, kSize);
    logo.Paint([&](float x, float y) {
        const float d = std::hypot(x - kSize / 2.0f, y - kSize / 2.0f) - (kSize / 2.0f - 2);
        return Mix(Hex(0xE8F4FF), Hex(0x2A9DF4), Inside(std::abs(d + 2) - 1.5f)) * Inside(d);
    });
    const Picture i = Label(font, 30, "i", Hex(0x1B5FA8));
    logo.Composite(i, (kSize - i.Width()) / 2, (kSize - i.Height()) / 2);
    return logo;
}

// A 16:9 main image: a scene in the game's evening colours with the "TEST AD" mark and the
// campaign's name, so no one takes it for a real advertisement.
Picture DrawAdImage(const fs::path& font, bool harbour, const char* caption) {
    constexpr int kWidth = 640, kHeight = 360;
    Picture image(kWidth, kHeight);
    const Colour skyTop = harbour ? Hex(0x2B1B5A) : Hex(0x14205C);
    const Colour skyLow = harbour ? Hex(0xF08A4B) : Hex(0x4B2378);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float v = (static_cast<float>(y) + 0.5f) / kHeight;
            Colour c = Mix(skyTop, skyLow, SmoothStep(0.0f, 0.75f, v));
            const float n = Dither(x, y);
            image.At(x, y) = {c.r + n, c.g + n, c.b + n, 1};
        }
    // Stars, placed by a fixed hash so every run draws the same sky.
    for (int k = 0; k < 60; ++k) {
        const float sx = (Dither(k, 7) * 255 + 0.5f) * kWidth;
        const float sy = (Dither(3, k) * 255 + 0.5f) * kHeight * 0.5f;
        image.Paint([&](float x, float y) {
            return Hex(0xFFFFFF, 0.8f) * Inside(std::hypot(x - sx, y - sy) - 1.3f, 1.5f);
        });
    }
    if (harbour) {
        // The sea, a band of reflected light and a little sailing boat.
        image.Paint([&](float x, float y) {
            const float wave = 236 + 3 * std::sin(x / 23);
            const float glow = std::exp(-std::pow((x - 430) / 60, 2.0f)) * 0.5f;
            return Mix(Hex(0x1D2E6B), Hex(0xFFC27A), glow) * Inside(wave - y, 2);
        });
        image.Paint([&](float x, float y) {
            const bool hull = y > 214 && y < 228 && x > 150 + (y - 214) && x < 250 - (y - 214);
            const bool sail = x > 200 && x < 204 + (y - 130) * 0.6f && y > 130 && y <= 212;
            return Hex(0x1A1030) * ((hull || sail) ? 1.0f : 0.0f);
        });
        image.Paint([&](float x, float y) {
            return Hex(0xFFE2A8) * Inside(std::hypot(x - 430, y - 150) - 34, 2);
        });
    } else {
        // Two rolling hills and glowing moths above a garden.
        image.Paint([&](float x, float y) {
            const float hill = 250 - 40 * std::sin(x / 130 + 0.6f);
            return Hex(0x1F5B4A) * Inside(hill - y, 2);
        });
        image.Paint([&](float x, float y) {
            const float hill = 290 - 30 * std::sin(x / 90 + 2.0f);
            return Hex(0x2E7D5B) * Inside(hill - y, 2);
        });
        const float moths[][2] = {{120, 170}, {210, 120}, {330, 190}, {420, 140},
                                  {520, 175}, {470, 230}, {260, 230}, {560, 110}};
        for (const auto& m : moths)
            image.Paint([&](float x, float y) {
                const float r = std::hypot(x - m[0], y - m[1]);
                return Hex(0xFFF3A6, Clamp01(std::exp(-r * r / 60) + 0.9f * Inside(r - 3)));
            });
    }
    const Picture badge = TestAdBadge(font, 22);
    image.Composite(badge, 18, 16);
    const Picture title = Label(font, 34, caption, Hex(0xFFFFFF));
    const Picture shadow = Blur(Label(font, 34, caption, Hex(0x000000, 0.7f)), 2);
    const int tx = (kWidth - title.Width()) / 2, ty = kHeight - title.Height() - 18;
    image.Composite(shadow, tx + 2, ty + 3);
    image.Composite(title, tx, ty);
    return image;
}

// --- Promoted apps (for trying the cross-promotion by hand; see docs/promo/) ---

// A made-up app to promote: its id names the files, two colours paint its backdrop.
struct PromotedApp {
    const char* id;
    Character character;
    std::uint32_t light, dark;
};

const PromotedApp kPromotedApps[] = {
    {"sky", {0x1F680, "rocket"}, 0x6FC3FF, 0x1B4FA8},
    {"garden", {0x1F33B, "sunflower"}, 0xB8F07A, 0x2F8A3C},
    {"reef", {0x1F420, "tropical fish"}, 0xFFB36B, 0xC2410C},
};

// A rounded square lit from the top left with the app's character large in its middle: the
// icon at 256 pixels, the popup's large picture at 720.
Picture DrawPromoted(const PromotedApp& app, const Picture& character, int size) {
    const float s = static_cast<float>(size);
    const TileShape body{s * 0.03f, s * 0.03f, s * 0.97f, s * 0.97f, s * 0.2f};
    Picture picture(size, size);
    picture.Paint([&](float x, float y) {
        const float t = Clamp01((x + y) / (2 * s));
        return Mix(Hex(app.light), Hex(app.dark), SmoothStep(0, 1, t)) *
               Inside(body.Distance(x, y), 1.5f);
    });
    picture.Paint([&](float x, float y) {
        const float dx = x / s - 0.5f, dy = y / s - 0.45f;
        return Hex(0xFFFFFF, 0.35f * std::exp(-(dx * dx + dy * dy) * 9)) *
               Inside(body.Distance(x, y), 1.5f);
    });
    const int inner = size * 7 / 10;
    picture.Composite(Resize(character, inner, inner), (size - inner) / 2, (size - inner) / 2);
    return picture;
}

void WritePromotedApps(TTF_Font* font, const fs::path& folder) {
    for (const PromotedApp& app : kPromotedApps) {
        const Picture character = DrawCharacter(font, app.character).glance;
        SavePng(DrawPromoted(app, character, 256), folder / (std::string(app.id) + "_icon.png"));
        SavePng(DrawPromoted(app, character, 720), folder / (std::string(app.id) + "_full.png"));
    }
}

// --- Tutorial pictures ---

// Distance from (x, y) to the segment from a to b.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    const float t = length2 > 0 ? Clamp01(((x - ax) * dx + (y - ay) * dy) / length2) : 0;
    const float px = ax + t * dx - x, py = ay + t * dy - y;
    return std::sqrt(px * px + py * py);
}

struct Stroke {
    std::vector<std::pair<float, float>> points;  // a polyline, in pixels
    float width;
    Colour colour;
};

// Paints a polyline with round joins and ends, soft by one pixel.
void Draw(Picture& picture, const Stroke& stroke) {
    picture.Paint([&](float x, float y) {
        float nearest = 1e9f;
        for (std::size_t i = 1; i < stroke.points.size(); ++i)
            nearest =
                std::min(nearest, SegmentDistance(x, y, stroke.points[i - 1].first,
                                                  stroke.points[i - 1].second,
                                                  stroke.points[i].first, stroke.points[i].second));
        return stroke.colour * Inside(nearest - stroke.width / 2);
    });
}

// One small board of the rule: `cells` rows of characters ('A' the pair, '1'..'9' other
// characters of the set, '.' empty), and the path drawn over it through cell centres, or a red
// cross where no path of at most two turns exists.
Picture DrawRuleBoard(const std::vector<std::string>& cells, const std::vector<Frames>& set,
                      const Picture& tile, const std::vector<std::pair<int, int>>& path,
                      bool joined) {
    constexpr int kCell = 96, kPicture = 74, kMargin = 18;
    const int rows = static_cast<int>(cells.size());
    const int cols = static_cast<int>(cells[0].size());
    Picture board(cols * kCell + 2 * kMargin, rows * kCell + 2 * kMargin);
    const float right = static_cast<float>(board.Width()),
                bottom = static_cast<float>(board.Height());
    board.Paint([&](float x, float y) {
        return Hex(0x1E2A6A) * Inside(RoundBox(x, y, 0, 0, right, bottom, 22));
    });
    const Picture face = Resize(tile, kCell - 6, kCell - 6);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const char mark = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (mark == '.') continue;
            const std::size_t who = mark == 'A' ? 0 : static_cast<std::size_t>(mark - '0');
            const int left = kMargin + c * kCell + 3, top = kMargin + r * kCell + 3;
            board.Composite(face, left, top);
            const int inset = (kCell - 6 - kPicture) / 2;
            board.Composite(Resize(set[who % set.size()].glance, kPicture, kPicture), left + inset,
                            top + inset - 3);
        }
    const auto centre = [&](int r, int c) {
        return std::pair<float, float>{kMargin + (static_cast<float>(c) + 0.5f) * kCell,
                                       kMargin + (static_cast<float>(r) + 0.5f) * kCell};
    };
    std::vector<std::pair<float, float>> points;
    for (const auto& [r, c] : path) points.push_back(centre(r, c));
    if (joined) {
        // The game's lightning colour, edged in blue so it reads over the cream tiles.
        Draw(board, {points, 16, Hex(0x2A5BD8)});
        Draw(board, {points, 8, Hex(0xBFF6FF)});
    } else {
        const auto [ax, ay] = points.front();
        const auto [bx, by] = points.back();
        const float mx = (ax + bx) / 2, my = (ay + by) / 2, arm = 34;
        for (const Stroke& bar :
             {Stroke{{{mx - arm, my - arm}, {mx + arm, my + arm}}, 24, Hex(0xFFFFFF)},
              Stroke{{{mx - arm, my + arm}, {mx + arm, my - arm}}, 24, Hex(0xFFFFFF)},
              Stroke{{{mx - arm, my - arm}, {mx + arm, my + arm}}, 14, Hex(0xE8384F)},
              Stroke{{{mx - arm, my + arm}, {mx + arm, my - arm}}, 14, Hex(0xE8384F)}})
            Draw(board, bar);
    }
    return board;
}

// The tutorial's picture for one art set: a pair joined with one turn, a pair joined with two
// turns around a blocked straight line, and a walled-in pair that cannot be joined. The game
// writes the captions under the three boards.
Picture DrawTutorial(const std::vector<Frames>& set, const Picture& tile) {
    const Picture oneTurn =
        DrawRuleBoard({"A...", "123.", "451A"}, set, tile, {{0, 0}, {0, 3}, {2, 3}}, true);
    const Picture twoTurns =
        DrawRuleBoard({"A23A", "....", "5614"}, set, tile, {{0, 0}, {1, 0}, {1, 3}, {0, 3}}, true);
    const Picture blocked =
        DrawRuleBoard({"5A23", "4617", "28A9"}, set, tile, {{0, 1}, {2, 2}}, false);
    constexpr int kGap = 30;
    Picture picture(oneTurn.Width() * 3 + kGap * 2, oneTurn.Height());
    picture.Composite(oneTurn, 0, 0);
    picture.Composite(twoTurns, oneTurn.Width() + kGap, 0);
    picture.Composite(blocked, 2 * (oneTurn.Width() + kGap), 0);
    return picture;
}

// --- Desktop icons ---

// The game in a square: two equal tiles on the backdrop, joined by the lightning over the top
// (a path of three segments, as the rule allows), drawn at each size rather than scaled so the
// small icons stay sharp.
Picture DrawIcon(const Picture& character, int size) {
    const float s = static_cast<float>(size);
    Picture icon(size, size);
    const TileShape body{s * 0.03f, s * 0.03f, s * 0.97f, s * 0.97f, s * 0.2f};
    icon.Paint([&](float x, float y) {
        const float v = y / s;
        Colour colour = Mix(Hex(0x14205C), Hex(0x4B2378), SmoothStep(0, 1, v));
        const float dx = x / s - 0.5f, dy = v - 0.25f;
        colour = Mix(colour, Hex(0x3C5AB4), 0.35f * std::exp(-(dx * dx * 3 + dy * dy * 9)));
        return colour * Inside(body.Distance(x, y));
    });
    const int tileSize = size * 2 / 5;
    const int top = size * 47 / 100;
    const int lefts[] = {size * 7 / 100, size - size * 7 / 100 - tileSize};
    const float rise = s * 0.22f;
    const float half = static_cast<float>(tileSize) / 2;
    const float a = static_cast<float>(lefts[0]) + half, b = static_cast<float>(lefts[1]) + half;
    const float start = static_cast<float>(top) + half;
    const std::vector<std::pair<float, float>> path = {
        {a, start}, {a, rise}, {b, rise}, {b, start}};
    // The game's lightning colours, edged in blue.
    Draw(icon, {path, std::max(3.0f, s * 0.075f), Hex(0x2A5BD8)});
    Draw(icon, {path, std::max(1.5f, s * 0.035f), Hex(0xBFF6FF)});
    const Picture tile = DrawTile(false, tileSize);
    const int picture = tileSize * 3 / 4;
    const Picture face = Resize(character, picture, picture);
    for (const int left : lefts) {
        icon.Composite(tile, left, top);
        const int inset = (tileSize - picture) / 2;
        icon.Composite(face, left + inset, top + inset - tileSize / 40);
    }
    return icon;
}

void WriteIcons(const Picture& character, const fs::path& folder) {
    for (const int size : {48, 64, 128, 256, 512})
        SavePng(DrawIcon(character, size),
                folder / (std::to_string(size) + "x" + std::to_string(size) + ".png"));
}

// --- Review sheets ---

// Every character of a set on the tile face at its in-game size: the cell is 0.86 world units
// and the picture 0.66 at 144 pixels a unit.
void WriteTileSheet(const std::vector<Frames>& set, const Picture& tile, const fs::path& path) {
    constexpr int kCell = 124, kPicture = 95, kColumns = 10, kGap = 4;
    const int rows = static_cast<int>((set.size() + kColumns - 1) / kColumns);
    Picture sheet(kColumns * (kCell + kGap) + kGap, rows * (kCell + kGap) + kGap);
    sheet.Paint([](float, float) { return Hex(0x1E2A6A); });
    const Picture face = Resize(tile, kCell, kCell);
    for (std::size_t i = 0; i < set.size(); ++i) {
        const int left = kGap + static_cast<int>(i % kColumns) * (kCell + kGap);
        const int top = kGap + static_cast<int>(i / kColumns) * (kCell + kGap);
        sheet.Composite(face, left, top);
        const int inset = (kCell - kPicture) / 2;
        sheet.Composite(Resize(set[i].glance, kPicture, kPicture), left + inset, top + inset - 3);
    }
    SavePng(sheet, path);
}

// Every frame of a set, four per character (fly up, fly down, glance, blink), on a dark page.
void WriteFrameSheet(const std::vector<Frames>& set, const fs::path& path) {
    constexpr int kCell = 96, kPerRow = 4;
    const int rows = static_cast<int>((set.size() + kPerRow - 1) / kPerRow);
    Picture sheet(kPerRow * 4 * kCell, rows * kCell);
    sheet.Paint([](float x, float) {
        return static_cast<int>(x / kCell) % 4 < 2 ? Hex(0x303850) : Hex(0x404860);
    });
    for (std::size_t i = 0; i < set.size(); ++i) {
        const int left = static_cast<int>(i % kPerRow) * 4 * kCell;
        const int top = static_cast<int>(i / kPerRow) * kCell;
        const Picture* frames[] = {&set[i].flyUp, &set[i].flyDown, &set[i].glance, &set[i].blink};
        for (int f = 0; f < 4; ++f)
            sheet.Composite(Resize(*frames[f], kCell, kCell), left + f * kCell, top);
    }
    SavePng(sheet, path);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: make_art ASSETS_DIR [--sheet DIR] [--promo DIR] [--icons DIR] "
                 "[--emoji-font FILE] [--label-font FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path assets, sheets, promo, iconFolder;
    std::string emojiFont = kDefaultEmojiFont;
    std::string labelFont = kDefaultLabelFont;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sheet" && i + 1 < argc) {
            sheets = argv[++i];
        } else if (arg == "--promo" && i + 1 < argc) {
            promo = argv[++i];
        } else if (arg == "--icons" && i + 1 < argc) {
            iconFolder = argv[++i];
        } else if (arg == "--emoji-font" && i + 1 < argc) {
            emojiFont = argv[++i];
        } else if (arg == "--label-font" && i + 1 < argc) {
            labelFont = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && assets.empty()) {
            assets = arg;
        } else {
            return Usage();
        }
    }
    if (assets.empty()) return Usage();

    if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "make_art: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(emojiFont.c_str(), kEmojiPointSize);
    if (font == nullptr) {
        std::fprintf(stderr, "make_art: cannot open %s: %s\n", emojiFont.c_str(), TTF_GetError());
        return 1;
    }

    const Picture tile = DrawTile(false);
    SavePng(tile, assets / "ui/tile.png");
    SavePng(DrawTile(true), assets / "ui/tile_selected.png");
    SavePng(DrawSpark(), assets / "ui/spark.png");
    SavePng(DrawButton(), assets / "ui/button.png");
    SavePng(DrawPanel(), assets / "ui/panel.png");
    SavePng(DrawBackground(), assets / "ui/background.png");

    // The test ads' pictures, marked as test ads.
    SavePng(DrawAdIcon(labelFont), assets / "ads/icon.png");
    SavePng(DrawAdChoices(labelFont), assets / "ads/choices.png");
    SavePng(DrawAdImage(labelFont, false, "Glowmoth Garden"), assets / "ads/image_garden.png");
    SavePng(DrawAdImage(labelFont, true, "Harbour of Stars"), assets / "ads/image_harbour.png");

    // Button icons, drawn like the characters (outlined, on a transparent square).
    const std::pair<Character, const char*> icons[] = {
        {{0x1F50A, "speaker"}, "ui/icon_sound_on.png"},
        {{0x1F507, "muted speaker"}, "ui/icon_sound_off.png"},
        {{0x23F8, "pause"}, "ui/icon_pause.png"},
        {{0x1F4A1, "light bulb"}, "ui/icon_hint.png"},
        {{0x1F500, "shuffle"}, "ui/icon_shuffle.png"},
        {{0x1F3E0, "house"}, "ui/icon_home.png"},
        {{0x1F381, "gift"}, "ui/icon_gift.png"},
        {{0x2B50, "star"}, "ui/icon_rate.png"},
        {{0x1F4E4, "outbox tray"}, "ui/icon_share.png"},
        {{0x1F3AE, "video game"}, "ui/icon_more.png"},
        {{0x1F3AC, "clapper board"}, "ui/icon_video.png"},
    };
    for (const auto& [icon, file] : icons) SavePng(DrawCharacter(font, icon).glance, assets / file);

    const auto animals = WriteCharacterSet(font, kAnimals, assets / "character/item");
    const auto monsters = WriteCharacterSet(font, kMonsters, assets / "character/monster");
    SavePng(DrawTutorial(animals, tile), assets / "ui/tut_real.png");
    SavePng(DrawTutorial(monsters, tile), assets / "ui/tut_fake.png");
    if (!sheets.empty()) {
        WriteTileSheet(animals, tile, sheets / "tiles_item.png");
        WriteTileSheet(monsters, tile, sheets / "tiles_monster.png");
        WriteFrameSheet(animals, sheets / "frames_item.png");
        WriteFrameSheet(monsters, sheets / "frames_monster.png");
    }
    if (!promo.empty()) WritePromotedApps(font, promo);
    if (!iconFolder.empty()) WriteIcons(animals[4].glance, iconFolder);
    std::printf(
        "make_art: %zu animals, %zu monsters, 8 interface pictures, %zu icons, 4 test-ad "
        "pictures\n",
        kAnimals.size(), kMonsters.size(), std::size(icons));

    TTF_CloseFont(font);
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return 0;
}
