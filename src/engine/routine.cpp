#include "engine/routine.h"

#include <vector>

namespace engine {
namespace {

// Frames are pooled by size, rounded up to 64 bytes; larger ones go to the plain allocator.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 32;  // frames up to 2 KiB

// Never destroyed: a routine frame may be freed while the program exits.
std::vector<void*>& FreeFrames(std::size_t cls) {
    static auto* lists = new std::vector<void*>[kFrameClasses];
    return lists[cls];
}

Routine::Wait Ask(WaitKind kind, double seconds = 0) {
    Routine::Wait w;
    w.kind = kind;
    w.seconds = seconds;
    return w;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = (size + kFrameStep - 1) / kFrameStep;
    if (cls >= kFrameClasses) return ::operator new(size);
    std::vector<void*>& free = FreeFrames(cls);
    if (free.empty()) return ::operator new(cls* kFrameStep);
    void* frame = free.back();
    free.pop_back();
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t cls = (size + kFrameStep - 1) / kFrameStep;
    if (cls >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    FreeFrames(cls).push_back(frame);
}

WaitAwaitable WaitForSeconds(float seconds) {
    return {Ask(WaitKind::GameSeconds, seconds)};
}

WaitAwaitable WaitForSecondsRealtime(float seconds) {
    return {Ask(WaitKind::RealSeconds, seconds)};
}

WaitAwaitable NextFrame() {
    return {Ask(WaitKind::NextFrame)};
}

WaitAwaitable WaitForEndOfFrame() {
    return {Ask(WaitKind::EndOfFrame)};
}

WaitAwaitable WaitUntil(std::function<bool()> predicate) {
    Routine::Wait w = Ask(WaitKind::Until);
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

}  // namespace engine
