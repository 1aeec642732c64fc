/*
 * Checks UI layout, draw order, hit testing and button clicks by building small scenes in a real
 * Engine and comparing the rectangles, names and click counts that come back. Helpers turn a plain
 * Layout value into an object with a RectTransform, and two fixtures hold a ready scene that their
 * tests alter. Pointer input is queued first and takes effect when a frame runs, so a test runs a
 * frame before it reads PointerOverUI or the click count. Draw lists and hit tests are asked for
 * directly and follow scene changes without a frame in between. Layout values have y pointing up,
 * while screen rectangles and pointer positions have y pointing down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/raw_image.h"
#include "engine/rect_transform.h"
#include "engine/screen_covers.h"
#include "engine/text.h"
#include "engine/ui_system.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The RectTransform settings of one element, kept as a plain aggregate so that test tables can
// spell them as nested braces. The order of the fields matters to those tables: anchorMin,
// anchorMax, pivot, position, size.
struct Layout {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position;
    // Added to the span between the anchors, so it is the whole size when the anchors meet. With
    // anchors 0.25 to 0.75 on a 1080 wide parent, a width of 20 gives 540 + 20 = 560, and a
    // negative value leaves margins.
    Vector2 size{100, 100};
};

// The anchors span the whole parent and the size adds nothing, so the element matches its parent's
// rectangle whatever that is, not just the screen's.
constexpr Layout kFullScreen{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

// Pinned to the centre of the parent, `position` away from it.
constexpr Layout Centred(Vector2 size, Vector2 position = {}) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
}

EngineConfig Screen(int width, int height) {
    EngineConfig config;
    config.screenWidth = width;
    config.screenHeight = height;
    return config;
}

// Creates the object under `parent` and copies the layout into a new RectTransform. The element
// draws nothing by itself; a caller that needs something to draw or hit adds a graphic to the
// returned object.
SceneObject& Element(Engine& e, const std::string& name, SceneObject& parent, const Layout& l) {
    SceneObject& object = e.CreateObject(name, &parent);
    auto& rt = object.AddComponent<RectTransform>();
    rt.SetAnchors(l.anchorMin, l.anchorMax);
    rt.SetPivot(l.pivot);
    rt.SetAnchoredPosition(l.position);
    rt.SetSizeDelta(l.size);
    return object;
}

SceneObject& ImageElement(Engine& e, const std::string& name, SceneObject& parent,
                          const Layout& l) {
    SceneObject& object = Element(e, name, parent, l);
    object.AddComponent<Image>();
    return object;
}

// Compares with an absolute tolerance, since scaling and anchor arithmetic in floats need not land
// on the exact value. Each side is checked on its own, so a failure tells which one is off.
void ExpectRectNear(const Rect& actual, const Rect& expected) {
    constexpr float kTolerance = 1e-3f;
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.width, expected.width, kTolerance);
    EXPECT_NEAR(actual.height, expected.height, kTolerance);
}

// Turns a missing hit into a printable name, so a test can compare HitTest results as strings and
// a miss shows up as a mismatch rather than a null dereference.
std::string NameOf(const Graphic* g) {
    return g != nullptr ? g->Object().Name() : "<none>";
}

// --- RectTransform ---

TEST(RectTransformTest, CanvasScaleFactorBlendsWidthAndHeightLogarithmically) {
    // The scale is expected to be (width / 1080)^(1 - match) * (height / 1920)^match. For
    // 2160x1920 at match 0.5 the ratios are 2 and 1, which gives sqrt(2 * 1) = 1.4142.
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    const Case cases[] = {
        {540, 960, 0.0f, 0.5f},         {540, 960, 1.0f, 0.5f},
        {1080, 2340, 0.0f, 1.0f},       {1080, 2340, 1.0f, 2340.0f / 1920.0f},
        {1080, 2340, 0.5f, 1.1039701f},  // sqrt(2340 / 1920)
        {2160, 1920, 0.5f, 1.4142135f},  // geometric mean of 2 and 1, not 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        Engine e(Screen(c.width, c.height));
        auto& canvas = e.CreateObject("canvas").AddComponent<Canvas>(Vector2{1080, 1920}, c.match);
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5f);
        // The canvas covers the screen whatever the scale.
        ExpectRectNear(canvas.ToScreen(canvas.Placement().CanvasRect()),
                       {0, 0, float(c.width), float(c.height)});
    }
}

TEST(RectTransformTest, LaysOutPinnedAndStretchedAnchorsOnTwoScreens) {
    // Anchors and pivot coincide at the parent's centre, so the local rectangle runs from minus
    // half the size: (-100, -50) for 200x100.
    const Layout centre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}};
    // Pivot and anchor are both the top right corner, so negative offsets move inwards: the left
    // edge is 1080 - 20 - 100 = 960 and the bottom edge 1920 - 30 - 50 = 1840.
    const Layout topRight{{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {100, 50}};
    // Negative sizes on stretched anchors are split evenly by the centred pivot: 40 off the width
    // leaves 20 on the left and right, 100 off the height leaves 50 above and below.
    const Layout margins{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}};
    // Stretches across the width but is pinned in height, so on the taller screen it stays 200
    // units high and 80 above the bottom edge.
    const Layout bottomBar{{0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 200}};
    // Mixes a stretched axis with a pinned one and an off-centre pivot. The left edge is 0.25 *
    // 1080 + 10 = 280; the pivot is on the top edge at 960 - 10 = 950, so the bottom is 950 - 300
    // = 650.
    const Layout band{{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 1}, {10, -10}, {20, 300}};
    struct Case {
        const char* what;
        Layout layout;
        bool tall;  // 1080x2340 matched by width (1080x2340 units); else 540x960 (1080x1920)
        // The same element in three spaces: `local` is measured from its own pivot, `canvas` from
        // the canvas's bottom left corner in units, `screen` from the top left in pixels. The
        // centred bar on 540x960 shows the flip: (1920 - 80 - 200) * 0.5 = 820.
        Rect local, canvas, screen;
    };
    const Case cases[] = {
        {"centre", centre, false, {-100, -50, 200, 100}, {440, 910, 200, 100}, {220, 455, 100, 50}},
        {"centre",
         centre,
         true,
         {-100, -50, 200, 100},
         {440, 1120, 200, 100},
         {440, 1120, 200, 100}},
        {"top right",
         topRight,
         false,
         {-100, -50, 100, 50},
         {960, 1840, 100, 50},
         {480, 15, 50, 25}},
        {"top right",
         topRight,
         true,
         {-100, -50, 100, 50},
         {960, 2260, 100, 50},
         {960, 30, 100, 50}},
        {"margins",
         margins,
         false,
         {-520, -910, 1040, 1820},
         {20, 50, 1040, 1820},
         {10, 25, 520, 910}},
        {"margins",
         margins,
         true,
         {-520, -1120, 1040, 2240},
         {20, 50, 1040, 2240},
         {20, 50, 1040, 2240}},
        {"bottom bar",
         bottomBar,
         false,
         {-540, 0, 1080, 200},
         {0, 80, 1080, 200},
         {0, 820, 540, 100}},
        {"bottom bar",
         bottomBar,
         true,
         {-540, 0, 1080, 200},
         {0, 80, 1080, 200},
         {0, 2060, 1080, 200}},
        {"band", band, false, {0, -300, 560, 300}, {280, 650, 560, 300}, {140, 485, 280, 150}},
        {"band", band, true, {0, -300, 560, 300}, {280, 860, 560, 300}, {280, 1180, 560, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << (c.tall ? " on 1080x2340" : " on 540x960"));
        Engine e(c.tall ? Screen(1080, 2340) : Screen(540, 960));
        SceneObject& root = e.CreateObject("canvas");
        // On 540x960 both ratios are 0.5, so the match value makes no difference there. On
        // 1080x2340 matching by width keeps the scale at 1 and lets the canvas grow to 2340 units
        // in height.
        root.AddComponent<Canvas>(Vector2{1080, 1920}, c.tall ? 0.0f : 0.5f);
        auto& rt = *Element(e, "element", root, c.layout).GetComponent<RectTransform>();
        ExpectRectNear(rt.Rect(), c.local);
        ExpectRectNear(rt.CanvasRect(), c.canvas);
        ExpectRectNear(rt.ScreenRect(), c.screen);
    }
}

TEST(RectTransformTest, ChildrenLayOutInTheirParentAndFollowItsScale) {
    Engine e(Screen(540, 960));
    SceneObject& root = e.CreateObject("canvas");
    auto& canvas = root.AddComponent<Canvas>(Vector2{1080, 1920});
    SceneObject& panel = Element(e, "panel", root, Centred({400, 400}));
    // Scaling works around the centred pivot, so the 400x400 panel shrinks to 200x200 and stays in
    // the middle: 540 - 100 = 440 and 960 - 100 = 860.
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    SceneObject& fill = Element(e, "fill", panel, kFullScreen);
    // A plain object in between passes the panel's rectangle through.
    SceneObject& group = e.CreateObject("group", &panel);
    SceneObject& corner = Element(e, "corner", group, {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100}});
    // Its ancestors hold no Canvas, which is the case where GetCanvas has to answer null.
    SceneObject& outside = Element(e, "outside", e.CreateObject("world"), Centred({100, 100}));

    ExpectRectNear(panel.GetComponent<RectTransform>()->CanvasRect(), {440, 860, 200, 200});
    ExpectRectNear(fill.GetComponent<RectTransform>()->CanvasRect(), {440, 860, 200, 200});
    const auto& cornerRt = *corner.GetComponent<RectTransform>();
    // The element's own rectangle stays unscaled at 100x100. The panel's scale shows in the canvas
    // rectangle, where the size is 50 and the bottom edge is 1060 - 50 = 1010.
    ExpectRectNear(cornerRt.Rect(), {0, -100, 100, 100});
    ExpectRectNear(cornerRt.CanvasRect(), {440, 1010, 50, 50});
    ExpectRectNear(cornerRt.ScreenRect(), {220, 430, 25, 25});
    EXPECT_EQ(cornerRt.GetCanvas(), &canvas);
    EXPECT_EQ(outside.GetComponent<RectTransform>()->GetCanvas(), nullptr);
}

// --- UiSystem ---

// Two canvases: "low" (sort order 0) holds a full-screen back, a card with a corner badge and a
// cover over the card's left edge, plus a nested canvas (order 10) with a dialog; "high" (order
// 5), created first, holds a toast at the top. The screen is the reference size, so canvas units
// are pixels with y flipped.
class UiSceneTest : public testing::Test {
  protected:
    UiSceneTest() : e(Screen(1080, 1920)) {
        SceneObject& high = e.CreateObject("high");
        // A higher sort order with an earlier creation, so a result that followed creation order
        // would differ from one that follows sort order.
        high.AddComponent<Canvas>().SetSortOrder(5);
        SceneObject& low = e.CreateObject("low");
        low.AddComponent<Canvas>();
        ImageElement(e, "back", low, kFullScreen);
        SceneObject& card = ImageElement(e, "card", low, Centred({400, 400}));
        ImageElement(e, "badge", card, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}});
        // Centred 150 units to the left, so it spans x 340 to 440 and lies over the left quarter
        // of the card, which spans 340 to 740.
        ImageElement(e, "cover", low, Centred({100, 400}, {-150, 0}));
        SceneObject& popup = e.CreateObject("popup", &low);
        // Nested in "low" but given the highest order, so its dialog has to come after the toast
        // of a separate canvas instead of directly after its siblings.
        popup.AddComponent<Canvas>().SetSortOrder(10);
        ImageElement(e, "dialog", popup, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 50}, {200, 100}});
        ImageElement(e, "toast", high, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -100}, {600, 100}});
    }

    Engine e;
};

TEST_F(UiSceneTest, DrawsCanvasesBySortOrderThenDepthFirst) {
    std::vector<std::string> order;
    for (const UiDrawItem& item : e.Ui().CollectDrawList()) order.push_back(NameOf(item.graphic));
    const std::vector<std::string> expected = {"back", "card", "badge", "cover", "toast", "dialog"};
    EXPECT_EQ(order, expected);
    // Index 2 is the badge. The card's top right corner is at (740, 760) on screen and the badge
    // is 100x100 inside that corner, hence x 640.
    ExpectRectNear(e.Ui().CollectDrawList()[2].screenRect, {640, 760, 100, 100});
}

TEST_F(UiSceneTest, TheHiddenListHoldsWhatSwitchedOffObjectsWouldDraw) {
    // Copies the names out, so the comparison rests on the list's contents at the moment of the
    // call.
    auto names = [](const std::vector<UiDrawItem>& list) {
        std::vector<std::string> out;
        for (const UiDrawItem& item : list) out.push_back(NameOf(item.graphic));
        return out;
    };
    EXPECT_TRUE(e.Ui().CollectHiddenDrawList().empty());

    // A switched-off card takes its badge with it; both are listed where they would be drawn.
    e.FindObject("card")->SetActive(false);
    const std::vector<UiDrawItem>& hidden = e.Ui().CollectHiddenDrawList();
    EXPECT_EQ(names(hidden), (std::vector<std::string>{"card", "badge"}));
    ExpectRectNear(hidden[1].screenRect, {640, 760, 100, 100});
    // The frame's list is built without them.
    const std::vector<UiDrawItem>& drawn = e.Ui().CollectDrawList();
    EXPECT_EQ(names(drawn), (std::vector<std::string>{"back", "cover", "toast", "dialog"}));
    // Collecting the hidden ones leaves the frame's list as it was built.
    e.FindObject("cover")->SetActive(false);
    // The card is still off from before, so the cover joins it and its badge, in the order in
    // which they would be drawn.
    EXPECT_EQ(names(e.Ui().CollectHiddenDrawList()),
              (std::vector<std::string>{"card", "badge", "cover"}));
    // `drawn` was collected while the cover was still on, so it has to keep it even though the
    // object is now off.
    EXPECT_EQ(names(drawn), (std::vector<std::string>{"back", "cover", "toast", "dialog"}));
}

TEST_F(UiSceneTest, HitTestPicksTheTopmostGraphic) {
    struct Case {
        Vector2 point;
        const char* expected;
    };
    const Case cases[] = {
        {{50, 50}, "back"},      {{540, 960}, "card"},
        {{690, 810}, "badge"},    // a child is drawn over its parent
        {{390, 960}, "cover"},    // a later sibling is drawn over an earlier one
        {{540, 150}, "toast"},    // the higher sort order wins, though created first
        {{540, 1800}, "dialog"},  // a nested canvas draws in its own place in the order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(NameOf(e.Ui().HitTest(c.point)), c.expected);
    }
}

// Follows one pointer through resting, pressing, holding and releasing. The answer is still true
// in the frame that handles the release and turns false in the one after, so a tap that ends
// within a frame is seen as a UI tap.
TEST_F(UiSceneTest, OnlyATouchingPointerOverAGraphicCountsAsOverUi) {
    Input& input = e.GetInput();
    input.QueuePointerMove({540, 960});
    e.Frame(kFrame);
    EXPECT_FALSE(input.PointerOverUI());  // a resting mouse does not freeze the game
    input.QueuePointerDown({540, 960});
    e.Frame(kFrame);
    EXPECT_TRUE(input.PointerOverUI());
    e.Frame(kFrame);
    EXPECT_TRUE(input.PointerOverUI());  // still held
    input.QueuePointerUp({540, 960});
    e.Frame(kFrame);
    EXPECT_TRUE(input.PointerOverUI());
    e.Frame(kFrame);
    EXPECT_FALSE(input.PointerOverUI());

    input.QueuePointerDown({540, 960});
    // The press is queued before the canvas goes off, but the frame handles it afterwards, so the
    // scene as it is during the frame decides. The toast's canvas stays on but does not reach this
    // point.
    e.FindObject("low")->SetActive(false);
    e.Frame(kFrame);
    EXPECT_FALSE(input.PointerOverUI());
}

// Puts a front image on a higher canvas over a full-screen back image and changes one thing per
// case. A front that takes no hit must let the pointer through to "back", so the cases also show
// that it does not swallow the hit.
TEST(UiSystemTest, HiddenOrSwitchedOffElementsTakeNoHits) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& holder, SceneObject& front)> setup;
        bool frontHit;
    };
    const Case cases[] = {
        {"untouched", [](SceneObject&, SceneObject&) {}, true},
        {"group alpha 0",
         [](SceneObject& h, SceneObject&) { h.AddComponent<CanvasGroup>().SetAlpha(0); }, false},
        {"group blocks nothing",
         [](SceneObject& h, SceneObject&) {
             h.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
         },
         false},
        {"nested groups fade to 0.25",
         [](SceneObject& h, SceneObject& f) {
             h.AddComponent<CanvasGroup>().SetAlpha(0.5f);
             f.AddComponent<CanvasGroup>().SetAlpha(0.5f);
         },
         true},
        {"disabled group",
         [](SceneObject& h, SceneObject&) {
             auto& group = h.AddComponent<CanvasGroup>();
             group.SetAlpha(0);
             group.SetEnabled(false);
         },
         true},
        {"parent switched off", [](SceneObject& h, SceneObject&) { h.SetActive(false); }, false},
        {"switched off", [](SceneObject&, SceneObject& f) { f.SetActive(false); }, false},
        {"image disabled",
         [](SceneObject&, SceneObject& f) { f.GetComponent<Image>()->SetEnabled(false); }, false},
        {"not a raycast target",
         [](SceneObject&, SceneObject& f) { f.GetComponent<Image>()->SetRaycastTarget(false); },
         false},
        {"scaled to nothing",
         [](SceneObject&, SceneObject& f) {
             f.GetTransform().SetLocalScale({0, 0, 1});
         },
         false},
        {"canvas disabled",
         [](SceneObject& h, SceneObject&) { h.GetComponent<Canvas>()->SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine per case keeps a switched-off object or an added group from leaking into
        // the next one.
        Engine e(Screen(1080, 1920));
        SceneObject& low = e.CreateObject("low");
        low.AddComponent<Canvas>();
        ImageElement(e, "back", low, kFullScreen);
        SceneObject& holder = e.CreateObject("holder");
        holder.AddComponent<Canvas>().SetSortOrder(1);
        SceneObject& front = ImageElement(e, "front", holder, Centred({200, 200}));
        c.setup(holder, front);
        EXPECT_EQ(NameOf(e.Ui().HitTest({540, 960})), c.frontHit ? "front" : "back");
    }
}

// Alpha is the product of the groups from the canvas down, 0.5 * 0.4 = 0.2, while one group that
// refuses interaction or raycasts is enough to refuse it for the element.
TEST(UiSystemTest, GroupsMultiplyAlphaAndAllMustAllowInteraction) {
    Engine e;
    SceneObject& root = e.CreateObject("canvas");
    root.AddComponent<Canvas>();
    auto& outer = root.AddComponent<CanvasGroup>();
    outer.SetAlpha(0.5f);
    SceneObject& panel = ImageElement(e, "panel", root, {});
    auto& inner = panel.AddComponent<CanvasGroup>();
    inner.SetAlpha(0.4f);
    outer.SetInteractable(false);

    const auto& list = e.Ui().CollectDrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(list[0].groups.alpha, 0.2f, 1e-6f);
    EXPECT_FALSE(list[0].groups.interactable);
    // Not being interactable does not stop an element from catching the pointer; that depends on
    // the raycast setting, which the second half changes on its own.
    EXPECT_TRUE(list[0].raycast);

    outer.SetInteractable(true);
    inner.SetBlocksRaycasts(false);
    EXPECT_TRUE(e.Ui().CollectDrawList()[0].groups.interactable);
    EXPECT_FALSE(e.Ui().CollectDrawList()[0].raycast);
}

TEST(UiSystemTest, TextAndRawImageCatchThePointerOnlyAsRaycastTargets) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> add;
        bool over;
    };
    // A label lets the pointer through unless told otherwise, whereas a raw image catches it by
    // default. The full-screen element is the sole graphic, so `over` depends on it alone.
    const Case cases[] = {
        {"label", [](SceneObject& o) { o.AddComponent<Text>("Level 3"); }, false},
        {"label set to catch",
         [](SceneObject& o) { o.AddComponent<Text>("Level 3").SetRaycastTarget(true); }, true},
        {"raw image", [](SceneObject& o) { o.AddComponent<RawImage>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        SceneObject& root = e.CreateObject("canvas");
        root.AddComponent<Canvas>();
        c.add(Element(e, "element", root, kFullScreen));
        e.GetInput().QueuePointerDown({300, 300});
        e.Frame(kFrame);
        EXPECT_EQ(e.GetInput().PointerOverUI(), c.over);
    }
}

// --- Button ---

// One canvas at the reference size with a "play" button in the middle: screen (390, 885) to
// (690, 1035).
class ButtonTest : public testing::Test {
  public:
    static constexpr Vector2 kOn{540, 960};
    static constexpr Vector2 kOff{100, 100};

    ButtonTest() : e(Screen(1080, 1920)) {
        root = &e.CreateObject("canvas");
        root->AddComponent<Canvas>();
        play = &ImageElement(e, "play", *root, Centred({300, 150}));
        button = &play->AddComponent<Button>();
        // Counts clicks through a listener registered before those of a test, so it also runs
        // first when a test adds its own.
        button->AddListener([this] { ++clicks; });
    }

    // Runs a frame with the pointer down and leaves it held, so a test can change the scene before
    // it calls Release.
    void Press(Vector2 p) {
        e.GetInput().QueuePointerDown(p);
        e.Frame(kFrame);
    }
    void Release(Vector2 p) {
        e.GetInput().QueuePointerUp(p);
        e.Frame(kFrame);
    }
    // Queues press and release for the same frame, so a tap shorter than a frame still has to
    // produce a click and count as over the UI.
    void Tap(Vector2 p) {
        e.GetInput().QueuePointerDown(p);
        e.GetInput().QueuePointerUp(p);
        e.Frame(kFrame);
    }

    Engine e;
    // Table entries reach these members through a ButtonTest reference, which protected access
    // from a test's derived class would not allow.
    SceneObject* root = nullptr;
    SceneObject* play = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, TapCallsEveryListenerOnceInOrder) {
    std::vector<int> calls;
    button->AddListener([&] { calls.push_back(1); });
    button->AddListener([&] { calls.push_back(2); });
    Tap(kOn);
    EXPECT_TRUE(e.GetInput().PointerOverUI());
    // A further frame without input shows that the click is not delivered a second time.
    e.Frame(kFrame);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(ButtonTest, ClicksOnlyWhenPressAndReleaseAreBothOnTheButton) {
    struct Case {
        const char* what;
        std::vector<Vector2> path;  // press at the first point, move through, release at the last
        int clicks;
    };
    const Case cases[] = {
        {"press and release on it", {kOn, kOn}, 1},
        {"release elsewhere", {kOn, kOff}, 0},
        {"press elsewhere", {kOff, kOn}, 0},
        {"slide off and back", {kOn, kOff, kOn}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        Press(c.path.front());
        // Covers just the points between the first and the last. Writing `i + 1 < size` avoids an
        // unsigned subtraction and makes two-point paths skip the loop.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            e.GetInput().QueuePointerMove(c.path[i]);
            e.Frame(kFrame);
        }
        Release(c.path.back());
        EXPECT_EQ(clicks, c.clicks);
        // The press has to be forgotten on release even when it gave no click, or the next case
        // would start with a button still held.
        EXPECT_EQ(e.Ui().PressedButton(), nullptr);
    }
}

TEST_F(ButtonTest, NonInteractableButtonIsStillOverUiButDoesNotClick) {
    struct Case {
        const char* what;
        std::function<void(ButtonTest&)> disable;
    };
    const Case cases[] = {
        {"button", [](ButtonTest& t) { t.button->SetInteractable(false); }},
        {"group above",
         [](ButtonTest& t) { t.root->AddComponent<CanvasGroup>().SetInteractable(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.disable(*this);
        Tap(kOn);
        EXPECT_TRUE(e.GetInput().PointerOverUI());
        // Calling Click directly must respect the same rule as the pointer: it returns false and
        // runs no listener.
        EXPECT_FALSE(button->Click());
        EXPECT_EQ(clicks, 0);
        // Undoes both ways of disabling, whichever the case used, because the cases share one
        // fixture. In the first case there is no group, so the lookup gives null and nothing is
        // destroyed.
        button->SetInteractable(true);
        if (auto* group = root->GetComponent<CanvasGroup>()) e.Destroy(*group);
        e.Frame(kFrame);
    }
}

// Interactability is looked at again on release, so having been allowed at the press is not enough
// for a click.
TEST_F(ButtonTest, BecomingNonInteractableWhileHeldCancelsTheClick) {
    Press(kOn);
    EXPECT_EQ(e.Ui().PressedButton(), button);
    button->SetInteractable(false);
    Release(kOn);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, HitOnAChildGraphicPressesTheButtonAbove) {
    // The label has no graphic of the button's own: the hit bubbles up to it.
    play->GetComponent<Image>()->SetRaycastTarget(false);
    Element(e, "label", *play, kFullScreen).AddComponent<Text>("Play").SetRaycastTarget(true);
    Tap(kOn);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AnElementDrawnOverTheButtonTakesTheTap) {
    // Added after the button under the same parent, so it is drawn later and hit first. Neither it
    // nor its parent has a Button, so the hit bubbles up to nothing.
    ImageElement(e, "blocker", *root, kFullScreen);
    Tap(kOn);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(e.GetInput().PointerOverUI());
}

TEST_F(ButtonTest, ListenersMayChangeTheListenersWhileTheyRun) {
    std::vector<std::string> calls;
    // Declared ahead of the listener and captured by reference, because the id is known only after
    // AddListener returns, while the listener needs it when it runs.
    Button::ListenerId self = 0;
    // The captured string would be freed under the running listener if removal freed it.
    self = button->AddListener([&, tag = std::string("once, with a long enough tag")] {
        calls.push_back(tag);
        button->RemoveListener(self);
    });
    button->AddListener([&] {
        calls.push_back("reset");
        button->RemoveAllListeners();
        // Added during a click, so it must wait for the next one: the first OnClick gives the tag
        // and "reset", the second gives "added".
        button->AddListener([&] { calls.push_back("added"); });
    });
    button->AddListener([&] { calls.push_back("removed before its turn"); });

    button->OnClick();
    EXPECT_EQ(calls, (std::vector<std::string>{"once, with a long enough tag", "reset"}));
    EXPECT_EQ(button->ListenerCount(), 1u);
    calls.clear();
    button->OnClick();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
    EXPECT_EQ(clicks, 1);  // the fixture's listener ran first, then went with RemoveAllListeners
}

// The fixture's listener and the last one both count, giving 2, although the one between them
// switches the object off. After that neither Click nor a tap gets through.
TEST_F(ButtonTest, ListenerSwitchingTheObjectOffLetsTheRestRun) {
    button->AddListener([&] { play->SetActive(false); });
    button->AddListener([&] { ++clicks; });
    Tap(kOn);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(button->Click());
    Tap(kOn);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(e.GetInput().PointerOverUI());
}

// A full-screen ad over the scene takes every press, and one begun before it came is let go
// without a click; a menu of the scene over play gets the pointer like any other element.
TEST_F(ButtonTest, ACoverFromOutsideTakesThePointerAndAMenuOfTheSceneDoesNot) {
    struct Case {
        ScreenCovers::Kind kind;
        int clicksUnderCover;
        bool reachableUnderCover;
    };
    const Case cases[] = {
        {ScreenCovers::Kind::Outside, 0, false},
        {ScreenCovers::Kind::InScene, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind == ScreenCovers::Kind::Outside ? "outside" : "in scene");
        clicks = 0;
        bool up = false;
        // The condition is asked through the callback, so flipping `up` raises or lowers the cover
        // without registering again. `up` is declared first and so outlives `cover`.
        Registration cover = e.Covers().Add(c.kind, [&up] { return up; });
        Press(kOn);
        up = true;
        // Ends a press that began before the cover came up. Under an outside cover it gives no
        // click; under one in the scene it gives one, and the tap that follows makes two.
        Release(kOn);
        Tap(kOn);
        e.Frame(kFrame);
        EXPECT_EQ(clicks, c.clicksUnderCover);
        EXPECT_EQ(e.Ui().CollectButtons().at(0).reachable, c.reachableUnderCover);
        up = false;
        clicks = 0;
        Tap(kOn);
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(e.Ui().CollectButtons().at(0).reachable);
    }
}

// A button is listed when it is active, interactable and has a graphic to tap. Being covered does
// not remove it from the list but clears `reachable`.
TEST_F(ButtonTest, ListsTheButtonsThatCanBeTapped) {
    // The explicit return type keeps the result a reference; a deduced one would be a Button by
    // value, and the address compared below would not be the component's.
    auto addButton = [&](const std::string& name, const Layout& l) -> Button& {
        return ImageElement(e, name, *root, l).AddComponent<Button>();
    };
    addButton("locked", Centred({100, 100}, {0, 400})).SetInteractable(false);
    e.CreateObject("hidden", root).AddComponent<Button>();  // no graphic of its own
    addButton("gone", Centred({100, 100}, {0, -400})).Object().SetActive(false);
    Button& covered = addButton("covered", Centred({100, 100}, {300, 600}));
    // A later sibling at the same centre and three times as wide and high, so it hides "covered"
    // completely. Its lower edge lies 450 units above the screen's centre, well clear of "play".
    ImageElement(e, "sheet", *root, Centred({300, 300}, {300, 600}));

    const std::vector<UiButtonInfo> buttons = e.Ui().CollectButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].name, "play");
    EXPECT_EQ(buttons[0].button, button);
    ExpectRectNear(buttons[0].screenRect, {390, 885, 300, 150});
    EXPECT_TRUE(buttons[0].reachable);
    EXPECT_EQ(buttons[1].button, &covered);
    EXPECT_FALSE(buttons[1].reachable);
}

}  // namespace
}  // namespace engine
