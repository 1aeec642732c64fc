// libFuzzer entry for the desktop picture check: any bytes must come back as a size within
// the cap or a refusal with a reason, never a crash, a hang or a bad read. Built and run by
// tools/fuzz/run-image-decoder-fuzz (clang only; not part of the build or the tests).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/desktop_image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::DesktopImageDecoder decoder;
    std::string error;
    const auto info = decoder.Check(std::span<const std::uint8_t>(data, size), error);
    if (info && (info->width < 1 || info->height < 1 ||
                 info->width > platform::ImageDecoder::kMaxSide ||
                 info->height > platform::ImageDecoder::kMaxSide))
        std::abort();
    if (!info && error.empty()) std::abort();
    return 0;
}
