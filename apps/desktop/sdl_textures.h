// The desktop backend's textures: every sprite's picture by its source, loaded on first use and
// again when the sprite is a newer generation than the one held; stand-ins for missing art; and,
// on the software renderer, copies of pictures already stretched to the size they are drawn at.
// SdlRenderer owns it; like the renderer, it must go before the SDL_Renderer it loads into.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "desktop/sdl_handles.h"
#include "desktop/view_layout.h"

namespace engine {
struct Sprite;
}

namespace lumora::desktop {

// Sets `texture` to blend over what is below and scale smoothly, as every picture does.
SDL_Texture* Prepared(SDL_Texture* texture);
// A prepared texture of `surface`, or null. A picture whose every pixel is fully opaque is
// stored without an alpha channel: the same pixels, but SDL's software renderer copies and
// fades such a picture many times faster than one it must blend pixel by pixel.
TexturePtr ToTexture(SDL_Renderer* renderer, SurfacePtr surface);
// Whether `texture` has no alpha channel, so that drawing it unfaded hides what is below.
bool Opaque(SDL_Texture* texture);

class SdlTextures {
  public:
    // Pixels of pictures kept ready at their drawn size for the software renderer.
    static constexpr std::size_t kFittedPixelLimit = 8u << 20;
    static constexpr int kSolidRows = 64;
    // Of that budget (and of the tinted copies' own), what copies made ahead and not yet
    // drawn may hold; they never push out a copy drawn, only ones made ahead that the pass
    // under way has not wanted so far.
    static constexpr std::size_t kAheadPixelLimit = 1u << 20;

    explicit SdlTextures(SDL_Renderer* renderer);
    ~SdlTextures();
    SdlTextures(const SdlTextures&) = delete;
    SdlTextures& operator=(const SdlTextures&) = delete;

    // Marks a walk over a frame drawn into `view`: making a copy puts the view's viewport and
    // clip back afterwards. A `drawn` walk counts a new frame, by which copies unused the
    // longest go first.
    // `frame` is the engine's frame the walk draws.
    void BeginFrame(const ViewRect& view, bool drawn = true, std::uint64_t frame = 0);
    // Counts a copy of all of `texture` in the walk under way. A texture copied at least
    // kManyCopies times in one walk of a frame is Many from the next engine frame on (every
    // walk of one frame gets the same answer, so a measuring walk and the drawing walk after
    // it agree): the tile face every tile draws, whose copies at each size of a scale-in are
    // drawn by a whole row of tiles at once, so each size is worth a fitted copy.
    void CountCopy(SDL_Texture* texture) { ++_walkCopies[texture]; }
    bool Many(SDL_Texture* texture) const { return _many.count(texture) != 0; }
    // The view copies made now put back afterwards (see BeginFrame): another while a
    // picture is drawn into a texture of its own.
    const ViewRect& View() const { return _view; }
    void SetView(const ViewRect& view) { _view = view; }
    static constexpr int kManyCopies = 12;
    bool Software() const { return _software; }
    // While on, copies (fitted, tinted, solid) are made ahead of their first frame: only
    // where they fit the budget and kAheadPixelLimit without pushing any other out; null
    // otherwise.
    void SetAhead(bool on) { _fitted.ahead = _tinted.ahead = on; }
    // Ends a pass over everything made ahead: what was made ahead, is still not drawn and was
    // not wanted in this pass (an overlay of a page no longer shown) goes.
    void EndAheadPass() {
        _fitted.EndPass();
        _tinted.EndPass();
    }
    // What the passes ahead go over (a digest of the graphics, in their order): a copy a
    // pass over the same graphics has not wanted yet is one it comes to later, and keeps
    // its room; only a copy wanted last by a pass over other graphics (an overlay of a page
    // no longer shown) makes way for one wanted now.
    void SetAheadOrder(std::uint64_t order) { _fitted.order = _tinted.order = order; }
    // A copy made ahead of at least kAheadLargePixels (a panel's body) takes several
    // milliseconds: at most `copies` of them are made ahead until the next call; a large copy
    // wanted past that is not made, and AheadDeferred says so (the rest of that graphic waits
    // for a later frame).
    static constexpr std::size_t kAheadLargePixels = 1u << 18;
    void AllowLargeAhead(int copies) {
        _aheadLargeLeft = copies;
        _aheadDeferred = false;
    }
    bool AheadDeferred() const { return _aheadDeferred; }

    // The picture of `sprite`, or null when its source cannot be read. A texture loaded for an
    // older generation of the sprite is replaced, and every copy made of it dropped.
    SDL_Texture* For(const engine::Sprite& sprite);
    // For, but only where that costs no decoding here: the picture held, or made now from
    // what the background decoding has ready; null when neither (nothing is decoded then).
    SDL_Texture* FromDecoded(const engine::Sprite& sprite);
    // On the software renderer, `source` stretched to w × h and mirrored by `flip`, so that
    // drawing it is a plain copy; elsewhere, and past the pixel budget, null.
    SDL_Texture* Fitted(SDL_Texture* source, int w, int h, int flip);
    // Fitted, but of the copies not made yet only kSoonPerFrame are made in one engine frame
    // (every walk of the frame counted together, so the measuring walk and the drawing walk
    // after it agree); past that, null. A level's first frame wants dozens of pictures at
    // their settled size at once, about 60 µs each at 1080 × 1920.
    SDL_Texture* FittedSoon(SDL_Texture* source, int w, int h, int flip);
    static constexpr int kSoonPerFrame = 8;
    // On the software renderer, `source` with its colour and alpha multipliers `tint`
    // (0xRRGGBBAA) worked into its pixels, so that drawing it untinted takes SDL's quick
    // blend in place of its slow tinted one; null elsewhere and past the pixel budget. The
    // copy keeps the picture's pixels in the colour, so a fade (a new alpha every frame) only
    // scales their alpha. Making a copy costs about one tinted draw, so even a colour that
    // changes every frame loses nothing.
    SDL_Texture* Tinted(SDL_Texture* source, Uint32 tint);
    // On the software renderer, an opaque w × h texture of the colour `rgb` (0xRRGGBB), so that
    // a large see-through fill becomes a faded copy, which SDL blends several times faster
    // than it fills; null elsewhere and past the pixel budget. A fill taller than
    // kSolidRows is copied in bands from one of that height: the same pixels, from a
    // picture a fraction of the size, quick to make.
    SDL_Texture* Solid(Uint32 rgb, int w, int h);
    // On the software renderer, a see-through picture of at least kSplitLeastPixels whose
    // middle is opaque (a panel's body), as pieces that hold its pixels in the colour `rgb`
    // (0xRRGGBB, worked in as SDL multiplies): the opaque middle without an alpha channel,
    // which SDL copies or fades several times faster than it blends a picture pixel by pixel,
    // and the see-through bands around it. Null when the picture has no such middle,
    // elsewhere and past kSplitPixelLimit. Made once per picture and colour.
    struct Piece {
        TexturePtr texture;
        SDL_Rect at;  // in the picture
    };
    const std::vector<Piece>* Split(SDL_Texture* source, Uint32 rgb);
    static constexpr int kSplitLeastPixels = 256 * 256;
    static constexpr std::size_t kSplitPixelLimit = 2u << 20;
    std::size_t SplitPixels() const { return _splitPixels; }
    // `source` stretched over the whole view once per view size (software renderer only;
    // elsewhere null): stretching it anew each frame is the renderer's slowest copy.
    SDL_Texture* ViewBackdrop(SDL_Texture* source, int w, int h);
    // On the software renderer, an opaque target texture of w × h (one, kept until dropped or
    // wanted at another size) for a page to be drawn into and faded as one picture; null
    // elsewhere.
    SDL_Texture* PageTexture(int w, int h);
    void DropPageTexture();
    // While the game blends copies onto the screen itself (SdlDrawing::SetScreen), the page's
    // picture drawn ahead of a fade (`ahead`) is read into a streaming copy, which is faded in
    // its place: the renderer's fade of a whole view is a fifth of a frame at 1080 × 1920. One
    // drawn during a fade, as a page that moves while it fades is drawn every frame, is
    // faded as it is: reading it would cost more than the fade saves.
    void SetOwnBlending(bool on) { _ownBlending = on; }
    void PageDrawn(bool ahead);
    // The picture a page is faded from: the streaming copy where there is one of the page as
    // drawn last, else the page texture itself (null when there is none).
    SDL_Texture* PageToFade();
    // Made here when the assets have none.
    SDL_Texture* GeneratedBackdrop();
    SDL_Texture* GeneratedSpark();

    std::size_t Count() const { return _textures.size(); }
    // Textures made so far, of every kind: a new one may reuse a freed one's address.
    std::uint64_t Made() const { return _made; }
    std::size_t FittedPixels() const { return _fitted.pixels; }
    std::size_t TintedPixels() const { return _tinted.pixels; }

    // Starts decoding the picture files `sources` on a thread of their own, in order (once;
    // later calls do nothing), so that a page or level drawn for the first time finds its
    // pictures decoded: a picture file takes about a third of a millisecond to decode, and a
    // level start needs dozens at once. What is not decoded yet when it is needed is decoded
    // then, as without this.
    void Prefetch(std::vector<std::string> sources);
    // Decodes those of `sources` not loaded or decoded yet, on up to kDecodeThreads threads at
    // once, and returns when all are done, for the textures made from them next: the first
    // frame needs all its pictures at once, and decoding them one after the other was most of
    // its time.
    void DecodeTogether(std::vector<std::string> sources);
    static constexpr unsigned kDecodeThreads = 4;
    // Waits for the prefetching thread to finish (for measurements that must not share the
    // processor with it).
    void FinishPrefetch() {
        if (_prefetcher.joinable()) _prefetcher.join();
    }

    // Drops whatever was made from `texture`, before it is destroyed.
    void ForgetCopiesOf(SDL_Texture* texture);
    // Textures destroyed so far: an address seen before may now be another picture's.
    std::uint64_t Freed() const { return _freed + _fitted.freed + _tinted.freed; }

  private:
    struct Entry {
        TexturePtr texture;  // null: unreadable
        std::uint64_t generation = 0;
    };
    // What a copy is made from and how: the source (null for a solid colour), its size, the
    // mirroring of a fitted copy and the tint of a tinted one.
    struct CopyKey {
        SDL_Texture* source;
        int width;
        int height;
        int flip;
        Uint32 tint;
        bool operator==(const CopyKey&) const = default;
    };
    struct CopyKeyHash {
        std::size_t operator()(const CopyKey& k) const;
    };
    struct CopyEntry {
        TexturePtr texture;
        std::uint64_t lastUsed = 0;
        // A tinted copy's pixels in its colour, with the picture's own alpha, and the alpha
        // multiplier its texture holds now (-1: none yet).
        SurfacePtr pixels;
        int alpha = -1;
        bool ahead = false;       // made ahead and not drawn since
        std::uint64_t pass = 0;   // the last pass ahead that wanted it
        std::uint64_t order = 0;  // and what that pass went over (see SetAheadOrder)
    };
    // Copies kept within a budget of pixels, the one unused the longest going first.
    struct Copies {
        std::unordered_map<CopyKey, CopyEntry, CopyKeyHash> entries;
        std::size_t pixels = 0;
        std::size_t aheadPixels = 0;  // of copies made ahead and not drawn since
        std::uint64_t freed = 0;
        bool ahead = false;            // copies are being made ahead
        std::uint64_t pass = 0;        // passes ahead ended
        std::uint64_t order = 0;       // what the pass under way goes over
        Copies* derived = nullptr;     // holds copies made from these, dropped with them
        SdlTextures* owner = nullptr;  // drops the pieces of a copy that goes
        CopyEntry* Find(const CopyKey& key, std::uint64_t frame);
        // Whether `key`'s pixels fit, once older copies have gone to make room; ahead, only
        // whether they fit as things are.
        bool MakeRoom(const CopyKey& key);
        CopyEntry& Keep(const CopyKey& key, TexturePtr texture, std::uint64_t frame);
        void Forget(SDL_Texture* source);
        void Drop(std::unordered_map<CopyKey, CopyEntry, CopyKeyHash>::iterator it);
        void EndPass();
    };
    // The pixels of `source` (w × h) as ARGB8888, read back from a copy drawn unblended.
    SurfacePtr ReadBack(SDL_Texture* source, int w, int h);
    // The same into `into` (ARGB8888, the size of `source`); whether it was read.
    bool ReadBackInto(SDL_Texture* source, SDL_Surface& into);
    // Drops the pieces `source` was split into, before it goes.
    void DropSplit(SDL_Texture* source);
    // A target texture of `format` made and drawn into by `paint`, after which the frame's
    // target, view and clipping come back as they were.
    TexturePtr MadeByDrawing(Uint32 format, int w, int h, const std::function<void()>& paint);
    // A streaming texture of `format` holding what the target texture `target` (w × h)
    // holds, or null.
    TexturePtr Streamed(SDL_Texture* target, Uint32 format, int w, int h);
    // `paint` with `texture` the target, after which all is put back as MadeByDrawing does.
    void DrawInto(SDL_Texture* texture, const std::function<void()>& paint);

    TexturePtr Load(const std::string& source);
    // The prefetching thread's work: decodes `sources` in order into `_decoded`.
    void DecodeAhead(const std::vector<std::string>& sources);
    // The prefetching thread's surface of `source`, taken from it, or null.
    SurfacePtr TakeDecoded(const std::string& source);
    TexturePtr MakePlaceholder(const std::string& source);
    // Whether a copy of w × h may be made now (see AllowLargeAhead).
    bool AheadAllows(int w, int h);

    SDL_Renderer* _renderer;
    bool _software = false;
    // The prefetching thread and what it has decoded and not yet handed over (guarded by
    // _decodedLock); sources taken before it got to them are skipped.
    std::thread _prefetcher;
    std::atomic<bool> _stopPrefetch{false};
    std::mutex _decodedLock;
    std::unordered_map<std::string, SurfacePtr> _decoded;
    std::unordered_set<std::string> _taken;
    std::uint64_t _frame = 0;
    int _aheadLargeLeft = 0;
    std::uint64_t _soonFrame = 0;  // the engine frame FittedSoon counts for
    int _soonMade = 0;
    bool _aheadDeferred = false;
    std::uint64_t _made = 0;
    std::uint64_t _freed = 0;
    ViewRect _view;
    std::unordered_map<std::string, Entry> _textures;  // by source
    Copies _fitted;
    Copies _tinted;  // tinted copies and solid colours
    // Copies counted in the current walk, the most any walk of the frame `_countFrame` has
    // counted, and the textures found Many.
    std::unordered_map<SDL_Texture*, int> _walkCopies;
    std::unordered_map<SDL_Texture*, int> _frameCopies;
    std::uint64_t _countFrame = 0;
    std::unordered_set<SDL_Texture*> _many;
    // Pictures split so far (an empty list: looked at, no opaque middle) and their pixels.
    std::unordered_map<CopyKey, std::vector<Piece>, CopyKeyHash> _splits;
    std::size_t _splitPixels = 0;
    std::vector<Uint32> _splitScratch;  // the pixels of the picture being split
    TexturePtr _generatedBackdrop;
    TexturePtr _generatedSpark;
    TexturePtr _page;
    TexturePtr _pageRead;  // the streaming copy of what _page holds, when made
    bool _pageReadValid = false;
    bool _ownBlending = false;
    TexturePtr _viewBackdrop;
    SDL_Texture* _viewBackdropSource = nullptr;
    int _viewBackdropWidth = 0;
    int _viewBackdropHeight = 0;
};

}  // namespace lumora::desktop
