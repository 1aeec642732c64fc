/*
 * Records a frame's drawing calls and replays them to the page only if their hash differs from
 * that of the last finished frame. Each recording method stores its arguments in a Call from Add
 * and mixes the same arguments into a running hash. Finish compares the hashes, plays the list in
 * order when needed, then empties it; the empty list is how the next Add knows that a new frame
 * starts.
 */
#include "kept_frame.h"

#include <cstring>

namespace lumora::web {

namespace {
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
}  // namespace

// FNV-1a over raw bytes: xor first, then multiply, wrapping at 64 bits. The state carries on from
// call to call, so the order of calls counts as well as their contents.
void KeptFrame::Mix(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) _hash = (_hash ^ p[i]) * kFnvPrime;
}

// The returned reference holds only until the next Add, which may move the vector's elements.
KeptFrame::Call& KeptFrame::Add(Kind kind) {
    if (_calls.empty()) {
        _hash = kFnvOffset;
        _meshCount = 0;
        _texts.clear();
    }
    Mix(kind);
    Call& call = _calls.emplace_back();
    call.kind = kind;
    return call;
}

void KeptFrame::Begin(const ViewRect& view, int canvasWidth, int canvasHeight) {
    Call& c = Add(Kind::Begin);
    // The whole-number view is kept in a float rectangle and Play casts it back; floats hold
    // integers exactly up to 16777216.
    c.a = {static_cast<float>(view.x), static_cast<float>(view.y), static_cast<float>(view.width),
           static_cast<float>(view.height)};
    c.id = canvasWidth;
    c.flags = canvasHeight;
    Mix(c.a);
    Mix(canvasWidth);
    Mix(canvasHeight);
}

void KeptFrame::Draw(int picture, const engine::Rect& source, const engine::Rect& screen,
                     engine::Color tint, float angleRadians, int flags) {
    Call& c = Add(Kind::Draw);
    c.id = picture;
    c.a = source;
    c.b = screen;
    c.color = tint;
    c.value = angleRadians;
    c.flags = flags;
    Mix(picture);
    Mix(source);
    Mix(screen);
    Mix(tint);
    Mix(angleRadians);
    Mix(flags);
}

void KeptFrame::Fill(const engine::Rect& screen, engine::Color color) {
    Call& c = Add(Kind::Fill);
    c.a = screen;
    c.color = color;
    Mix(screen);
    Mix(color);
}

void KeptFrame::Mesh(int picture, const engine::Mesh& mesh, bool add) {
    Call& c = Add(Kind::Mesh);
    c.id = picture;
    c.flags = add ? 1 : 0;
    c.extra = _meshCount++;
    // _meshCount restarts at 0 each frame while _meshes keeps its size, so the next frame's first
    // mesh overwrites slot 0. The mesh is copied because the caller's may be gone by Finish.
    if (_meshes.size() < _meshCount) _meshes.resize(_meshCount);
    _meshes[c.extra] = mesh;
    Mix(picture);
    Mix(c.flags);
    Mix(mesh.vertices.data(), mesh.vertices.size() * sizeof(engine::Vertex));
    Mix(mesh.indices.data(), mesh.indices.size() * sizeof(int));
}

void KeptFrame::DrawText(int id, const engine::Rect& screen, float alpha,
                         const engine::Rect* shadow, float shadowAlpha) {
    Call& c = Add(Kind::Text);
    c.id = id;
    c.a = screen;
    c.value = alpha;
    c.shadow = shadow != nullptr;
    if (shadow) c.b = *shadow;
    c.shadowAlpha = shadowAlpha;
    Mix(id);
    Mix(screen);
    Mix(alpha);
    Mix(c.shadow);
    // Without a shadow, c.b still has a new Call's initial value, so it mixes in the same bytes
    // each time.
    Mix(c.b);
    Mix(shadowAlpha);
}

void KeptFrame::Overlay() {
    Add(Kind::Overlay);
}

void KeptFrame::Label(const std::string& text, const engine::Rect& screen, engine::Color color,
                      bool centre) {
    Call& c = Add(Kind::Label);
    c.a = screen;
    c.color = color;
    c.flags = centre ? 1 : 0;
    c.extra = _texts.size();
    _texts.push_back(text);
    Mix(text.data(), text.size());
    Mix(screen);
    Mix(color);
    Mix(c.flags);
}

void KeptFrame::Play(const Call& c) {
    switch (c.kind) {
        case Kind::Begin:
            _page.Begin({static_cast<int>(c.a.x), static_cast<int>(c.a.y),
                         static_cast<int>(c.a.width), static_cast<int>(c.a.height)},
                        c.id, c.flags);
            break;
        case Kind::Draw:
            _page.Draw(c.id, c.a, c.b, c.color, c.value, c.flags);
            break;
        case Kind::Fill:
            _page.Fill(c.a, c.color);
            break;
        case Kind::Mesh:
            _page.Mesh(c.id, _meshes[c.extra], c.flags != 0);
            break;
        case Kind::Text:
            _page.DrawText(c.id, c.a, c.value, c.shadow ? &c.b : nullptr, c.shadowAlpha);
            break;
        case Kind::Overlay:
            _page.Overlay();
            break;
        case Kind::Label:
            _page.Label(_texts[c.extra], c.a, c.color, c.flags != 0);
            break;
    }
}

bool KeptFrame::Finish() {
    // An empty frame leaves the shown state alone, so an earlier Forget still applies to the next
    // frame with calls.
    if (_calls.empty()) return false;
    const bool same = _shown && _hash == _shownHash;
    if (!same)
        for (const Call& c : _calls) Play(c);
    _shownHash = _hash;
    _shown = true;
    _calls.clear();
    return !same;
}

}  // namespace lumora::web
