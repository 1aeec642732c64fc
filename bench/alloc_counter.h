// Heap allocation counting for the benchmark program: alloc_counter.cpp replaces the global
// operator new and delete of this binary, and counts only while a stretch is open, so set-up
// work is never charged to the frames measured. The frame benchmarks open and close stretches;
// turning the counts into per-frame figures is theirs.
#pragma once

#include <cstdint>

namespace bench {

struct AllocTotals {
    std::uint64_t Count = 0;
    std::uint64_t Bytes = 0;
};

// Starts counting from zero. Counting stretches do not nest.
void StartCountingAllocs();
// Stops counting and returns what was allocated since StartCountingAllocs.
AllocTotals StopCountingAllocs();

// While on, every counted allocation also records its call stack; the stacks, with their
// counts, are written to standard error when the program ends, each frame resolved to function
// and file:line where the binary's debug information allows (a debug build gives the lines).
// Recording walks the stack on every allocation: it is for a diagnostic run, and the times of
// such a run mean nothing.
void SetAllocSiteRecording(bool on);
// Whether the environment asks for call sites (LUMORA_BENCH_ALLOC_SITES set and not "0").
bool AllocSitesRequested();

}  // namespace bench
