// The frame the page shows, kept as the list of drawing calls that made it. The renderer and
// the ad overlay draw into it; Finish hands the calls to the page only when they differ from
// the frame on the canvas, so a still game costs the page no drawing at all. Calls that draw
// nothing (naming a picture, measuring a text, laying a text block out or freeing it) go to
// the page at once, as they are made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas_renderer.h"

namespace lumora::web {

class KeptFrame : public CanvasCalls {
  public:
    explicit KeptFrame(CanvasCalls& page) : _page(page) {}

    // Draws the calls made since the last Finish on the page, unless they are the frame it
    // shows and nothing asked for it to be drawn again; whether it drew.
    bool Finish();
    // The canvas no longer shows the kept frame (it was lost, resized, or drawn with pictures
    // still loading): the next Finish draws whatever it holds.
    void Forget() { _shown = false; }

    void Begin(const ViewRect& view, int canvasWidth, int canvasHeight) override;
    int Picture(const std::string& url) override { return _page.Picture(url); }
    void Draw(int picture, const engine::Rect& source, const engine::Rect& screen,
              engine::Color tint, float angleRadians, int flags) override;
    void Fill(const engine::Rect& screen, engine::Color color) override;
    void Mesh(int picture, const engine::Mesh& mesh, bool add) override;
    int Measure(const std::string& text, int pixels) override {
        return _page.Measure(text, pixels);
    }
    void TextBlock(int id, const std::string& blockJson) override {
        _page.TextBlock(id, blockJson);
    }
    void DrawText(int id, const engine::Rect& screen, float alpha, const engine::Rect* shadow,
                  float shadowAlpha) override;
    void FreeText(int id) override { _page.FreeText(id); }
    void Overlay() override;
    void Label(const std::string& text, const engine::Rect& screen, engine::Color color,
               bool centre) override;

  private:
    enum class Kind : std::uint8_t { Begin, Draw, Fill, Mesh, Text, Overlay, Label };
    struct Call {
        Kind kind = Kind::Begin;
        int id = 0;  // picture or text; Begin: canvas width; Draw: flags in `flags`
        int flags = 0;
        engine::Rect a;  // source, screen or the view
        engine::Rect b;  // screen or shadow
        engine::Color color;
        float value = 0;  // angle, alpha
        float shadowAlpha = 0;
        bool shadow = false;
        std::size_t extra = 0;  // index into _meshes or _texts
    };

    Call& Add(Kind kind);
    void Mix(const void* bytes, std::size_t size);
    template <class T>
    void Mix(const T& value) {
        Mix(&value, sizeof value);
    }
    void Play(const Call& call);

    CanvasCalls& _page;
    std::vector<Call> _calls;
    std::vector<engine::Mesh> _meshes;
    std::vector<std::string> _texts;
    std::size_t _meshCount = 0;
    std::uint64_t _hash = 0;
    std::uint64_t _shownHash = 0;
    bool _shown = false;
};

}  // namespace lumora::web
