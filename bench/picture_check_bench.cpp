// The picture check on a decompression bomb: a 2048 x 2048 PNG whose image data runs on with
// 3.2 GiB of zeros past its rows (about 3.2 MB of file), beside a whole picture of that size.
//     build/release/bench/lumora_bench_pictures
#include <benchmark/benchmark.h>

#include "platform/desktop_image_decoder.h"
#include "platform/desktop_test_images.h"

namespace {

void Check(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    const platform::DesktopImageDecoder decoder;
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(decoder.Check(bytes, error));
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_CheckPngBomb(benchmark::State& state) {
    static const std::vector<std::uint8_t> bomb =
        platform::testing::MakePngBomb(2048, 2048, std::size_t{3200} << 20);
    Check(state, bomb);
}
BENCHMARK(BM_CheckPngBomb)->Unit(benchmark::kMillisecond);

void BM_CheckWholePng(benchmark::State& state) {
    static const std::vector<std::uint8_t> whole = platform::testing::MakePngBomb(2048, 2048, 0);
    Check(state, whole);
}
BENCHMARK(BM_CheckWholePng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
