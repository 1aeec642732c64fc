#include "engine/routine.h"

#include <vector>

#include "engine/engine.h"

namespace engine {
namespace detail {

std::uint64_t CurrentFrame() {
    return Engine::Current().Time().FrameCount();
}
std::uint64_t CurrentEndPass() {
    return Engine::Current().Routines().EndPass();
}
double CurrentGameTime() {
    return Engine::Current().Time().TimePrecise();
}
double CurrentRealTime() {
    return Engine::Current().Time().RealtimePrecise();
}

}  // namespace detail

namespace {

// Frames are pooled by size, rounded up to 64 bytes; larger ones go to the plain allocator.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 32;  // frames up to 2 KiB

// Never destroyed: a routine frame may be freed while the program exits.
std::vector<void*>& FreeFrames(std::size_t cls) {
    static auto* lists = new std::vector<void*>[kFrameClasses];
    return lists[cls];
}

Routine::Wait Begin(WaitKind kind) {
    Routine::Wait w;
    w.kind = kind;
    w.frame = detail::CurrentFrame();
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
    Routine::Wait w = Begin(WaitKind::GameSeconds);
    w.until = detail::CurrentGameTime() + seconds;
    return {std::move(w)};
}

WaitAwaitable WaitForSecondsRealtime(float seconds) {
    Routine::Wait w = Begin(WaitKind::RealSeconds);
    w.until = detail::CurrentRealTime() + seconds;
    return {std::move(w)};
}

WaitAwaitable NextFrame() {
    return {Begin(WaitKind::NextFrame)};
}

WaitAwaitable WaitForEndOfFrame() {
    Routine::Wait w = Begin(WaitKind::EndOfFrame);
    w.endPass = detail::CurrentEndPass();
    return {std::move(w)};
}

WaitAwaitable WaitUntil(std::function<bool()> predicate) {
    Routine::Wait w = Begin(WaitKind::Until);
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

}  // namespace engine
