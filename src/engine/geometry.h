// What a render backend draws, worked out once for every backend: the wedge of a radially
// filled image, the part of a linearly filled one, the pieces of a repeating uv rectangle, the
// lightning's mitred strips and the flash over a tile face. Each function reads plain values
// and writes screen-space geometry (pixels, y down); the backend only hands it to its own
// drawing calls (SDL_RenderGeometry, a WebGL buffer, a canvas path) and never re-derives it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/image.h"
#include "engine/math.h"

namespace engine {

class Camera;
class LineRenderer;

// How a mesh or a copy combines with what is below: "over" blending or adding light.
enum class BlendMode : std::uint8_t { Alpha, Add };

// A corner of a triangle: a screen position, its colour (alpha included) and where it samples
// the picture, in picture fractions with v running down the rows as the picture is stored.
struct Vertex {
    Vector2 position;
    Color color;
    Vector2 uv;

    bool operator==(const Vertex&) const = default;
};

// Triangles as a vertex list and three indices a triangle. Builders clear it first and keep its
// storage, so a mesh reused frame after frame stops allocating.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

// --- Filled images ---

// What of an Image to draw for its fill method and amount.
struct ImageFill {
    enum class Shape : std::uint8_t {
        Nothing,  // the amount is 0
        Whole,    // the whole picture over `screen`
        Part,     // the part `source` of the picture over `screen`
        Fan,      // the triangles written to the mesh (Radial360 below a full turn)
    };
    Shape shape = Shape::Nothing;
    Rect screen;
    // In picture fractions, y down: {0, 0, 1, 1} is the whole picture.
    Rect source{0, 0, 1, 1};
};

// Lays out `method` at `amount` over `screen`. A Radial360 fill below a full turn writes a fan
// from the centre, clockwise from twelve o'clock through every corner it has passed, with
// vertices in `color`; the other shapes leave `fan` alone.
ImageFill LayoutImageFill(Image::FillMethod method, float amount, const Rect& screen, Color color,
                          Mesh& fan);

// --- Repeating uv rectangles ---

// One copy of the picture that a uv rectangle touches: where it goes on screen and which part
// of the picture it shows (picture fractions, y down).
struct UvTile {
    Rect screen;
    Rect source;

    bool operator==(const UvTile&) const = default;
};

// Cuts `uv` (picture fractions, y up, repeating beyond 0..1, as RawImage holds it) drawn over
// `screen` into one tile for each copy of the picture it touches, row by row from the left
// column. An empty uv rectangle gives no tiles.
void LayoutUvTiles(const Rect& screen, const Rect& uv, std::vector<UvTile>& out);

// --- The lightning ---

// A strip of `halfWidth` pixels each side through `points` (screen pixels): two vertices a
// point, the colour running from `start` to `end` with its alpha times `alpha`. Inner joints
// are mitred, the offset growing as the turn sharpens up to 1/0.3 of the half width, so a
// hairpin does not shoot out a spike. Fewer than two points give an empty mesh.
void BuildStrip(std::span<const Vector2> points, float halfWidth, Color start, Color end,
                float alpha, Mesh& out);

// A line's points on screen through `camera`, dropping points that repeat the one before (a
// segment without a direction has no side to offset to).
void LineScreenPoints(const LineRenderer& line, const Camera& camera, std::vector<Vector2>& out);

// The lightning look: a wide faint glow, the coloured bolt, and a thin white-hot core, drawn
// in this order, each its own strip through the same points.
struct LineLayer {
    Mesh mesh;
    BlendMode blend = BlendMode::Alpha;
};
using LineLayers = std::array<LineLayer, 3>;

// Builds the three layers of `line` from its screen points, `halfWidth` being the bolt's own.
void BuildLineLayers(std::span<const Vector2> points, float halfWidth, Color start, Color end,
                     LineLayers& out);

// --- The flash ---

// How strongly a full flash lifts the tile face towards white.
inline constexpr float kFlashStrength = 0.55f;
// Below this pulse the flash is not drawn at all.
inline constexpr float kFlashThreshold = 0.004f;

// The flash over a sprite: the same picture drawn again, added in white at this alpha, on top
// of the sprite itself. `highlight` is the draw item's pulse (0..1), `alpha` the sprite
// colour's. 0 means no second copy.
float FlashOverlayAlpha(float highlight, float alpha);

}  // namespace engine
