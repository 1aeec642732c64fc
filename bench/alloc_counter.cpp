#include "alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace bench {
namespace {

// The benchmarks run on one thread; the flags are atomic only so that a stray allocation on
// another thread (the benchmark library's own) cannot tear them.
std::atomic<bool> g_counting{false};
std::atomic<bool> g_recording{false};
std::uint64_t g_count = 0;
std::uint64_t g_bytes = 0;
// Set while a stack is being recorded: the stack walk may itself allocate on its first use.
bool g_inHook = false;

// Enough frames to get past the hooks, the standard library's wrappers and the engine's
// helpers to the game code that asked for memory.
constexpr int kMaxFrames = 28;
constexpr int kMaxSites = 1024;

struct Site {
    void* Frames[kMaxFrames];
    int Depth;
    std::uint64_t Count;
    std::uint64_t Bytes;
};

// Fixed storage: recording must not allocate through the very hook it runs in.
Site g_sites[kMaxSites];
int g_siteCount = 0;
std::uint64_t g_unrecorded = 0;

void RecordSite(std::size_t size) {
    void* frames[kMaxFrames];
    const int depth = backtrace(frames, kMaxFrames);
    for (int i = 0; i < g_siteCount; ++i) {
        Site& s = g_sites[i];
        if (s.Depth == depth && std::memcmp(s.Frames, frames, sizeof(void*) * depth) == 0) {
            ++s.Count;
            s.Bytes += size;
            return;
        }
    }
    if (g_siteCount == kMaxSites) {
        ++g_unrecorded;
        return;
    }
    Site& s = g_sites[g_siteCount++];
    std::memcpy(s.Frames, frames, sizeof(void*) * depth);
    s.Depth = depth;
    s.Count = 1;
    s.Bytes = size;
}

void Note(std::size_t size) {
    if (!g_counting.load(std::memory_order_relaxed) || g_inHook) return;
    ++g_count;
    g_bytes += size;
    if (g_recording.load(std::memory_order_relaxed)) {
        g_inHook = true;
        RecordSite(size);
        g_inHook = false;
    }
}

void* Allocate(std::size_t size) {
    Note(size);
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Note(size);
    const auto alignment = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded =
        (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, rounded);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

// One frame as addr2line reads it: "function at file:line" (with the functions it was inlined
// into), or the module and offset when the module has no debug information.
std::string Resolve(void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "??";
    // A return address points past the call; one byte back lands on the call itself.
    const auto offset = reinterpret_cast<std::uintptr_t>(address) -
                        reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
    char command[1024];
    std::snprintf(command, sizeof command, "addr2line -C -f -i -p -e '%s' 0x%llx 2>/dev/null",
                  info.dli_fname, static_cast<unsigned long long>(offset));
    std::string text;
    if (std::FILE* pipe = popen(command, "r")) {
        char line[2048];
        while (std::fgets(line, sizeof line, pipe) != nullptr) text += line;
        pclose(pipe);
    }
    if (text.empty() || text.rfind("??", 0) == 0) {
        char fallback[1100];
        std::snprintf(fallback, sizeof fallback, "%s+0x%llx\n", info.dli_fname,
                      static_cast<unsigned long long>(offset));
        return fallback;
    }
    return text;
}

// The hooks of this file and the standard library's operator new come first in every stack;
// they say nothing about who allocated.
bool IsHookFrame(const std::string& text) {
    return text.find("alloc_counter.cpp") != std::string::npos ||
           text.find("operator new") != std::string::npos ||
           text.find("bench::(anonymous namespace)") != std::string::npos;
}

// Frames past the benchmark function belong to the benchmark library and the start-up code.
bool IsBenchmarkFrame(const std::string& text) {
    return text.find("BM_") != std::string::npos;
}

void ReportAllocSites() {
    std::FILE* out = stderr;
    std::vector<const Site*> sites;
    std::uint64_t total = 0;
    for (int i = 0; i < g_siteCount; ++i) {
        sites.push_back(&g_sites[i]);
        total += g_sites[i].Count;
    }
    std::sort(sites.begin(), sites.end(),
              [](const Site* a, const Site* b) { return a->Count > b->Count; });
    std::fprintf(out, "\nAllocations in the measured frames: %llu from %zu call stacks",
                 static_cast<unsigned long long>(total), sites.size());
    if (g_unrecorded > 0)
        std::fprintf(out, " (%llu more past the table's end)",
                     static_cast<unsigned long long>(g_unrecorded));
    std::fprintf(out, "\n");
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const Site& s = *sites[i];
        std::fprintf(out, "\n#%zu: %llu allocations, %llu bytes\n", i + 1,
                     static_cast<unsigned long long>(s.Count),
                     static_cast<unsigned long long>(s.Bytes));
        bool inHooks = true;
        for (int f = 0; f < s.Depth; ++f) {
            const std::string text = Resolve(s.Frames[f]);
            if (inHooks && IsHookFrame(text)) continue;
            inHooks = false;
            std::fprintf(out, "    %s", text.c_str());
            if (IsBenchmarkFrame(text)) break;
        }
    }
}

}  // namespace

void StartCountingAllocs() {
    g_count = 0;
    g_bytes = 0;
    g_counting.store(true, std::memory_order_relaxed);
}

AllocTotals StopCountingAllocs() {
    g_counting.store(false, std::memory_order_relaxed);
    return {g_count, g_bytes};
}

void SetAllocSiteRecording(bool on) {
    static bool s_prepared = false;
    if (on && !s_prepared) {
        s_prepared = true;
        // The first stack walk loads the unwinder, which allocates; do it now, uncounted.
        void* warm[2];
        backtrace(warm, 2);
        std::atexit(ReportAllocSites);
    }
    g_recording.store(on, std::memory_order_relaxed);
}

bool AllocSitesRequested() {
    const char* value = std::getenv("LUMORA_BENCH_ALLOC_SITES");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace bench

// The replaced global allocation functions. Every form is replaced so that no allocation
// escapes the count through a variant the program happens not to use today.
void* operator new(std::size_t size) {
    return bench::Allocate(size);
}
void* operator new[](std::size_t size) {
    return bench::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return bench::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return bench::AllocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return bench::AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return bench::AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
