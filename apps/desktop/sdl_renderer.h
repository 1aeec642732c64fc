// Draws the engine's scene with an SDL_Renderer: the world through the main camera (sprites,
// particle bursts and lines in draw-list order) and then every UI canvas on top. The app calls
// Draw once a frame after Engine::Frame and presents the result itself; drawing only reads the
// scene. Pictures are loaded from each sprite's source file on first use and kept for the
// renderer's life; texts are rendered with SDL_ttf and kept in a bounded cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/view_layout.h"
#include "engine/draw_list.h"
#include "engine/math.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
typedef struct _TTF_Font TTF_Font;

namespace engine {
class Engine;
class Image;
class LineRenderer;
class ParticleBurst;
class RawImage;
class Text;
struct Sprite;
struct UiDrawItem;
struct WorldDrawItem;
}  // namespace engine

namespace lumora::desktop {

class SdlRenderer {
  public:
    // Texts kept rendered at most; the least recently drawn goes first.
    static constexpr std::size_t kTextCacheLimit = 256;
    // Pixels of pictures kept ready at their drawn size for the software renderer.
    static constexpr std::size_t kFittedPixelLimit = 8u << 20;

    // `fontFile` is the TrueType font of every label. The renderer must outlive no SDL_Renderer:
    // destroy it before the SDL_Renderer it draws with.
    SdlRenderer(SDL_Renderer* renderer, std::string fontFile);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the target, fills the bars around `view` and draws the scene inside it. The
    // engine's screen size must be the view's size, so its UI rectangles are view pixels.
    void Draw(engine::Engine& engine, const ViewRect& view);

    // World draw order: particle bursts have no sorting order of their own.
    engine::DrawList& WorldList() { return _world; }
    std::size_t CachedTexts() const { return _texts.size(); }
    std::size_t CachedTextures() const { return _textures.size(); }
    std::size_t CachedFittedPixels() const { return _fittedPixels; }

  private:
    // A picture already stretched (and mirrored) to the size it is drawn at.
    struct FittedKey {
        SDL_Texture* source;
        int width;
        int height;
        int flip;
        bool operator==(const FittedKey&) const = default;
    };
    struct FittedKeyHash {
        std::size_t operator()(const FittedKey& k) const;
    };
    struct FittedEntry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };

    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };

    SDL_Texture* TextureFor(const engine::Sprite& sprite);
    SDL_Texture* MakePlaceholder(const std::string& source);
    // On the software renderer, `source` stretched to w × h and mirrored by `flip`, so that
    // drawing it is a plain copy; elsewhere, and for sizes that keep changing, null.
    SDL_Texture* Fitted(SDL_Texture* source, int w, int h, int flip);
    // Copies `texture` into `dst` (turned by `angle` degrees and mirrored by `flip`), through a
    // fitted copy where one pays off. `steady` says the size is not being animated.
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
              int flip, bool steady);
    void DrawBackdrop(engine::Engine& engine, const ViewRect& view);
    SDL_Texture* Spark(engine::Engine& engine);
    // Fills _vertices and _indices with a strip of `halfWidth` pixels through _points.
    void BuildStrip(float halfWidth, engine::Color start, engine::Color end, float alpha);
    TTF_Font* FontFor(int pixels);

    void DrawWorld(engine::Engine& engine, const ViewRect& view);
    void DrawSprite(const engine::WorldDrawItem& item, float pixelsPerUnit,
                    const engine::Engine& engine, const ViewRect& view);
    void DrawLine(const engine::LineRenderer& line, float pixelsPerUnit, engine::Engine& engine);
    void DrawParticles(const engine::ParticleBurst& burst, float pixelsPerUnit,
                       engine::Engine& engine);
    void DrawUi(engine::Engine& engine);
    void DrawImage(const engine::Image& image, const engine::UiDrawItem& item);
    void DrawRawImage(const engine::RawImage& image, const engine::UiDrawItem& item);
    void DrawText(const engine::Text& text, const engine::UiDrawItem& item);
    const TextEntry* RenderText(const engine::Text& text, int pixels, int wrapWidth);

    SDL_Renderer* _renderer;
    std::string _fontFile;
    bool _fontFailed = false;
    engine::DrawList _world;
    std::unordered_map<std::string, SDL_Texture*> _textures;  // by source; null: unreadable
    std::map<int, TTF_Font*> _fonts;                          // by pixel size
    std::unordered_map<std::string, TextEntry> _texts;
    std::string _textKey;  // reused for every lookup
    std::vector<engine::Vector2> _points;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    SDL_Texture* _generatedBackdrop = nullptr;  // when the assets have no backdrop
    SDL_Texture* _generatedSpark = nullptr;     // when the assets have no spark
    // The backdrop already stretched to the view, so each frame copies it unscaled.
    SDL_Texture* _viewBackdrop = nullptr;
    SDL_Texture* _viewBackdropSource = nullptr;
    int _viewBackdropWidth = 0;
    int _viewBackdropHeight = 0;
    std::uint64_t _frame = 0;
    bool _software = false;
    ViewRect _view;
    std::unordered_map<FittedKey, FittedEntry, FittedKeyHash> _fitted;
    std::size_t _fittedPixels = 0;
};

}  // namespace lumora::desktop
