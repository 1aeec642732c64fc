#include "engine/geometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/line_renderer.h"
#include "engine/sprite_renderer.h"

namespace engine {
namespace {

using Fill = Image::FillMethod;
using Shape = ImageFill::Shape;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

void ExpectNear(Vector2 got, Vector2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

void ExpectNear(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.width, want.width, 1e-4f);
    EXPECT_NEAR(got.height, want.height, 1e-4f);
}

TEST(GeometryTest, LinearFillsCutTheScreenAndThePictureAlike) {
    const Rect screen{10, 20, 100, 40};
    struct Case {
        Fill method;
        float amount;
        Shape shape;
        Rect screen;
        Rect source;
    };
    const Case cases[] = {
        {Fill::None, 0, Shape::Whole, screen, {0, 0, 1, 1}},  // no fill method: amount unused
        {Fill::Horizontal, 0, Shape::Nothing, screen, {0, 0, 1, 1}},
        {Fill::Horizontal, 1, Shape::Whole, screen, {0, 0, 1, 1}},
        {Fill::Horizontal, 0.25f, Shape::Part, {10, 20, 25, 40}, {0, 0, 0.25f, 1}},
        // From the bottom: the bottom rows of the picture stay, y down.
        {Fill::Vertical, 0.25f, Shape::Part, {10, 50, 100, 10}, {0, 0.75f, 1, 0.25f}},
        {Fill::Radial360, 0, Shape::Nothing, screen, {0, 0, 1, 1}},
        {Fill::Radial360, 1, Shape::Whole, screen, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " at " << c.amount);
        Mesh fan;
        const ImageFill fill = LayoutImageFill(c.method, c.amount, screen, kRed, fan);
        EXPECT_EQ(fill.shape, c.shape);
        if (c.shape == Shape::Nothing) continue;
        ExpectNear(fill.screen, c.screen);
        ExpectNear(fill.source, c.source);
        EXPECT_TRUE(fan.vertices.empty());
    }
}

TEST(GeometryTest, RadialFillFansClockwiseFromTwelveThroughPassedCorners) {
    // A 100 × 100 square at (0, 0): centre (50, 50), corners at 1/8, 3/8, 5/8 and 7/8 of a turn.
    const Rect square{0, 0, 100, 100};
    struct Case {
        float amount;
        std::vector<Vector2> rim;  // after the centre
    };
    const Case cases[] = {
        {0.125f, {{50, 0}, {100, 0}}},  // exactly at a corner: the corner is the end, once
        {0.25f, {{50, 0}, {100, 0}, {100, 50}}},
        {0.5f, {{50, 0}, {100, 0}, {100, 100}, {50, 100}}},
        {0.75f, {{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 50}}},
        {0.99f,
         {{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {46.854f, 0}}},  // 50 - 50 tan(3.6°)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Mesh fan;
        fan.vertices.push_back({});  // left over from a last frame
        const ImageFill fill = LayoutImageFill(Fill::Radial360, c.amount, square, kRed, fan);
        ASSERT_EQ(fill.shape, Shape::Fan);
        ASSERT_EQ(fan.vertices.size(), c.rim.size() + 1);
        ExpectNear(fan.vertices[0].position, {50, 50});
        for (std::size_t i = 0; i < c.rim.size(); ++i)
            ExpectNear(fan.vertices[i + 1].position, c.rim[i]);
        // One triangle from the centre for each step along the rim.
        ASSERT_EQ(fan.TriangleCount(), c.rim.size() - 1);
        for (std::size_t t = 0; t < fan.TriangleCount(); ++t) {
            EXPECT_EQ(fan.indices[3 * t], 0);
            EXPECT_EQ(fan.indices[3 * t + 1], static_cast<int>(t + 1));
            EXPECT_EQ(fan.indices[3 * t + 2], static_cast<int>(t + 2));
        }
        for (const Vertex& v : fan.vertices) {
            EXPECT_EQ(v.color, kRed);
            ExpectNear(v.uv, v.position / 100);
        }
    }
}

TEST(GeometryTest, RadialFillOfAWideRectangleMeetsTheNearerEdge) {
    // 200 × 100 at (20, 10): the first corner comes at atan(2) ≈ 63°, after a quarter turn.
    Mesh fan;
    LayoutImageFill(Fill::Radial360, 0.125f, {20, 10, 200, 100}, kBlue, fan);
    ASSERT_EQ(fan.vertices.size(), 3u);
    ExpectNear(fan.vertices[2].position, {170, 10});  // 45°: up to the top edge, 50 across
    LayoutImageFill(Fill::Radial360, 0.25f, {20, 10, 200, 100}, kBlue, fan);
    ASSERT_EQ(fan.vertices.size(), 4u);
    ExpectNear(fan.vertices[2].position, {220, 10});
    ExpectNear(fan.vertices[3].position, {220, 60});
    ExpectNear(fan.vertices[3].uv, {1, 0.5f});
}

TEST(GeometryTest, UvRectanglesCutIntoOneTileForEachCopyTheyTouch) {
    const Rect screen{0, 0, 120, 60};
    struct Case {
        Rect uv;
        std::size_t tiles;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, 1},    {{0, 0, 2, 1}, 2},     {{0, 0, 2, 3}, 6},
        {{0.5f, 0, 1, 1}, 2}, {{-0.5f, 0, 1, 1}, 2}, {{0.25f, 0.25f, 0.5f, 0.5f}, 1},
        {{0, 0, 3, 0.5f}, 3}, {{0, 0, 0, 1}, 0},     {{0, 0, 1, -1}, 0},
    };
    std::vector<UvTile> tiles;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.uv.x << "," << c.uv.y << " " << c.uv.width << "x" << c.uv.height);
        LayoutUvTiles(screen, c.uv, tiles);
        EXPECT_EQ(tiles.size(), c.tiles);
        // The tiles cover the screen rectangle exactly, without overlap.
        float area = 0;
        for (const UvTile& t : tiles) area += t.screen.width * t.screen.height;
        if (c.tiles > 0) {
            EXPECT_NEAR(area, screen.width * screen.height, 1e-2f);
        }
    }
}

TEST(GeometryTest, UvTilesFlipVAgainstThePictureRows) {
    std::vector<UvTile> tiles;
    // The bottom quarter of the picture (v up) is its last rows.
    LayoutUvTiles({0, 0, 40, 40}, {0, 0, 1, 0.25f}, tiles);
    ASSERT_EQ(tiles.size(), 1u);
    ExpectNear(tiles[0].source, {0, 0.75f, 1, 0.25f});

    // Half a copy to the left of the origin, then half of the next one.
    LayoutUvTiles({10, 0, 100, 50}, {-0.5f, 0, 1, 1}, tiles);
    ASSERT_EQ(tiles.size(), 2u);
    ExpectNear(tiles[0].source, {0.5f, 0, 0.5f, 1});
    ExpectNear(tiles[0].screen, {10, 0, 50, 50});
    ExpectNear(tiles[1].source, {0, 0, 0.5f, 1});
    ExpectNear(tiles[1].screen, {60, 0, 50, 50});

    // Two rows: the higher v comes first on screen (y down).
    LayoutUvTiles({0, 0, 10, 20}, {0, 0, 1, 2}, tiles);
    ASSERT_EQ(tiles.size(), 2u);
    ExpectNear(tiles[0].screen, {0, 10, 10, 10});
    ExpectNear(tiles[1].screen, {0, 0, 10, 10});
}

TEST(GeometryTest, StripsOffsetEachPointAndMitreTheirCorners) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        float reach;  // of the middle point's offsets
        // The two offsets of the middle point (left of the way in, then right).
        Vector2 left;
        Vector2 right;
    };
    const Case cases[] = {
        {"straight", {{0, 0}, {10, 0}, {20, 0}}, 2, {10, 2}, {10, -2}},
        // A right angle: the corner sits where both segments' edges meet.
        {"right angle", {{0, 0}, {10, 0}, {10, 10}}, 2.8284f, {8, 2}, {12, -2}},
        // Turning back on itself: no bisector, so the incoming side is used.
        {"reversal", {{0, 0}, {10, 0}, {0, 0}}, 2, {10, 2}, {10, -2}},
        // A hairpin: the mitre stops growing at 1 / 0.3 of the half width, along the bisector.
        {"hairpin",
         {{0, 0}, {10, 0}, {0, 0.5f}},
         2 / 0.3f,
         {3.3354f, 0.1665f},
         {16.6646f, -0.1665f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh strip;
        BuildStrip(c.points, 2, kRed, kBlue, 0.5f, strip);
        ASSERT_EQ(strip.vertices.size(), 6u);
        ASSERT_EQ(strip.TriangleCount(), 4u);
        ExpectNear(strip.vertices[0].position, {0, 2});
        ExpectNear(strip.vertices[1].position, {0, -2});
        EXPECT_NEAR(Vector2::Distance(strip.vertices[2].position, c.points[1]), c.reach, 1e-3f);
        ExpectNear(strip.vertices[2].position, c.left);
        ExpectNear(strip.vertices[3].position, c.right);
        // The colour runs from start to end; the alpha is scaled.
        EXPECT_EQ(strip.vertices[0].color, (Color{1, 0, 0, 0.5f}));
        EXPECT_EQ(strip.vertices[2].color, (Color{0.5f, 0, 0.5f, 0.5f}));
        EXPECT_EQ(strip.vertices[5].color, (Color{0, 0, 1, 0.5f}));
    }
    Mesh strip;
    const std::vector<Vector2> one{{3, 3}};
    BuildStrip(one, 2, kRed, kRed, 1, strip);
    EXPECT_TRUE(strip.vertices.empty());
    EXPECT_TRUE(strip.indices.empty());
}

TEST(GeometryTest, TheLightningIsAGlowABoltAndAWhiteCore) {
    const std::vector<Vector2> points{{0, 0}, {10, 0}};
    LineLayers layers;
    BuildLineLayers(points, 2, {1, 0, 0, 1}, {0, 0, 1, 0.5f}, layers);
    struct Want {
        float halfWidth;
        BlendMode blend;
        Color first;
    };
    const Want want[] = {
        {2 * 3.2f, BlendMode::Add, {1, 0, 0, 0.28f}},
        {2, BlendMode::Alpha, {1, 0, 0, 1}},
        {2 * 0.35f, BlendMode::Add, {1, 1, 1, 0.85f * 0.5f}},
    };
    for (std::size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layers[i].blend, want[i].blend);
        ASSERT_EQ(layers[i].mesh.vertices.size(), 4u);
        EXPECT_NEAR(layers[i].mesh.vertices[0].position.y, want[i].halfWidth, 1e-5f);
        const Color c = layers[i].mesh.vertices[0].color;
        EXPECT_NEAR(c.r, want[i].first.r, 1e-6f);
        EXPECT_NEAR(c.b, want[i].first.b, 1e-6f);
        EXPECT_NEAR(c.a, want[i].first.a, 1e-6f);
    }
}

TEST(GeometryTest, LinePointsOnScreenDropRepeatsAndFollowLocalSpace) {
    Engine engine(EngineConfig{200, 400, 1, nullptr});
    engine.CreateObject("camera").AddComponent<Camera>(5.0f, true);  // 40 pixels a unit
    auto& holder = engine.CreateObject("bolt");
    auto& line = holder.AddComponent<LineRenderer>();
    line.SetPositionCount(4);
    line.SetPosition(0, {-1, 0, 0});
    line.SetPosition(1, {-1, 0, 0});
    line.SetPosition(2, {1, 0, 0});
    line.SetPosition(3, {1, 1, 0});
    std::vector<Vector2> points{{7, 7}};
    LineScreenPoints(line, *engine.MainCamera(), points);
    ASSERT_EQ(points.size(), 3u);
    ExpectNear(points[0], {60, 200});
    ExpectNear(points[1], {140, 200});
    ExpectNear(points[2], {140, 160});

    line.SetUseWorldSpace(false);
    holder.GetTransform().SetPosition({0, 1, 0});
    LineScreenPoints(line, *engine.MainCamera(), points);
    ASSERT_EQ(points.size(), 3u);
    ExpectNear(points[0], {60, 160});
}

TEST(GeometryTest, TheFlashFollowsTheTilePulse) {
    // A 0.5 s clip: the added white copy rises to full strength half way and is gone at the end.
    Engine engine;
    auto& tile = engine.CreateObject("tile");
    tile.AddComponent<SpriteRenderer>(std::make_shared<const Sprite>());
    auto& pulse = tile.AddComponent<Animator>();
    pulse.AddState("flash", 0.5f);
    engine.Frame(0.125f);
    DrawList list;
    auto flashNow = [&](float alpha) {
        const std::vector<WorldDrawItem>& items = list.Collect(engine);
        return items.size() == 1 ? FlashOverlayAlpha(items[0].highlight, alpha) : -1.0f;
    };
    EXPECT_EQ(flashNow(1), 0);
    pulse.Play("flash");
    struct Step {
        float seconds;  // since the clip started
        float alpha;
    };
    const Step steps[] = {{0, 0},
                          {0.125f, 0.5f * kFlashStrength},
                          {0.25f, kFlashStrength},
                          {0.375f, 0.5f * kFlashStrength},
                          {0.5f, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seconds);
        EXPECT_NEAR(flashNow(1), s.alpha, 1e-5f);
        EXPECT_NEAR(flashNow(0.5f), s.alpha * 0.5f, 1e-5f);  // a faded tile flashes less
        engine.Frame(0.125f);
    }
    EXPECT_EQ(flashNow(1), 0);
}

TEST(GeometryTest, AFaintPulseDrawsNoFlash) {
    struct Case {
        float highlight;
        float alpha;
    };
    const Case cases[] = {
        {0, 0}, {0.004f, 0}, {0.0041f, 0.0041f * kFlashStrength}, {1, kFlashStrength}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highlight);
        EXPECT_FLOAT_EQ(FlashOverlayAlpha(c.highlight, 1), c.alpha);
    }
}

}  // namespace
}  // namespace engine
