// The desktop picture check that downloaded pictures pass before they are kept: any bytes must
// come back as a size within the cap or a refusal with a reason, never a crash, a hang or a bad
// read. Its seeds (corpus/image_decoder_fuzz) were written by seed_pictures.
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
