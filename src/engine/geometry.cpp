/*
 * Works out screen rectangles and triangles from plain values, writing meshes and lists into
 * storage the caller passes in. For a line, LineScreenPoints projects the positions and drops near
 * repeats, and BuildLineLayers runs BuildStrip over the resulting points three times with
 * different widths and strengths. Image fills and uv tiles are independent of that path and pair a
 * screen rectangle with the part of the picture it shows.
 */
#include "engine/geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/line_renderer.h"
#include "engine/scene_object.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// The lightning's layers, in drawing order.
constexpr float kGlowWidth = 3.2f;
constexpr float kGlowAlpha = 0.28f;
constexpr float kCoreWidth = 0.35f;
constexpr float kCoreAlpha = 0.85f;
// The sharpest mitre: past this cosine of half the turn the joint stops growing.
constexpr float kMitreLimit = 0.3f;

// A zero vector stays zero instead of being divided by zero; BuildStrip relies on this to
// recognise a full reversal.
Vector2 Normalized(Vector2 v) {
    const float m = v.Magnitude();
    return m > 0 ? v / m : Vector2{0, 0};
}

Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

}  // namespace

ImageFill LayoutImageFill(Image::FillMethod method, float amount, const Rect& screen, Color color,
                          Mesh& fan) {
    using Fill = Image::FillMethod;
    const float fill = method == Fill::None ? 1.0f : amount;
    ImageFill out;
    out.screen = screen;
    // Written as a negation so that NaN draws nothing, like zero and negative amounts.
    if (!(fill > 0)) return out;
    if (!(fill < 1)) {
        out.shape = ImageFill::Shape::Whole;
        return out;
    }
    out.shape = ImageFill::Shape::Part;
    switch (method) {
        case Fill::Horizontal:
            // Keeps the left part: 0.25 of a 200 pixel width draws 50 pixels from the left quarter
            // of the picture.
            out.screen.width *= fill;
            out.source.width = fill;
            return out;
        case Fill::Vertical:
            // Keeps the bottom part. With y down, 0.25 of a 100 pixel height starts 75 pixels
            // lower, is 25 high and samples from 0.75.
            out.screen.y += screen.height * (1 - fill);
            out.screen.height *= fill;
            out.source.y = 1 - fill;
            out.source.height = fill;
            return out;
        case Fill::Radial360:
            break;
        case Fill::None:
            return out;
    }

    // The fan's rim runs along the rectangle's edge: each ray from the centre meets the edge
    // it reaches first, and the corners the wedge has passed keep the rim on the edge.
    out.shape = ImageFill::Shape::Fan;
    const float hw = screen.width * 0.5f;
    const float hh = screen.height * 0.5f;
    const Vector2 centre{screen.x + hw, screen.y + hh};
    // Angles run clockwise from twelve o'clock, so the half width comes first. This is the top
    // right corner, 45 degrees on a square; the others follow by symmetry in clockwise order.
    const float corner = std::atan2(hw, hh);
    const float cornerAngles[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
    const float endAngle = fill * 2 * kPi;
    auto edgePoint = [&](float angle) {
        const Vector2 dir{std::sin(angle), -std::cos(angle)};
        // A ray almost parallel to an edge would divide by nearly zero; the huge distance lets the
        // other edge win the minimum.
        const float tx = std::fabs(dir.x) > 1e-6f ? hw / std::fabs(dir.x) : 1e30f;
        const float ty = std::fabs(dir.y) > 1e-6f ? hh / std::fabs(dir.y) : 1e30f;
        return centre + dir * std::min(tx, ty);
    };
    fan.Clear();
    auto vertex = [&](Vector2 p) {
        const float u = (p.x - screen.x) / screen.width;
        const float v = (p.y - screen.y) / screen.height;
        fan.vertices.push_back({p, color, {u, v}});
    };
    vertex(centre);
    vertex(edgePoint(0));
    // Half a turn on a square passes two corners, giving five vertices with the centre, the top
    // and the end point, and so three triangles.
    for (float a : cornerAngles)
        if (a < endAngle) vertex(edgePoint(a));
    vertex(edgePoint(endAngle));
    for (int i = 2; i < static_cast<int>(fan.vertices.size()); ++i)
        for (int index : {0, i - 1, i}) fan.indices.push_back(index);
    return out;
}

void LayoutUvTiles(const Rect& screen, const Rect& uv, std::vector<UvTile>& out) {
    out.clear();
    if (!(uv.width > 0) || !(uv.height > 0)) return;
    // v runs up in the uv rectangle and down the picture's rows, so a tile's source is flipped
    // against the copy it sits in.
    const float u0 = uv.x;
    const float u1 = uv.x + uv.width;
    const float v0 = uv.y;
    const float v1 = uv.y + uv.height;
    // Steps through whole copies of the picture. A uv rectangle from 0.5 to 1.5 across 100 pixels
    // gives the right half of copy 0 on the first 50 pixels and the left half of copy 1 on the
    // rest. Flooring makes a start of -0.25 begin in copy -1.
    for (float cu = std::floor(u0); cu < u1; cu += 1) {
        const float a0 = std::max(u0, cu);
        const float a1 = std::min(u1, cu + 1);
        if (!(a1 > a0)) continue;
        for (float cv = std::floor(v0); cv < v1; cv += 1) {
            const float b0 = std::max(v0, cv);
            const float b1 = std::min(v1, cv + 1);
            if (!(b1 > b0)) continue;
            // For v from 0 to 0.25 within a copy, the source starts at 0.75 and is 0.25 high: the
            // picture's bottom quarter.
            const Rect source{a0 - cu, 1 - (b1 - cv), a1 - a0, b1 - b0};
            const Rect piece{screen.x + (a0 - u0) / uv.width * screen.width,
                             screen.y + (v1 - b1) / uv.height * screen.height,
                             (a1 - a0) / uv.width * screen.width,
                             (b1 - b0) / uv.height * screen.height};
            out.push_back({piece, source});
        }
    }
}

void BuildStrip(std::span<const Vector2> points, float halfWidth, Color start, Color end,
                float alpha, Mesh& out) {
    out.Clear();
    const std::size_t n = points.size();
    if (n < 2) return;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 in = i > 0 ? Normalized(points[i] - points[i - 1]) : Vector2{};
        const Vector2 outDir = i + 1 < n ? Normalized(points[i + 1] - points[i]) : Vector2{};
        const Vector2 inNormal{-in.y, in.x};
        const Vector2 outNormal{-outDir.y, outDir.x};
        // The ends have one segment and take its normal; an inner point takes the sum of both,
        // which points along the bisector.
        Vector2 normal = i == 0 ? outNormal : (i + 1 == n ? inNormal : inNormal + outNormal);
        float reach = halfWidth;
        if (i > 0 && i + 1 < n) {
            normal = Normalized(normal);
            // A full reversal has no bisector; the incoming side stands in for it.
            if (normal.Magnitude() == 0) normal = inNormal;
            const float cosine = normal.x * inNormal.x + normal.y * inNormal.y;
            // Lengthening the offset keeps the strip's width through the turn: a right angle has a
            // cosine of 0.707, so a half width of 10 reaches 14.1.
            reach = halfWidth / std::max(cosine, kMitreLimit);
        }
        // Colour advances by point index, not distance. The early return for fewer than two points
        // keeps the divisor above zero.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const Color c = WithAlpha(Color::Lerp(start, end, t), alpha);
        out.vertices.push_back({points[i] + normal * reach, c, {0, 0}});
        out.vertices.push_back({points[i] - normal * reach, c, {0, 0}});
        if (i > 0) {
            const int k = static_cast<int>(2 * i);
            // Joins this pair of vertices to the previous pair with two triangles; for i = 1 they
            // are 0, 1, 2 and 1, 3, 2.
            for (int index : {k - 2, k - 1, k, k - 1, k + 1, k}) out.indices.push_back(index);
        }
    }
}

void LineScreenPoints(const LineRenderer& line, const Camera& camera, std::vector<Vector2>& out) {
    out.clear();
    const Transform& transform = line.GetTransform();
    for (const Vector3& p : line.Positions()) {
        const Vector3 world = line.UseWorldSpace() ? p : transform.TransformPoint(p);
        const Vector2 screen = camera.WorldToScreenPoint(world);
        // Compares with the last point kept, so a run of tiny steps still yields a point once it
        // has moved far enough.
        if (out.empty() || Vector2::Distance(out.back(), screen) > 0.01f) out.push_back(screen);
    }
}

void BuildLineLayers(std::span<const Vector2> points, float halfWidth, Color start, Color end,
                     LineLayers& out) {
    // For a half width of 10, the strips are built with 32, 10 and 3.5.
    BuildStrip(points, halfWidth * kGlowWidth, start, end, kGlowAlpha, out[0].mesh);
    out[0].blend = BlendMode::Add;
    BuildStrip(points, halfWidth, start, end, 1, out[1].mesh);
    out[1].blend = BlendMode::Alpha;
    // The core ignores the line's hue but fades with its fainter end: alphas of 1 and 0.5 give
    // 0.425 along its whole length.
    BuildStrip(points, halfWidth * kCoreWidth, Color::White(), Color::White(),
               kCoreAlpha * std::min(start.a, end.a), out[2].mesh);
    out[2].blend = BlendMode::Add;
}

// A highlight of 0.5 on a sprite with alpha 0.8 gives 0.22; a highlight exactly at the threshold
// gives 0.
float FlashOverlayAlpha(float highlight, float alpha) {
    return highlight > kFlashThreshold ? highlight * kFlashStrength * alpha : 0.0f;
}

}  // namespace engine
