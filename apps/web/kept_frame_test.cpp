/*
 * Checks that KeptFrame passes a frame on exactly when it should, by comparing text logs.
 * LoggingPage turns each call it receives into one line; Frame makes a fixed series of calls on
 * whatever CanvasCalls it is given. Direct plays a Frame straight onto a LoggingPage, and its log
 * is the expected result for the same Frame sent through KeptFrame and Finish.
 */
#include "kept_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace lumora::web {
namespace {

// The page's side, written down call by call with every argument.
class LoggingPage : public CanvasCalls {
  public:
    void Begin(const ViewRect& v, int cw, int ch) override {
        Log("begin", v.x, v.y, v.width, v.height, cw, ch);
    }
    // The fixed 7 here and 40 in Measure let a test see that the page's own answer comes back
    // through KeptFrame.
    int Picture(const std::string& url) override {
        Log("picture", url);
        return 7;
    }
    void Draw(int id, const engine::Rect& s, const engine::Rect& d, engine::Color c, float angle,
              int flags) override {
        Log("draw", id, R(s), R(d), C(c), angle, flags);
    }
    void Fill(const engine::Rect& d, engine::Color c) override { Log("fill", R(d), C(c)); }
    // Writes out every vertex and index, so a mesh replayed from the wrong slot or with stale
    // contents changes the line.
    void Mesh(int id, const engine::Mesh& mesh, bool add) override {
        std::ostringstream points;
        for (const engine::Vertex& v : mesh.vertices)
            points << v.position.x << ',' << v.position.y << ',' << v.uv.x << ',' << v.uv.y << ','
                   << C(v.color) << ';';
        for (int i : mesh.indices) points << i << ' ';
        Log("mesh", id, points.str(), add);
    }
    int Measure(const std::string& text, int pixels) override {
        Log("measure", text, pixels);
        return 40;
    }
    void TextBlock(int id, const std::string& json) override { Log("block", id, json); }
    void DrawText(int id, const engine::Rect& d, float alpha, const engine::Rect* shadow,
                  float shadowAlpha) override {
        // A missing shadow logs as "none", which keeps it distinct from a shadow with an all-zero
        // rectangle.
        Log("text", id, R(d), alpha, shadow ? R(*shadow) : "none", shadowAlpha);
    }
    void FreeText(int id) override { Log("free", id); }
    void Overlay() override { Log("overlay"); }
    void Label(const std::string& text, const engine::Rect& d, engine::Color c,
               bool centre) override {
        Log("label", text, R(d), C(c), centre);
    }

    std::vector<std::string> log;

  private:
    static std::string R(const engine::Rect& r) {
        std::ostringstream s;
        s << r.x << ',' << r.y << ',' << r.width << ',' << r.height;
        return s.str();
    }
    static std::string C(const engine::Color& c) {
        std::ostringstream s;
        s << c.r << ',' << c.g << ',' << c.b << ',' << c.a;
        return s.str();
    }
    // Joins the arguments with single spaces after the call's name: Measure("Play", 30) becomes
    // "measure Play 30". Floats print with the stream's default six significant digits, so values
    // under test must differ within those.
    template <class... Args>
    void Log(const char* what, const Args&... args) {
        std::ostringstream s;
        s << what;
        ((s << ' ' << args), ...);
        log.push_back(s.str());
    }
};

// One frame of every kind of call; each case changes one thing in it.
struct Frame {
    ViewRect view{0, 10, 540, 960};
    engine::Color tint{1, 1, 1, 1};
    float angle = 0;
    int flags = 0;
    float uv = 0.5f;
    float shadowAlpha = 0.5f;
    bool shadow = true;
    std::string label = "Close";

    // Makes only drawing calls, no queries, so through KeptFrame nothing reaches the page until
    // Finish. The mesh and the shadow rectangle are locals that are gone when this returns; a
    // recorder that kept pointers to them would replay dead data.
    void DrawOn(CanvasCalls& c) const {
        c.Begin(view, 540, 980);
        c.Fill({0, 0, 540, 960}, {0, 0, 0, 1});
        c.Draw(3, {0, 0, 1, 1}, {10, 20, 64, 64}, tint, angle, flags);
        engine::Mesh mesh;
        mesh.vertices = {{{0, 0}, {1, 1, 1, 1}, {0, 0}},
                         {{9, 0}, {1, 1, 1, 1}, {uv, 0}},
                         {{0, 9}, {1, 1, 1, 1}, {0, 1}}};
        mesh.indices = {0, 1, 2};
        c.Mesh(4, mesh, true);
        const engine::Rect under{2, 3, 50, 20};
        c.DrawText(5, {1, 2, 50, 20}, 1, shadow ? &under : nullptr, shadowAlpha);
        c.Overlay();
        c.Label(label, {0, 0, 100, 30}, {1, 0, 0, 1}, true);
    }
};

std::vector<std::string> Direct(const Frame& frame) {
    LoggingPage page;
    frame.DrawOn(page);
    return page.log;
}

TEST(KeptFrameTest, DrawsAFrameOnlyWhenACallDiffersAndThenDrawsItAsMade) {
    struct Case {
        const char* name;
        std::function<void(Frame&)> change;
    };
    // Each change touches a single field, so a case fails if that argument is left out of the
    // hash. For example, the first moves view.y from 10 to 0 and leaves the other calls identical.
    const Case cases[] = {
        {"the view moves", [](Frame& f) { f.view.y = 0; }},
        {"a tint's alpha", [](Frame& f) { f.tint.a = 0.99f; }},
        {"an angle", [](Frame& f) { f.angle = 0.1f; }},
        {"a flip", [](Frame& f) { f.flags = 1; }},
        {"a mesh's texture point", [](Frame& f) { f.uv = 0.25f; }},
        {"a shadow goes", [](Frame& f) { f.shadow = false; }},
        {"a shadow's alpha", [](Frame& f) { f.shadowAlpha = 0.25f; }},
        {"a label's text", [](Frame& f) { f.label = "Closed"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page and KeptFrame for each case: nothing has been shown yet, so the first
        // Finish must draw.
        LoggingPage page;
        KeptFrame kept(page);
        Frame frame;
        frame.DrawOn(kept);
        EXPECT_TRUE(kept.Finish());
        EXPECT_EQ(page.log, Direct(frame));

        // Clearing the log leaves only what the second Finish sends, which must be nothing.
        page.log.clear();
        frame.DrawOn(kept);
        EXPECT_FALSE(kept.Finish()) << "the same frame again";
        EXPECT_TRUE(page.log.empty());

        // The change comes after a skipped frame, so this also shows that skipping keeps the
        // remembered hash usable. The whole frame is expected again, not just the call that
        // differs.
        c.change(frame);
        frame.DrawOn(kept);
        EXPECT_TRUE(kept.Finish());
        EXPECT_EQ(page.log, Direct(frame));
    }
}

TEST(KeptFrameTest, AForgottenFrameIsDrawnAgainAndQueriesReachThePageAtOnce) {
    LoggingPage page;
    KeptFrame kept(page);
    Frame frame;
    frame.DrawOn(kept);
    EXPECT_TRUE(page.log.empty()) << "nothing is drawn before Finish";
    // Puts the frame on the page, so that the redraw further down can only come from Forget.
    kept.Finish();

    page.log.clear();
    // No Finish follows these four calls before the log is checked; they must already be there, in
    // the order made.
    EXPECT_EQ(kept.Picture("ui/a.png"), 7);
    EXPECT_EQ(kept.Measure("Play", 30), 40);
    kept.TextBlock(9, "[]");
    kept.FreeText(8);
    EXPECT_EQ(page.log, (std::vector<std::string>{"picture ui/a.png", "measure Play 30",
                                                  "block 9 []", "free 8"}));

    page.log.clear();
    // The frame drawn next is identical to the one shown, so without Forget this Finish would
    // return false.
    kept.Forget();
    frame.DrawOn(kept);
    EXPECT_TRUE(kept.Finish());
    EXPECT_EQ(page.log, Direct(frame));
    // The Finish above emptied the call list, and nothing has been recorded since.
    EXPECT_FALSE(kept.Finish()) << "a frame with no calls draws nothing";
}

}  // namespace
}  // namespace lumora::web
