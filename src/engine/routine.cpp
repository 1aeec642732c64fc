#include "engine/routine.h"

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

Routine::Wait Begin(WaitKind kind) {
    Routine::Wait w;
    w.kind = kind;
    w.frame = detail::CurrentFrame();
    return w;
}

}  // namespace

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
