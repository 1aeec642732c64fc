/*
 * Sets an empty log sink once per process, before libFuzzer's first input.
 */
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetSink({});
    return 0;
}
