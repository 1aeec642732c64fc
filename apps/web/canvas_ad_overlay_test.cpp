/*
 * Runs the real AdScreen and CanvasAdOverlay against a canvas that only records its calls. Each
 * test shows a creative, lays it out and draws it through Drawn, then looks for fills, pictures
 * and labels in the record. Time is a plain number that the tests move forward, so countdowns need
 * no waiting.
 */
#include "canvas_ad_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace lumora::web {
namespace {

using platform::AdScreen;

// The page's side, written down: what was filled, which pictures were drawn where, and the
// labels, each after the Overlay call that puts them in canvas pixels.
class RecordingCanvas : public CanvasCalls {
  public:
    // One recorded call; colours, source rectangles and alignment are not kept, so no test here
    // can check them.
    struct Call {
        std::string what;  // "overlay", "fill", "draw", "label"
        engine::Rect where;
        std::string text;  // a label's text or a drawn picture's url
    };

    void Begin(const ViewRect&, int, int) override {}
    // The id is the url's index in urls, which lets Draw turn an id back into its url. A url asked
    // for twice is listed twice, so the list's size shows whether the overlay remembers its ids.
    int Picture(const std::string& url) override {
        urls.push_back(url);
        return static_cast<int>(urls.size()) - 1;
    }
    void Draw(int id, const engine::Rect&, const engine::Rect& d, engine::Color, float,
              int) override {
        // at() throws for an id that Picture never gave out, so a wrong id fails the test instead
        // of reading past the list.
        calls.push_back({"draw", d, urls.at(static_cast<std::size_t>(id))});
    }
    void Fill(const engine::Rect& d, engine::Color) override { calls.push_back({"fill", d, ""}); }
    void Mesh(int, const engine::Mesh&, bool) override {}
    // A made-up but repeatable width of half the pixel size per byte: four bytes at 20 pixels
    // measure 40.
    int Measure(const std::string& text, int pixels) override {
        return static_cast<int>(text.size()) * pixels / 2;
    }
    void TextBlock(int, const std::string&) override {}
    void DrawText(int, const engine::Rect&, float, const engine::Rect*, float) override {}
    void FreeText(int) override {}
    void Overlay() override { calls.push_back({"overlay", {}, ""}); }
    void Label(const std::string& text, const engine::Rect& d, engine::Color, bool) override {
        calls.push_back({"label", d, text});
    }

    // Matches the whole text, not a part of it.
    bool HasLabel(const std::string& text) const {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const Call& c) { return c.what == "label" && c.text == text; });
    }

    std::vector<std::string> urls;
    std::vector<Call> calls;
};

// No file is read: the url is only a name here, and the size is given by hand because the
// picture's shape comes from it.
std::shared_ptr<engine::Sprite> PictureFile(const std::string& url, float w, float h) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->source = url;
    sprite->pixelSize = {w, h};
    return sprite;
}

class CanvasAdOverlayTest : public ::testing::Test {
  protected:
    // Draws one frame and returns the placements it was drawn from. Only the calls are cleared;
    // urls keeps growing over the whole test, so pictures named in earlier frames still count.
    std::vector<AdScreen::Placed> Drawn() {
        canvas.calls.clear();
        const auto placed = screen.Layout(kWidth, kHeight, kScale);
        overlay.Draw(placed);
        return placed;
    }

    static constexpr float kWidth = 1080;
    static constexpr float kHeight = 2400;
    static constexpr float kScale = 2.625f;
    // Declared before the screen, whose clock reads it, so that it has its value by the time the
    // screen is constructed.
    double now = 100;
    AdScreen screen{[this] { return now; }};
    RecordingCanvas canvas;
    CanvasAdOverlay overlay{canvas};
};

// With no creative shown the layout is empty, and Draw returns before even the Overlay call.
TEST_F(CanvasAdOverlayTest, NothingUpAsksNothingOfThePage) {
    Drawn();
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(CanvasAdOverlayTest, ABannerIsTheStripOverItsAreaWithItsMarkIconAndTexts) {
    AdScreen::Creative c;
    c.headline = "Fresh bread daily";
    c.advertiser = "Corner Bakery";
    c.callToAction = "Open";
    c.icon = PictureFile("assets/ads/icon.png", 128, 128);
    screen.Show(c);
    const auto placed = Drawn();
    ASSERT_EQ(placed.size(), 1u);
    // Stops the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(canvas.calls.empty());
    EXPECT_EQ(canvas.calls.front().what, "overlay") << "the ads are drawn in canvas pixels";
    // The strip is filled over the whole area Layout gave, at the canvas's bottom.
    const auto strip = std::find_if(canvas.calls.begin(), canvas.calls.end(),
                                    [](const auto& call) { return call.what == "fill"; });
    ASSERT_NE(strip, canvas.calls.end());
    EXPECT_EQ(strip->where, placed[0].area);
    EXPECT_FLOAT_EQ(strip->where.y + strip->where.height, kHeight);
    EXPECT_FLOAT_EQ(strip->where.height, AdScreen::kBannerHeight * kScale);
    for (const std::string text : {AdScreen::kMark, "Fresh bread daily", "Corner Bakery", "Open"})
        EXPECT_TRUE(canvas.HasLabel(text)) << text;
    // The square icon keeps its shape inside its box.
    const auto icon = std::find_if(canvas.calls.begin(), canvas.calls.end(),
                                   [](const auto& call) { return call.what == "draw"; });
    ASSERT_NE(icon, canvas.calls.end());
    EXPECT_EQ(icon->text, "assets/ads/icon.png");
    EXPECT_NEAR(icon->where.width, icon->where.height, 0.01f);
    EXPECT_LE(icon->where.width, placed[0].icon.width + 0.01f);
    // Drawn again, the picture is not named to the page a second time.
    Drawn();
    // Two frames and still one url: the overlay keeps the id it was given for each source.
    EXPECT_EQ(canvas.urls.size(), 1u);
}

// Shown at 100 with closing allowed after 5 seconds, the ad is drawn at 102, when the close label
// must be missing, and at 106, when it must be there. The status text is expected in both frames.
TEST_F(CanvasAdOverlayTest, AVideoShowsItsCountdownAndItsCloseButtonOnlyOnceItMayClose) {
    AdScreen::Creative c;
    c.kind = AdScreen::Kind::Video;
    c.rewarded = true;
    c.videoSeconds = 5;
    c.closeAfter = 5;
    c.image = PictureFile("assets/ads/image_garden.png", 600, 400);
    screen.Show(c);
    now += 2;
    auto placed = Drawn();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FALSE(placed[0].statusText.empty());
    EXPECT_TRUE(canvas.HasLabel(placed[0].statusText));
    EXPECT_TRUE(canvas.HasLabel(AdScreen::kMark));
    EXPECT_FALSE(canvas.HasLabel("\u00D7"));
    now += 4;
    placed = Drawn();
    EXPECT_TRUE(placed[0].closeShown);
    EXPECT_TRUE(canvas.HasLabel("\u00D7"));
    EXPECT_TRUE(canvas.HasLabel(placed[0].statusText)) << placed[0].statusText;
}

// The sprite exists but its source is empty, so the overlay returns before asking the page for a
// picture. The mark's label proves that the ad itself was drawn, and that the empty url list does
// not come from an empty frame.
TEST_F(CanvasAdOverlayTest, APictureWithoutAFileIsLeftOut) {
    AdScreen::Creative c;
    c.kind = AdScreen::Kind::Interstitial;
    c.image = std::make_shared<engine::Sprite>();
    screen.Show(c);
    Drawn();
    EXPECT_TRUE(canvas.urls.empty());
    EXPECT_TRUE(canvas.HasLabel(AdScreen::kMark));
}

}  // namespace
}  // namespace lumora::web
