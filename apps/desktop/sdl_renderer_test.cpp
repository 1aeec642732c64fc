#include "desktop/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/desktop_test_support.h"
#include "desktop/sdl_app.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/engine.h"
#include "engine/frame_runner.h"
#include "engine/image.h"
#include "engine/line_renderer.h"
#include "engine/log.h"
#include "engine/raw_image.h"
#include "engine/rect_transform.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"

namespace lumora::desktop {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kBlue = 0x0000FFFF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

struct Rgb {
    int r, g, b;
};

// A 200 × 400 software target with a camera of half-height 5 at the origin: 40 pixels a world
// unit, the world origin at pixel (100, 200).
class SdlRendererTest : public ::testing::Test {
  protected:
    static constexpr int kW = 200;
    static constexpr int kH = 400;

    void SetUp() override {
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(surface, nullptr);
        target = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(target, nullptr);
        renderer = std::make_unique<SdlRenderer>(target, DefaultFontFile());
        engine = std::make_unique<engine::Engine>(engine::EngineConfig{kW, kH, 1, nullptr});
        engine->CreateObject("camera").AddComponent<engine::Camera>(5.0f, true);
        run = std::make_unique<engine::FrameRunner>(*engine);
    }
    void TearDown() override {
        run.reset();
        engine.reset();
        renderer.reset();
        SDL_DestroyRenderer(target);
        SDL_FreeSurface(surface);
        TTF_Quit();
    }

    // A picture file of `px` pixels square shown one world unit wide.
    std::shared_ptr<const engine::Sprite> Picture(const char* name, std::uint32_t left,
                                                  std::uint32_t right, int px = 40) {
        const std::string file = dir.File(std::string(name) + ".png");
        EXPECT_TRUE(testing::WritePng(file, px, px, left, right));
        return std::make_shared<const engine::Sprite>(engine::Sprite{
            name, file, {static_cast<float>(px), static_cast<float>(px)}, static_cast<float>(px)});
    }

    engine::SpriteRenderer& AddSprite(std::shared_ptr<const engine::Sprite> sprite,
                                      Vector3 position, int order = 0) {
        auto& obj = engine->CreateObject("sprite");
        obj.GetTransform().SetPosition(position);
        auto& r = obj.AddComponent<engine::SpriteRenderer>(std::move(sprite));
        r.SetSortingOrder(order);
        return r;
    }

    engine::SceneObject& Canvas() {
        auto& canvas = engine->CreateObject("canvas");
        // One canvas unit a pixel.
        canvas.AddComponent<engine::Canvas>(Vector2{kW, kH}, 0.5f);
        return canvas;
    }

    // A UI element covering the canvas from (x0, y0) to (x1, y1), in pixels from the top-left.
    engine::SceneObject& Element(engine::SceneObject& parent, float x0, float y0, float x1,
                                 float y1) {
        auto& obj = engine->CreateObject("element", &parent);
        auto& rect = obj.AddComponent<engine::RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition({x0, kH - y1});
        rect.SetSizeDelta({x1 - x0, y1 - y0});
        return obj;
    }

    void Draw() {
        renderer->Draw(*engine, ViewRect{0, 0, kW, kH});
        SDL_RenderFlush(target);
    }

    Rgb Pixel(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        SDL_GetRGB(reinterpret_cast<const std::uint32_t*>(row)[x], surface->format, &r, &g, &b);
        return {r, g, b};
    }

    static bool Near(Rgb a, Rgb b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    static bool IsRed(Rgb p) { return p.r > 200 && p.g < 40 && p.b < 40; }
    static bool IsBlue(Rgb p) { return p.b > 200 && p.r < 40 && p.g < 40; }

    testing::ScratchDir dir;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* target = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::FrameRunner> run;
};

TEST_F(SdlRendererTest, PlacesSpritesThroughTheCameraAndTurnsThem) {
    // A one-unit square at (1, 2): 40 pixels wide, centred on pixel (140, 120).
    struct Case {
        float degrees;
        Vector2 offset;  // from the centre, in pixels
        bool covered;
    };
    const Case cases[] = {
        {0, {0, 0}, true},    {0, {17, 17}, true},    {0, {25, 0}, false},
        {45, {0, 0}, true},   {45, {25, 0}, true},    {45, {17, 17}, false},
        {-30, {0, 0}, true},  {-30, {0, -24}, false}, {30, {-17, -17}, false},
        {30, {7, -25}, true}, {-30, {7, -25}, false},
    };
    auto& sprite = AddSprite(Picture("red", kRed, kRed), {1, 2, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " degrees at +" + std::to_string(c.offset.x) +
                     ",+" + std::to_string(c.offset.y));
        sprite.GetTransform().SetLocalEulerAngles({0, 0, c.degrees});
        Draw();
        EXPECT_EQ(
            IsRed(Pixel(140 + static_cast<int>(c.offset.x), 120 + static_cast<int>(c.offset.y))),
            c.covered);
    }
}

TEST_F(SdlRendererTest, ScalesSpritesWithTheirTransform) {
    auto& parent = engine->CreateObject("board");
    parent.GetTransform().SetLocalScale({2, 1, 1});
    auto& sprite = AddSprite(Picture("red", kRed, kRed), {0, 0, 0});
    sprite.Object().SetParent(&parent);
    sprite.GetTransform().SetLocalScale({1, 0.5f, 1});
    Draw();  // 80 x 20 pixels about the centre
    EXPECT_TRUE(IsRed(Pixel(100 + 37, 200)));
    EXPECT_FALSE(IsRed(Pixel(100 + 43, 200)));
    EXPECT_TRUE(IsRed(Pixel(100, 200 + 8)));
    EXPECT_FALSE(IsRed(Pixel(100, 200 + 12)));
}

TEST_F(SdlRendererTest, KeepsFittedCopiesWithinTheirBudget) {
    // The same picture drawn at many sizes, as after many window resizes.
    const auto picture = Picture("red", kRed, kRed);
    auto& sprite = AddSprite(picture, {0, 0, 0});
    for (int i = 0; i < 16; ++i) {
        auto resized = std::make_shared<engine::Sprite>(*picture);
        resized->pixelsPerUnit = 40.0f / static_cast<float>(25 + i);  // 1000 to 1600 pixels
        sprite.SetSprite(resized);
        Draw();
        EXPECT_TRUE(IsRed(Pixel(100, 200)));
        EXPECT_LE(renderer->CachedFittedPixels(), SdlRenderer::kFittedPixelLimit);
    }
    EXPECT_GT(renderer->CachedFittedPixels(), 0u);
}

TEST_F(SdlRendererTest, TurnsCounterClockwiseAsTheWorldDoes) {
    // A quarter turn counter-clockwise takes the red left half down, below the centre.
    auto& sprite = AddSprite(Picture("halves", kRed, kBlue), {0, 0, 0});
    sprite.GetTransform().SetLocalEulerAngles({0, 0, 90});
    Draw();
    EXPECT_TRUE(IsRed(Pixel(100, 210)));
    EXPECT_TRUE(IsBlue(Pixel(100, 190)));
}

TEST_F(SdlRendererTest, MirrorsWithFlipXAndNegativeScale) {
    struct Case {
        bool flipX;
        float scaleX;
        bool redOnTheLeft;
    };
    const Case cases[] = {{false, 1, true}, {true, 1, false}, {false, -1, false}, {true, -1, true}};
    auto& sprite = AddSprite(Picture("halves", kRed, kBlue), {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flipX ? "flipX " : "") + "scale " + std::to_string(c.scaleX));
        sprite.SetFlipX(c.flipX);
        sprite.GetTransform().SetLocalScale({c.scaleX, 1, 1});
        Draw();
        const Rgb left = Pixel(90, 200);
        const Rgb right = Pixel(110, 200);
        EXPECT_EQ(IsRed(left), c.redOnTheLeft);
        EXPECT_EQ(IsBlue(right), c.redOnTheLeft);
    }
}

// A large picture shown small and growing in (or shrinking, or mirrored) is stretched from
// its copy at the size it settles at: its halves stay where they belong at every size.
TEST_F(SdlRendererTest, AGrowingPictureKeepsItsPlaceAtEverySize) {
    struct Case {
        float scale;
        bool flipX;
    };
    const Case cases[] = {
        {0.5f, false}, {0.8f, false}, {0.8f, true}, {1.3f, false}, {-0.7f, false}};
    // 128 pixels of picture over 40 of screen, settled.
    auto& sprite = AddSprite(Picture("halves", kRed, kBlue, 128), {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + (c.flipX ? " mirrored" : ""));
        sprite.SetFlipX(c.flipX);
        sprite.GetTransform().SetLocalScale({c.scale, std::fabs(c.scale), 1});
        Draw();
        const int half = static_cast<int>(20 * std::fabs(c.scale));
        const bool redLeft = (c.scale > 0) != c.flipX;
        for (int dx : {-half + 2, -3}) EXPECT_EQ(IsRed(Pixel(100 + dx, 200)), redLeft) << dx;
        for (int dx : {2, half - 3}) EXPECT_EQ(IsBlue(Pixel(100 + dx, 200)), redLeft) << dx;
        for (int dx : {-half - 2, half + 2}) {
            const Rgb outside = Pixel(100 + dx, 200);
            EXPECT_FALSE(IsRed(outside) || IsBlue(outside)) << dx;
        }
        EXPECT_FALSE(IsRed(Pixel(90, 200 - half - 2)) || IsBlue(Pixel(110, 200 + half + 2)));
    }
}

TEST_F(SdlRendererTest, TintsWithTheSpriteColourAndAlpha) {
    auto& sprite = AddSprite(Picture("white", kWhite, kWhite), {0, 0, 0});
    sprite.SetEnabled(false);
    Draw();
    const Rgb backdrop = Pixel(100, 200);
    sprite.SetEnabled(true);
    sprite.SetColor({0, 0, 1, 0.5f});
    Draw();
    const Rgb p = Pixel(100, 200);
    EXPECT_TRUE(Near(p, {backdrop.r / 2, backdrop.g / 2, (backdrop.b + 255) / 2}))
        << p.r << "," << p.g << "," << p.b;
    sprite.SetColor({1, 1, 1, 0});
    Draw();
    EXPECT_TRUE(Near(Pixel(100, 200), backdrop));
}

// On the software renderer a tinted picture is drawn from a copy with the tint worked in, its
// alpha scaled anew when it fades, and a large see-through fill from a solid picture: the
// pixels must be those of the blend, frame after frame.
TEST_F(SdlRendererTest, TintedCopiesAndLargeFillsKeepTheirPixels) {
    auto& sprite = AddSprite(Picture("halves", 0xFF000080, 0x40C0FFFF), {0, 0, 0});
    auto& canvas = Canvas();
    auto& veil = Element(canvas, 0, 250, 200, 400).AddComponent<engine::Image>();
    sprite.SetColor({1, 1, 1, 0});
    veil.SetColor({0.2f, 0.4f, 0.6f, 0});
    Draw();
    const Rgb left = Pixel(90, 200);
    const Rgb right = Pixel(110, 200);
    const Rgb under = Pixel(100, 300);
    auto blend = [](Rgb below, Rgb above, float a) {
        auto mix = [a](int d, int s) { return static_cast<int>(std::lround(d + (s - d) * a)); };
        return Rgb{mix(below.r, above.r), mix(below.g, above.g), mix(below.b, above.b)};
    };
    auto expectNear = [&](Rgb got, Rgb want) {
        EXPECT_TRUE(Near(got, want)) << got.r << "," << got.g << "," << got.b << " for " << want.r
                                     << "," << want.g << "," << want.b;
    };
    // Held for two frames, then fading out frame by frame, then tinted another colour.
    const Color tints[] = {{0.5f, 1, 0.25f, 0.6f},
                           {0.5f, 1, 0.25f, 0.6f},
                           {0.5f, 1, 0.25f, 0.4f},
                           {0.5f, 1, 0.25f, 0.2f},
                           {1, 0.5f, 1, 0.8f}};
    for (const Color& tint : tints) {
        SCOPED_TRACE(::testing::Message() << tint.r << "," << tint.g << "," << tint.a);
        sprite.SetColor(tint);
        veil.SetColor({0.2f, 0.4f, 0.6f, tint.a});
        Draw();
        const Rgb red{static_cast<int>(255 * tint.r), 0, 0};
        const Rgb sky{static_cast<int>(0x40 * tint.r), static_cast<int>(0xC0 * tint.g),
                      static_cast<int>(0xFF * tint.b)};
        expectNear(Pixel(90, 200), blend(left, red, tint.a * 128 / 255));
        expectNear(Pixel(110, 200), blend(right, sky, tint.a));
        expectNear(Pixel(100, 300), blend(under, {51, 102, 153}, tint.a));
    }
}

// A large see-through picture with an opaque middle (a panel's body) is drawn in pieces: the
// middle without an alpha channel, the rim around it blended. Tinted and fading, its pixels are
// still the picture's blended over what is below.
TEST_F(SdlRendererTest, APanelDrawnInPiecesKeepsItsPixels) {
    constexpr int kRim = 10;
    const std::string file = dir.File("panel.png");
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 180, 380, 32, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const bool rim = x < kRim || y < kRim || x >= s->w - kRim || y >= s->h - kRim;
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 y * s->pitch)[x] = rim ? 0x2080FF80 : 0xFF8040FF;
            }
        ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
        SDL_FreeSurface(s);
    }
    auto& canvas = Canvas();
    auto& panel = Element(canvas, 10, 10, 190, 390).AddComponent<engine::Image>();
    panel.SetSprite(
        std::make_shared<const engine::Sprite>(engine::Sprite{"panel", file, {180, 380}, 1}));
    panel.SetColor({1, 1, 1, 0});
    Draw();
    const Rgb underMiddle = Pixel(100, 200);
    const Rgb underRim = Pixel(14, 200);
    auto blend = [](Rgb below, Rgb above, float a) {
        auto mix = [a](int d, int s) { return static_cast<int>(std::lround(d + (s - d) * a)); };
        return Rgb{mix(below.r, above.r), mix(below.g, above.g), mix(below.b, above.b)};
    };
    const Color tints[] = {{1, 1, 1, 1},           {0.5f, 1, 0.25f, 1}, {0.5f, 1, 0.25f, 0.6f},
                           {0.5f, 1, 0.25f, 0.3f}, {1, 0.5f, 1, 0.8f},  {1, 1, 1, 1}};
    for (const Color& tint : tints) {
        SCOPED_TRACE(::testing::Message() << tint.r << "," << tint.g << "," << tint.a);
        panel.SetColor(tint);
        Draw();
        auto tinted = [&](int r, int g, int b) {
            return Rgb{static_cast<int>(r * tint.r), static_cast<int>(g * tint.g),
                       static_cast<int>(b * tint.b)};
        };
        const Rgb middle = Pixel(100, 200);
        const Rgb rim = Pixel(14, 200);
        const Rgb wantMiddle = blend(underMiddle, tinted(0xFF, 0x80, 0x40), tint.a);
        const Rgb wantRim = blend(underRim, tinted(0x20, 0x80, 0xFF), tint.a * 128 / 255);
        EXPECT_TRUE(Near(middle, wantMiddle)) << middle.r << "," << middle.g << "," << middle.b;
        EXPECT_TRUE(Near(rim, wantRim)) << rim.r << "," << rim.g << "," << rim.b;
    }
    EXPECT_GT(renderer->CachedSplitPixels(), 0u) << "drawn in pieces";
}

// Rows of the fill and past it: a fill taller than the solid it is copied from is copied in
// bands, which must meet and stop where the fill does.
TEST_F(SdlRendererTest, ATallSeeThroughFillIsOneFillFromTopToBottom) {
    auto& canvas = Canvas();
    auto& fill = Element(canvas, 20, 10, 180, 390).AddComponent<engine::Image>();
    fill.SetColor({1, 1, 1, 0});
    Draw();
    const int rows[] = {9, 10, 73, 74, 137, 138, 300, 389, 390};
    std::vector<Rgb> under;
    for (int y : rows) under.push_back(Pixel(100, y));
    fill.SetColor({1, 1, 1, 0.5f});
    Draw();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i]);
        const bool inside = rows[i] >= 10 && rows[i] < 390;
        const Rgb u = under[i];
        const Rgb lit{(u.r + 255) / 2, (u.g + 255) / 2, (u.b + 255) / 2};
        EXPECT_TRUE(Near(Pixel(100, rows[i]), inside ? lit : u));
    }
}

// Many sprites of one picture growing in step (a row of tiles dealt) are drawn from a copy
// fitted at each size: the pixels are those of the picture stretched.
TEST_F(SdlRendererTest, ManyCopiesOfOnePictureGrowingInStepKeepTheirPixels) {
    const auto picture = Picture("halves", kRed, 0x40C0FF80);
    std::vector<engine::SpriteRenderer*> sprites;
    for (int i = 0; i < SdlTextures::kManyCopies + 2; ++i)
        sprites.push_back(&AddSprite(picture, {-2.0f + 0.3f * static_cast<float>(i % 14),
                                               -3.0f + 1.2f * static_cast<float>(i / 14), 0}));
    auto drawAt = [&](float scale) {
        for (auto* sprite : sprites) sprite->GetTransform().SetLocalScale({scale, scale, 1});
        run->Frames(1);
        Draw();
        std::vector<Rgb> row;
        for (int x = 15; x < 185; x += 3) row.push_back(Pixel(x, 80));
        return row;
    };
    // The first frame stretches each; the next, at the same size, copies the fitted one.
    const std::vector<Rgb> stretched = drawAt(0.6f);
    EXPECT_EQ(renderer->CachedFittedPixels(), 0u);
    const std::vector<Rgb> fitted = drawAt(0.6f);
    EXPECT_GT(renderer->CachedFittedPixels(), 0u);
    for (std::size_t i = 0; i < fitted.size(); ++i) EXPECT_TRUE(Near(fitted[i], stretched[i])) << i;
    const std::size_t pixels = renderer->CachedFittedPixels();
    drawAt(0.75f);
    EXPECT_GT(renderer->CachedFittedPixels(), pixels) << "a copy for the next size";
}

TEST_F(SdlRendererTest, DrawsTheWorldBySortingOrderAndTheUiOverIt) {
    AddSprite(Picture("red", kRed, kRed), {0, 0, 0}, 5);
    AddSprite(Picture("blue", kBlue, kBlue), {0.25f, 0, 0}, 1);  // later, but lower
    Draw();
    EXPECT_TRUE(IsRed(Pixel(105, 200)));
    EXPECT_TRUE(IsBlue(Pixel(125, 200)));

    auto& canvas = Canvas();
    Element(canvas, 0, 0, 110, 400).AddComponent<engine::Image>().SetColor({0, 1, 0, 1});
    Draw();
    const Rgb covered = Pixel(105, 200);
    EXPECT_TRUE(covered.g > 200 && covered.r < 40) << "UI under the world";
    EXPECT_TRUE(IsRed(Pixel(115, 200)));
}

TEST_F(SdlRendererTest, FillsImagesPartlyAndFadesThemWithTheirGroups) {
    auto& canvas = Canvas();
    auto& bar = Element(canvas, 0, 100, 200, 140);
    auto& image = bar.AddComponent<engine::Image>();
    image.SetColor({1, 0, 0, 1});
    image.SetFillMethod(engine::Image::FillMethod::Horizontal);
    image.SetFillAmount(0.25f);
    Draw();
    EXPECT_TRUE(IsRed(Pixel(45, 120)));
    EXPECT_FALSE(IsRed(Pixel(55, 120)));

    image.SetFillMethod(engine::Image::FillMethod::Vertical);
    image.SetFillAmount(0.5f);
    Draw();
    EXPECT_TRUE(IsRed(Pixel(150, 135)));
    EXPECT_FALSE(IsRed(Pixel(150, 105)));

    image.SetFillMethod(engine::Image::FillMethod::Radial360);
    image.SetFillAmount(0.25f);
    Draw();
    EXPECT_TRUE(IsRed(Pixel(150, 110)));   // top right: within the first quarter turn
    EXPECT_FALSE(IsRed(Pixel(50, 110)));   // top left: the last quarter
    EXPECT_FALSE(IsRed(Pixel(150, 135)));  // bottom right: the second quarter

    image.SetFillMethod(engine::Image::FillMethod::None);
    canvas.AddComponent<engine::CanvasGroup>().SetAlpha(0);
    Draw();
    EXPECT_FALSE(IsRed(Pixel(100, 120)));
}

// A page fading as a whole (an opaque picture over the whole view with its graphics over it)
// fades as one picture: each pixel is the page at full strength blended over what is below,
// not each graphic faded over the page's own picture faded. The picture is drawn once while
// the page stays the same, and again when any of its graphics changes.
TEST_F(SdlRendererTest, APageFadingAsAWholeFadesAsOnePicture) {
    AddSprite(Picture("below", kBlue, kBlue), {0, 0, 0}).GetTransform().SetLocalScale({6, 11, 1});
    auto& canvas = Canvas();
    auto& page = Element(canvas, 0, 0, kW, kH);
    page.AddComponent<engine::Image>(Picture("page", kRed, kRed));
    auto& group = page.AddComponent<engine::CanvasGroup>();
    std::vector<engine::Image*> marks;
    for (int i = 0; i < static_cast<int>(SdlRenderer::kPageLeastItems); ++i) {
        auto& mark = Element(page, 20, 20 + 40 * i, 60, 50 + 40 * i).AddComponent<engine::Image>();
        mark.SetColor({1, 1, 1, 0.5f});
        marks.push_back(&mark);
    }
    auto snapshot = [&](float alpha) {
        group.SetAlpha(alpha);
        Draw();
        return std::vector<Rgb>{Pixel(100, 200), Pixel(40, 35), Pixel(40, 315)};
    };
    auto expectFaded = [&](float alpha) {
        SCOPED_TRACE(alpha);
        const std::vector<Rgb> below = snapshot(0);
        const std::vector<Rgb> whole = snapshot(1);
        const std::vector<Rgb> faded = snapshot(alpha);
        for (std::size_t i = 0; i < faded.size(); ++i) {
            auto mix = [&](int b, int w) {
                return static_cast<int>(std::lround(b + (w - b) * alpha));
            };
            const Rgb want{mix(below[i].r, whole[i].r), mix(below[i].g, whole[i].g),
                           mix(below[i].b, whole[i].b)};
            EXPECT_TRUE(Near(faded[i], want))
                << i << ": " << faded[i].r << "," << faded[i].g << "," << faded[i].b << " for "
                << want.r << "," << want.g << "," << want.b;
        }
    };
    expectFaded(0.5f);
    const std::uint64_t composed = renderer->GetStats().pagesComposed;
    EXPECT_GE(composed, 1u);
    for (float alpha : {0.45f, 0.4f, 0.3f}) snapshot(alpha);
    EXPECT_EQ(renderer->GetStats().pagesComposed, composed)
        << "the page did not change, only its fade";

    marks.back()->SetColor({0, 1, 0, 1});
    expectFaded(0.6f);
    EXPECT_GT(renderer->GetStats().pagesComposed, composed);
    EXPECT_TRUE(Near(snapshot(1)[2], {0, 255, 0}));

    // A page whose own picture lets what is below show through is faded graphic by graphic.
    page.GetComponent<engine::Image>()->SetColor({1, 1, 1, 0.9f});
    const std::uint64_t seeThrough = renderer->GetStats().pagesComposed;
    snapshot(0.5f);
    EXPECT_EQ(renderer->GetStats().pagesComposed, seeThrough);
}

TEST_F(SdlRendererTest, TheFlashBrightensTheTileFace) {
    auto& face = AddSprite(Picture("grey", 0x808080FF, 0x808080FF), {0, 0, 0});
    auto& flash = face.Object().AddComponent<engine::Animator>();
    flash.AddState("flash", 0.5f);
    Draw();
    const Rgb plain = Pixel(100, 200);
    flash.Play("flash");
    run->Seconds(0.25f);
    Draw();
    const Rgb lit = Pixel(100, 200);
    EXPECT_GT(lit.r, plain.r + 40);
    EXPECT_GT(lit.g, plain.g + 40);
}

TEST_F(SdlRendererTest, RepeatsRawImagesAcrossTheirUvRectangle) {
    auto& canvas = Canvas();
    auto& raw = Element(canvas, 0, 100, 200, 200)
                    .AddComponent<engine::RawImage>(Picture("halves", kRed, kBlue));
    struct Case {
        engine::Rect uv;
        // The colour of the left half of each quarter of the element's width: true for red.
        bool red[4];
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, {true, true, false, false}},
        {{0, 0, 2, 1}, {true, false, true, false}},
        {{0.5f, 0, 1, 1}, {false, false, true, true}},
        {{-0.5f, 0, 2, 1}, {false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.uv.x << " + " << c.uv.width);
        raw.SetUvRect(c.uv);
        Draw();
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            const Rgb p = Pixel(q * 50 + 12, 150);
            EXPECT_EQ(IsRed(p), c.red[q]);
            EXPECT_EQ(IsBlue(p), !c.red[q]);
        }
    }
}

// The first frame decodes its pictures together, on several threads: what it draws is each
// picture where it belongs, a picture shown twice is one texture, and a file that cannot be
// read is still said once and leaves a gap.
TEST_F(SdlRendererTest, TheFirstFrameDecodesItsPicturesTogether) {
    auto red = Picture("red", kRed, kRed);
    AddSprite(red, {-1, 0, 0});
    AddSprite(red, {1, 0, 0});
    AddSprite(Picture("blue", kBlue, kBlue), {0, 2, 0});
    auto missing = std::make_shared<const engine::Sprite>(
        engine::Sprite{"gone", dir.File("gone.png"), {40, 40}, 40});
    AddSprite(missing, {0, -2, 0});
    auto& canvas = Canvas();
    Element(canvas, 0, 0, 40, 40)
        .AddComponent<engine::Image>()
        .SetSprite(Picture("corner", kBlue, kBlue));
    auto& hidden = AddSprite(Picture("hidden", kRed, kRed), {0, 4, 0});
    hidden.Object().SetActive(false);
    engine::Log::Clear();
    Draw();
    EXPECT_TRUE(IsRed(Pixel(60, 200)));
    EXPECT_TRUE(IsRed(Pixel(140, 200)));
    EXPECT_TRUE(IsBlue(Pixel(100, 120)));
    EXPECT_TRUE(IsBlue(Pixel(20, 20)));
    EXPECT_FALSE(IsRed(Pixel(100, 40))) << "a switched-off sprite is not drawn";
    EXPECT_EQ(renderer->CachedTextures(), 4u) << "red, blue, corner and the unreadable one";
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "cannot load"));
    hidden.Object().SetActive(true);
    Draw();
    EXPECT_TRUE(IsRed(Pixel(100, 40))) << "decoded when first drawn";
}

TEST_F(SdlRendererTest, DrawsAReplacedPictureAnew) {
    // A downloaded picture written over the old file, at the same path.
    auto& resources = engine->GetResources();
    resources.Add("ui/prize", Picture("prize", kRed, kRed));
    auto& sprite = AddSprite(resources.LoadSprite("ui/prize"), {0, 0, 0});
    Draw();
    ASSERT_TRUE(IsRed(Pixel(100, 200)));

    const std::string file = resources.LoadSprite("ui/prize")->source;
    ASSERT_TRUE(testing::WritePng(file, 40, 40, kBlue));
    Draw();
    EXPECT_TRUE(IsRed(Pixel(100, 200))) << "the same generation is drawn from the cache";

    resources.Add("ui/prize", Picture("prize", kBlue, kBlue));
    sprite.SetSprite(resources.LoadSprite("ui/prize"));
    Draw();
    EXPECT_TRUE(IsBlue(Pixel(100, 200)));
    EXPECT_EQ(renderer->CachedTextures(), 1u);
    EXPECT_EQ(renderer->CachedFittedPixels(), 40u * 40u)
        << "the old picture's stretched copy goes with it";
    // A tile still holding the sprite from before shows the new picture too.
    AddSprite(Picture("prize", kRed, kRed), {1, 0, 0});
    Draw();
    EXPECT_TRUE(IsBlue(Pixel(140, 200)));
}

// Frames drawn quickly make ahead what a switched-off panel of the page shown would make on its
// first frame, so that frame only draws; what it draws is what a renderer that made nothing
// ahead draws. Of a page not shown, the labels and the graphics it shows when switched on
// are made ahead, but not those of its own switched-off panels.
TEST_F(SdlRendererTest, ASwitchedOffPanelIsPreparedAheadOfItsFirstFrame) {
    auto& canvas = Canvas();
    auto& otherPage = Element(canvas, 0, 0, kW, kH);
    Element(otherPage, 0, 0, 100, 100).AddComponent<engine::Text>("Other", 30);
    auto& otherGroup = otherPage.AddComponent<engine::CanvasGroup>();
    otherGroup.SetAlpha(0.6f);
    Element(otherPage, 0, 300, 100, 400)
        .AddComponent<engine::Image>(Picture("other", 0x30C050C0, 0x30C050FF, 90))
        .SetColor({1, 0.5f, 0.5f, 1});
    auto& otherPanel = Element(otherPage, 100, 300, 200, 400);
    otherPanel.AddComponent<engine::Image>(Picture("otherPanel", 0x30C050C0, 0x30C050FF, 90))
        .SetColor({0.5f, 1, 0.5f, 1});
    otherPanel.SetActive(false);
    otherPage.SetActive(false);
    auto& page = Element(canvas, 0, 0, kW, kH);
    auto& panel = Element(page, 10, 100, 190, 300);
    panel.AddComponent<engine::CanvasGroup>().SetAlpha(0.6f);
    auto& body = panel.AddComponent<engine::Image>(Picture("body", 0x30C050C0, 0x30C050FF, 90));
    body.SetColor({0.5f, 0.6f, 1, 1});
    Element(panel, 20, 120, 180, 180).AddComponent<engine::Text>("Paused", 30);
    panel.SetActive(false);
    // Each frame gives it a little time, so a busy machine takes more frames: the page's
    // label comes last.
    for (int i = 0; i < 300 && renderer->CachedTexts() < 2; ++i) {
        run->Frames(1);
        Draw();
    }
    EXPECT_EQ(renderer->CachedTexts(), 2u) << "both labels are rasterised while hidden";
    const std::size_t tinted = renderer->CachedTintedPixels();
    const std::size_t fitted = renderer->CachedFittedPixels();
    EXPECT_GT(tinted, 0u);
    EXPECT_GT(fitted, 0u);

    panel.SetActive(true);
    run->Frames(1);
    Draw();
    EXPECT_EQ(renderer->CachedTexts(), 2u);
    EXPECT_EQ(renderer->CachedTintedPixels(), tinted);
    EXPECT_EQ(renderer->CachedFittedPixels(), fitted);

    testing::SoftwareTarget fresh(kW, kH);
    {
        SdlRenderer unprepared(fresh.renderer, DefaultFontFile());
        unprepared.SetLayer(false);
        unprepared.Draw(*engine, ViewRect{0, 0, kW, kH});
        SDL_RenderFlush(fresh.renderer);
    }
    int unlike = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const auto* row =
                static_cast<const std::uint8_t*>(fresh.surface->pixels) + y * fresh.surface->pitch;
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(reinterpret_cast<const std::uint32_t*>(row)[x], fresh.surface->format, &r,
                       &g, &b);
            if (!Near(Pixel(x, y), {r, g, b}, 0)) ++unlike;
        }
    EXPECT_EQ(unlike, 0);

    otherPage.SetActive(true);
    run->Frames(1);
    Draw();
    EXPECT_EQ(renderer->CachedTintedPixels(), tinted) << "the other page's picture was made";
    otherPanel.SetActive(true);
    run->Frames(1);
    Draw();
    EXPECT_GT(renderer->CachedTintedPixels(), tinted) << "its panel's picture is tinted now";
}

// A page with a picture of its own fades as one picture, so nothing of it is tinted ahead: its
// graphics would only hold copies never drawn.
TEST_F(SdlRendererTest, APageWithAPictureOfItsOwnIsNotTintedAhead) {
    auto& canvas = Canvas();
    auto& pictured = Element(canvas, 0, 0, kW, kH);
    pictured.AddComponent<engine::Image>(Picture("backdrop", kRed, kBlue, 90));
    Element(pictured, 0, 300, 100, 400)
        .AddComponent<engine::Image>(Picture("button", 0x30C050C0, 0x30C050FF, 90))
        .SetColor({1, 0.5f, 0.5f, 1});
    pictured.SetActive(false);
    Element(canvas, 0, 0, kW, kH);  // the page shown
    for (int i = 0; i < 100; ++i) {
        run->Frames(1);
        Draw();
    }
    EXPECT_EQ(renderer->CachedTintedPixels(), 0u);
    EXPECT_EQ(renderer->CachedFittedPixels(), 0u);
}

// A texture made ahead comes only from a picture decoded already: making one must not decode
// on the thread that draws.
TEST_F(SdlRendererTest, ATextureIsMadeAheadOnlyFromADecodedPicture) {
    SdlTextures textures(target);
    const auto sprite = Picture("tile", kRed, kBlue);
    EXPECT_EQ(textures.FromDecoded(*sprite), nullptr);
    EXPECT_EQ(textures.Count(), 0u) << "nothing is loaded for it";
    textures.DecodeTogether({sprite->source});
    SDL_Texture* made = textures.FromDecoded(*sprite);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(textures.For(*sprite), made) << "drawing it later finds it";
    EXPECT_EQ(textures.FromDecoded(*sprite), made);
    engine::Sprite newer = *sprite;
    newer.generation = sprite->generation + 1;
    EXPECT_EQ(textures.FromDecoded(newer), nullptr) << "a newer file is not decoded yet";
    EXPECT_EQ(textures.For(*sprite), made);
}

TEST_F(SdlRendererTest, CopiesMadeAheadKeepToTheirOwnBudget) {
    auto& canvas = Canvas();
    // A faded picture in view, whose tinted copy is in use, and hidden ones, each tinted
    // another colour: together past what copies made ahead may hold.
    auto& shown = Element(canvas, 0, 0, 100, 100)
                      .AddComponent<engine::RawImage>(Picture("shown", 0xFF000080, kBlue, 200));
    shown.SetColor({1, 1, 1, 0.5f});
    auto& hidden = Element(Element(canvas, 0, 0, kW, kH), 0, 100, 200, 400);
    hidden.SetActive(false);
    constexpr int kPx = 600;
    const auto big = Picture("big", 0xFF000080, kBlue, kPx);
    for (int i = 0; i < 5; ++i)
        Element(hidden, 0, 0, 100, 100)
            .AddComponent<engine::RawImage>(big)
            .SetColor({0.2f * static_cast<float>(i), 1, 1, 1});
    for (int i = 0; i < 100; ++i) {
        run->Frames(1);
        Draw();
    }
    const std::size_t inUse = 200 * 200;
    EXPECT_GE(renderer->CachedTintedPixels(), inUse + std::size_t{kPx} * kPx)
        << "some are made ahead";
    EXPECT_LE(renderer->CachedTintedPixels(), inUse + SdlTextures::kAheadPixelLimit);
    // The copy in use stays: showing the picture again makes nothing.
    const std::size_t before = renderer->CachedTintedPixels();
    Draw();
    EXPECT_EQ(renderer->CachedTintedPixels(), before);
}

// A game of its own, `side` pixels square on a software target, where the copies made ahead
// are large: pages on its canvas hold switched-off panels.
struct AheadGame {
    explicit AheadGame(int side)
        : side(side), target(side, side), game(engine::EngineConfig{side, side, 1, nullptr}) {
        game.CreateObject("camera").AddComponent<engine::Camera>(5.0f, true);
        canvas = &game.CreateObject("canvas");
        canvas->AddComponent<engine::Canvas>(
            Vector2{static_cast<float>(side), static_cast<float>(side)}, 0.5f);
        renderer = std::make_unique<SdlRenderer>(target.renderer, DefaultFontFile());
    }
    engine::SceneObject& Page() {
        auto& page = game.CreateObject("page", canvas);
        page.AddComponent<engine::RectTransform>().SetAnchors({0, 0}, {1, 1});
        return page;
    }
    // A switched-off panel `size` pixels square in the middle of `page`.
    engine::Image& Panel(engine::SceneObject& page, int size,
                         std::shared_ptr<const engine::Sprite> picture) {
        auto& panel = game.CreateObject("panel", &page);
        auto& rect = panel.AddComponent<engine::RectTransform>();
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetSizeDelta({static_cast<float>(size), static_cast<float>(size)});
        panel.SetActive(false);
        return panel.AddComponent<engine::Image>(std::move(picture));
    }
    void Play(int count) {
        for (int i = 0; i < count; ++i) {
            frames.Frames(1);
            renderer->Draw(game, ViewRect{0, 0, side, side});
        }
    }
    // Pixels of fitted and tinted copies held.
    std::size_t Made() const {
        return renderer->CachedFittedPixels() + renderer->CachedTintedPixels();
    }

    int side;
    testing::SoftwareTarget target;
    engine::Engine game;
    engine::FrameRunner frames{game};
    engine::SceneObject* canvas = nullptr;
    std::unique_ptr<SdlRenderer> renderer;  // before the target it draws into
};

// A large copy made ahead takes milliseconds: a frame makes at most one, and the rest wait
// for the frames after, until all are made. Each panel here wants two: its body fitted to the
// size it is drawn at, and that copy tinted.
TEST_F(SdlRendererTest, LargeCopiesAreMadeAheadOneAFrame) {
    AheadGame big(800);
    ASSERT_NE(big.target.renderer, nullptr);
    engine::SceneObject& page = big.Page();
    // 600 × 600: large, and two of them within what copies made ahead may hold.
    for (int i = 0; i < 2; ++i)
        big.Panel(page, 600,
                  Picture(("body" + std::to_string(i)).c_str(), 0x30C050C0, 0x30C050FF, 300))
            .SetColor({0.5f, 0.6f, 1, 1});
    // Every copy here is the panel's drawn size: the fitted one and the tinted one of it.
    std::size_t copy = 0;
    std::size_t last = 0;
    for (int i = 0; i < 300 && (copy == 0 || last < 4 * copy); ++i) {
        big.Play(1);
        const std::size_t made = big.Made();
        if (copy == 0) copy = made;
        EXPECT_TRUE(made == last || made == last + copy) << "frame " << i << ": " << made - last;
        last = made;
    }
    EXPECT_EQ(copy, 600u * 600u);
    static_assert(600 * 600 >= SdlTextures::kAheadLargePixels &&
                  2 * 600 * 600 <= SdlTextures::kAheadPixelLimit);
    EXPECT_EQ(last, 4 * copy) << "all made in the end";
}

// Copies made ahead for the overlay of a page left (the home page's panel, never opened) held
// their room until a pass over the page shown ended without wanting them, so the overlay of
// the page shown waited a pass more: the pause panel, opened soon after a level began, made
// its copies on its first frame (13-20 ms at 1080 × 1920). They make way for it now.
TEST_F(SdlRendererTest, ThePageShownGetsItsOverlayMadeAheadInItsFirstPass) {
    constexpr int kPanelSide = 750;  // two copies of it do not fit the room ahead
    AheadGame big(800);
    ASSERT_NE(big.target.renderer, nullptr);
    engine::SceneObject* pages[2] = {&big.Page(), &big.Page()};
    engine::SceneObject* panels[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto& body =
            big.Panel(*pages[i], kPanelSide,
                      Picture(("body" + std::to_string(i)).c_str(), 0x30C050C0, 0x30C050FF, 300));
        body.SetColor({0.5f, 0.6f, 1, 1});
        panels[i] = &body.Object();
    }
    pages[1]->SetActive(false);
    // Each panel wants two copies ahead: its body fitted, and that copy tinted.
    constexpr std::size_t kPanel = 2u * kPanelSide * kPanelSide;
    big.Play(10);
    ASSERT_EQ(big.Made(), kPanel) << "the first page's panel is made ahead";
    pages[0]->SetActive(false);
    pages[1]->SetActive(true);
    // The next pass starts at most kAheadEvery frames on; a pass more would be twice that.
    big.Play(static_cast<int>(SdlRenderer::kAheadEvery) + 10);
    const std::size_t ahead = big.Made();
    EXPECT_GE(ahead, kPanel) << "the second page's panel is made ahead in the first pass";
    panels[1]->SetActive(true);
    big.Play(1);
    EXPECT_EQ(big.Made(), ahead) << "its first frame makes nothing";
    static_assert(std::size_t{2} * kPanelSide * kPanelSide > SdlTextures::kAheadPixelLimit &&
                  std::size_t{kPanelSide} * kPanelSide >= SdlTextures::kAheadLargePixels);
}

// A copy made ahead keeps its room while the pass under way has not come to it yet: given up
// to an earlier graphic that wanted a new copy, the pause panel's body was made again later
// in the pass, and on its first frame (10 ms at 1080 × 1920) when the panel opened first.
TEST_F(SdlRendererTest, ACopyThePassComesToLaterKeepsItsRoom) {
    AheadGame big(1000);
    ASSERT_NE(big.target.renderer, nullptr);
    engine::SceneObject& page = big.Page();
    engine::Image& first = big.Panel(page, 400, Picture("first", 0x30C050C0, 0x30C050FF, 50));
    big.Panel(page, 900, Picture("later", 0x30C050C0, 0x30C050FF, 50));
    static_assert(400 * 400 + 900 * 900 <= SdlTextures::kAheadPixelLimit &&
                  520 * 520 + 900 * 900 > SdlTextures::kAheadPixelLimit);
    const int kPasses = 3 * static_cast<int>(SdlRenderer::kAheadEvery);
    big.Play(kPasses);
    ASSERT_EQ(big.renderer->CachedFittedPixels(), std::size_t{400 * 400 + 900 * 900});
    // The first panel is shown once (its copy is drawn, no longer one made ahead), then hidden
    // and drawn larger: its new copy wants room before the pass comes to the later panel.
    first.Object().SetActive(true);
    big.Play(1);
    first.Object().SetActive(false);
    first.Object().GetComponent<engine::RectTransform>()->SetSizeDelta({520, 520});
    big.Play(kPasses);
    EXPECT_GE(big.renderer->CachedFittedPixels(), std::size_t{900 * 900})
        << "the later panel's copy is still held";
}

// A copy that does not fit the room ahead even with the stale copies gone drops none of them:
// dropping a later graphic's copy for nothing made it again in every pass, and each texture
// freed made the still layer anew (a 7-8 ms frame every half second during play).
TEST_F(SdlRendererTest, ACopyThatCannotFitAheadDropsNothing) {
    AheadGame big(1000);
    ASSERT_NE(big.target.renderer, nullptr);
    engine::SceneObject& page = big.Page();
    // In the order a pass makes them: one that fills most of the room, one that cannot fit
    // beside it, one small enough to.
    constexpr int kSides[] = {950, 400, 100};
    for (int i = 0; i < 3; ++i)
        big.Panel(page, kSides[i],
                  Picture(("part" + std::to_string(i)).c_str(), 0x30C050C0, 0x30C050FF, 50));
    static_assert(950 * 950 + 400 * 400 > SdlTextures::kAheadPixelLimit &&
                  950 * 950 + 100 * 100 <= SdlTextures::kAheadPixelLimit);
    const int kPasses = 3 * static_cast<int>(SdlRenderer::kAheadEvery);
    big.Play(kPasses);
    EXPECT_EQ(big.renderer->CachedFittedPixels(), std::size_t{950 * 950 + 100 * 100})
        << "the first and the last are made";
    const std::uint64_t freed = big.renderer->TexturesFreed();
    big.Play(kPasses);
    EXPECT_EQ(big.renderer->TexturesFreed(), freed) << "later passes drop and make nothing";
    EXPECT_EQ(big.renderer->CachedFittedPixels(), std::size_t{950 * 950 + 100 * 100});
}

TEST_F(SdlRendererTest, DrawsLinesAsStripsOfTheirWidth) {
    auto& line = engine->CreateObject("bolt").AddComponent<engine::LineRenderer>();
    line.SetPositionCount(3);
    line.SetPosition(0, {-2, 0, 0});
    line.SetPosition(1, {0, 0, 0});
    line.SetPosition(2, {0, 2, 0});
    line.SetWidth(0.5f);  // 20 pixels
    line.SetColors({1, 0, 0, 1}, {1, 0, 0, 1});
    Draw();
    const Rgb before = Pixel(100, 150);
    EXPECT_GT(Pixel(40, 200).r, 200);   // on the first segment
    EXPECT_GT(Pixel(100, 140).r, 200);  // on the second, going up
    EXPECT_GT(Pixel(50, 207).r, 200);   // within the width
    EXPECT_LT(Pixel(40, 260).r, 120);   // well beside it
    line.SetPositionCount(1);
    Draw();
    EXPECT_LT(Pixel(100, 150).r, before.r);
}

TEST_F(SdlRendererTest, DrawsLabelsAndKeepsTheirCacheBounded) {
    auto& canvas = Canvas();
    auto& text = Element(canvas, 0, 0, 200, 100).AddComponent<engine::Text>("Score", 40);
    text.SetColor({1, 1, 0, 1});
    Draw();
    int yellow = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const Rgb p = Pixel(x, y);
            if (p.r > 200 && p.g > 200 && p.b < 60) ++yellow;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_EQ(renderer->CachedTexts(), 1u);
    Draw();
    EXPECT_EQ(renderer->CachedTexts(), 1u);

    // A score that changes every frame.
    for (int i = 0; i < 400; ++i) {
        text.SetText(std::to_string(i));
        Draw();
    }
    EXPECT_LE(renderer->CachedTexts(), SdlRenderer::kTextCacheLimit);
}

TEST_F(SdlRendererTest, WrapsLongLabelsInsideTheirRectangle) {
    auto& canvas = Canvas();
    auto& text = Element(canvas, 20, 0, 180, 400)
                     .AddComponent<engine::Text>(
                         "<color=red>many</color> words that will not fit "
                         "on one line of this label",
                         24);
    text.SetColor({1, 1, 1, 1});
    Draw();
    int rowsWithInk = 0;
    bool outside = false;
    bool red = false;
    for (int y = 0; y < kH; ++y) {
        bool ink = false;
        for (int x = 0; x < kW; ++x) {
            const Rgb p = Pixel(x, y);
            const bool bright = p.r > 200 && (p.g > 200 || p.g < 60);
            if (!bright) continue;
            ink = true;
            if (x < 18 || x > 182) outside = true;
            if (p.g < 60) red = true;
        }
        if (ink) ++rowsWithInk;
    }
    EXPECT_FALSE(outside);
    EXPECT_TRUE(red);
    // One line of 24-pixel text inks fewer than 30 rows; several lines ink more.
    EXPECT_GT(rowsWithInk, 60);
}

// The app skips a frame whose signature matches the one on screen, so a signature must change
// whenever the software renderer's pixels do, and should stay put for changes below a pixel.
TEST_F(SdlRendererTest, TheSignatureChangesWhenThePixelsDo) {
    auto& resources = engine->GetResources();
    resources.Add("ui/prize", Picture("prize", kRed, kBlue));
    auto& sprite = AddSprite(resources.LoadSprite("ui/prize"), {0, 0, 0});
    auto& canvas = Canvas();
    auto& bar = Element(canvas, 0, 300, 200, 320).AddComponent<engine::Image>();
    bar.SetColor({0, 1, 0, 1});
    bar.SetFillMethod(engine::Image::FillMethod::Horizontal);
    bar.SetFillAmount(0.495f);  // 99 pixels
    auto& label = Element(canvas, 0, 0, 200, 80).AddComponent<engine::Text>("12", 40);

    const float pixel = 1.0f / 40;  // world units
    struct Step {
        const char* what;
        std::function<void()> change;
        bool changes;
    };
    const Step steps[] = {
        {"nothing", [] {}, false},
        {"a game step with nothing moving", [&] { run->Frames(2); }, false},
        {"the sprite moves by 0.3 pixel",
         [&] {
             sprite.GetTransform().SetPosition({0.3f * pixel, 0, 0});
         },
         false},
        {"the sprite moves on across a pixel",
         [&] {
             sprite.GetTransform().SetPosition({1.1f * pixel, 0, 0});
         },
         true},
        {"the sprite fades a little",
         [&] {
             sprite.SetColor({1, 1, 1, 0.9f});
         },
         true},
        {"the sprite turns a degree",
         [&] {
             sprite.GetTransform().SetLocalEulerAngles({0, 0, 1});
         },
         true},
        {"the bar creeps by a fifth of a pixel", [&] { bar.SetFillAmount(0.496f); }, false},
        {"the bar shrinks by two pixels", [&] { bar.SetFillAmount(0.485f); }, true},
        {"the label changes", [&] { label.SetText("11"); }, true},
        {"the label goes back to a text drawn before", [&] { label.SetText("12"); }, true},
        {"the picture is replaced",
         [&] {
             resources.Add("ui/prize", Picture("prize", kBlue, kRed));
             sprite.SetSprite(resources.LoadSprite("ui/prize"));
         },
         true},
        {"the canvas fades", [&] { canvas.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f); },
         true},
    };
    auto pixels = [&] {
        const auto* bytes = static_cast<const std::uint8_t*>(surface->pixels);
        return std::vector<std::uint8_t>(bytes, bytes + surface->pitch * surface->h);
    };
    const ViewRect view{0, 0, kW, kH};
    std::uint64_t before = renderer->Measure(*engine, view);
    Draw();
    std::vector<std::uint8_t> shown = pixels();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::uint64_t after = renderer->Measure(*engine, view);
        Draw();
        const std::vector<std::uint8_t> drawn = pixels();
        EXPECT_EQ(after != before, step.changes);
        if (after == before) {
            EXPECT_TRUE(drawn == shown) << "an equal signature, other pixels";
        }
        if (step.changes) {
            EXPECT_FALSE(drawn == shown) << "the change shows no pixel";
        }
        before = after;
        shown = drawn;
    }
}

// Fully opaque pictures are kept without an alpha channel, with their colours as they were;
// a picture with any see-through pixel keeps its alpha.
TEST_F(SdlRendererTest, KeepsOpaquePicturesWithoutAlpha) {
    struct Case {
        std::uint32_t left, right;
        bool opaque;
    };
    const Case cases[] = {
        {0x204060FF, 0xC08020FF, true},
        {0x204060FF, 0xC0802080, false},
        {0x20406000, 0x20406000, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        const std::string name = "picture" + std::to_string(i++);
        const std::string file = dir.File(name + ".png");
        ASSERT_TRUE(testing::WritePng(file, 8, 8, c.left, c.right));
        SurfacePtr loaded{IMG_Load(file.c_str())};
        ASSERT_TRUE(loaded);
        SurfacePtr rgba{SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA8888, 0)};
        TexturePtr texture = ToTexture(target, std::move(loaded));
        ASSERT_TRUE(texture);
        EXPECT_EQ(Opaque(texture.get()), c.opaque);
        // Read back through a target texture: the colours are unchanged.
        TexturePtr copy{
            SDL_CreateTexture(target, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, 8, 8)};
        ASSERT_TRUE(copy);
        SDL_SetRenderTarget(target, copy.get());
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(target, texture.get(), nullptr, nullptr);
        std::uint32_t back[64];
        ASSERT_EQ(SDL_RenderReadPixels(target, nullptr, SDL_PIXELFORMAT_RGBA8888, back, 8 * 4), 0);
        SDL_SetRenderTarget(target, nullptr);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const std::uint32_t want =
                    static_cast<const std::uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x];
                if (c.opaque)
                    EXPECT_EQ(back[y * 8 + x] | 0xFF, want) << x << "," << y;
                else
                    EXPECT_EQ(back[y * 8 + x], want) << x << "," << y;
            }
    }
}

// A texture made where a destroyed one was gets a number of its own, so a call drawing it is
// another call even at the same address: the layer and the picture of a page need not be
// thrown away whenever some copy is freed.
TEST(FrameSignatureTest, ATextureInAFreedOnesPlaceIsAnotherTexture) {
    testing::SoftwareTarget target(8, 8);
    ASSERT_NE(target.renderer, nullptr);
    auto make = [&] {
        return SDL_CreateTexture(target.renderer, SDL_PIXELFORMAT_ARGB8888,
                                 SDL_TEXTUREACCESS_STATIC, 4, 4);
    };
    auto signature = [](SDL_Texture* texture) {
        FrameSignature s;
        s.AddTextureState(texture);
        return s.Value();
    };
    // A batch freed and made again: the allocator hands most addresses out again.
    std::unordered_map<SDL_Texture*, std::uint64_t> freed;
    std::vector<SDL_Texture*> batch;
    for (int i = 0; i < 32; ++i) batch.push_back(make());
    for (SDL_Texture* texture : batch) {
        freed[texture] = signature(texture);
        EXPECT_EQ(signature(texture), freed[texture]) << "a texture counts alike each time";
        SDL_DestroyTexture(texture);
    }
    int reused = 0;
    for (int i = 0; i < 32; ++i) {
        SDL_Texture* texture = make();
        if (const auto it = freed.find(texture); it != freed.end()) {
            ++reused;
            EXPECT_NE(signature(texture), it->second);
        }
        SDL_DestroyTexture(texture);
    }
    // AddressSanitizer holds freed memory back, so no address comes back there.
    if (reused == 0) GTEST_SKIP() << "no address came back: nothing to try";
}

}  // namespace
}  // namespace lumora::desktop

namespace lumora::desktop {
namespace {

// Random overlapping pictures (tinted, see-through, stretched, turned, hidden and shown) and
// texts, a few of them changing every frame: the frames drawn only where they changed, on a
// target that keeps its pixels, must be the frames drawn in full, pixel for pixel. A scripted
// game never puts calls in such tangles; a rectangle drawn again too small or a call left out
// of one shows here.
TEST_F(SdlRendererTest, RandomFramesDrawnWhereTheyChangedAreTheFramesDrawnInFull) {
    SDL_Surface* keptSurface =
        SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(keptSurface, nullptr);
    SDL_Renderer* keptTarget = SDL_CreateSoftwareRenderer(keptSurface);
    ASSERT_NE(keptTarget, nullptr);
    {
        auto kept = std::make_unique<SdlRenderer>(keptTarget, DefaultFontFile());
        kept->SetKeepsPixels(true);
        kept->SetScreen(keptSurface);
        renderer->SetLayer(false);
        const std::shared_ptr<const engine::Sprite> pictures[] = {
            Picture("halves", kRed, kBlue), Picture("glass", 0x00FF0080, kWhite, 24),
            Picture("wide", kBlue, 0xFFFF00FF, 64)};
        std::mt19937 random(12345);
        auto uniform = [&](float a, float b) {
            return std::uniform_real_distribution<float>(a, b)(random);
        };
        auto chance = [&](float p) { return uniform(0, 1) < p; };
        std::vector<engine::SpriteRenderer*> sprites;
        for (int i = 0; i < 14; ++i)
            sprites.push_back(&AddSprite(pictures[i % 3], {0, 0, 0}, i % 4));
        auto& canvas = Canvas();
        std::vector<engine::Text*> texts;
        for (int i = 0; i < 4; ++i) {
            const float y = 40.0f + 90.0f * static_cast<float>(i);
            texts.push_back(&Element(canvas, 10, y, 190, y + 60)
                                 .AddComponent<engine::Text>(std::to_string(i), 24 + 6 * i));
        }
        auto shuffleSprite = [&](engine::SpriteRenderer& s) {
            engine::Transform& t = s.GetTransform();
            t.SetPosition({uniform(-3, 3), uniform(-5, 5), 0});
            t.SetLocalScale({uniform(0.3f, 2), uniform(0.3f, 2), 1});
            t.SetLocalEulerAngles({0, 0, chance(0.5f) ? 0 : uniform(0, 360)});
            s.SetColor(
                {uniform(0, 1), uniform(0, 1), uniform(0, 1), chance(0.5f) ? 1 : uniform(0.1f, 1)});
            s.Object().SetActive(chance(0.9f));
        };
        for (engine::SpriteRenderer* s : sprites) shuffleSprite(*s);
        int unlike = 0;
        for (int frame = 0; frame < 150; ++frame) {
            for (engine::SpriteRenderer* s : sprites)
                if (chance(0.05f)) shuffleSprite(*s);
            for (engine::Text* t : texts)
                if (chance(0.1f)) t->SetText(std::to_string(random() % 1000));
            run->Frames(1);
            Draw();
            kept->Draw(*engine, ViewRect{0, 0, kW, kH});
            SDL_RenderFlush(keptTarget);
            bool same = true;
            for (int y = 0; y < kH && same; ++y) {
                const auto* a = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
                const auto* b = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(keptSurface->pixels) + y * keptSurface->pitch);
                for (int x = 0; x < kW; ++x)
                    if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF)) same = false;
            }
            if (!same) ++unlike;
        }
        EXPECT_EQ(unlike, 0);
        EXPECT_GT(kept->GetStats().framesInPart, 20u) << "most frames were drawn in part";
    }
    SDL_DestroyRenderer(keptTarget);
    SDL_FreeSurface(keptSurface);
}

}  // namespace
}  // namespace lumora::desktop
