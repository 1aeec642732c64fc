// The text preference file the driver keeps where SQLite is not built, as any bytes: the store
// must open with the lines it can read (or set a file that is no store aside and start empty),
// and what it then flushes must read back in the next run. After a line "#writes" come
// preference lines (fuzz_support.h) that the store writes and flushes.
#include <fstream>
#include <string>

#include "engine/file_prefs_backend.h"
#include "engine/prefs_store.h"
#include "fuzz_support.h"

using fuzzing::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ForgetLogAfterInput forget;
    fuzzing::EmptyScratchFolder();
    const std::string path = (fuzzing::ScratchFolder() / "prefs.txt").string();
    const auto [file, writeLines] = fuzzing::SplitAtLine(fuzzing::AsText(data, size), "#writes");
    std::ofstream(path, std::ios::binary) << file;

    engine::PrefsMap flushed;
    {
        engine::PrefsStore store(engine::OpenFilePrefsBackend(path));
        fuzzing::WriteAll(store, fuzzing::ParsePrefsLines(writeLines));
        store.Flush();
        if (store.HasUnflushedChanges()) Fail("a store on a file of its own refused a flush");
        flushed = fuzzing::ValuesOf(store);
    }
    const engine::PrefsMap again =
        fuzzing::ValuesOf(engine::PrefsStore(engine::OpenFilePrefsBackend(path)));
    fuzzing::CheckReadsBack(flushed, again);
    return 0;
}
