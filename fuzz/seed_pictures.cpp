// Writes the picture check fuzzer's first inputs: small whole PNG and JPEG pictures (baseline
// and progressive), so it starts from files that pass and mutates from there, and a PNG whose
// image data runs on with 64 MiB of zeros past its rows (about 64 KiB).
//     build/fuzz/fuzz/seed_pictures fuzz/corpus/image_decoder_fuzz
#include <cstdio>
#include <string>

#include "platform/desktop_test_images.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    const auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        if (f == nullptr) return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && ok;
    };
    using platform::testing::MakeJpeg;
    using platform::testing::MakePng;
    using platform::testing::MakePngBomb;
    return write("small.png", MakePng(12, 9)) && write("wide.png", MakePng(64, 2)) &&
                   write("small.jpg", MakeJpeg(16, 8)) &&
                   write("progressive.jpg", MakeJpeg(24, 16, true)) &&
                   write("bomb.png", MakePngBomb(64, 64, std::size_t{64} << 20))
               ? 0
               : 1;
}
