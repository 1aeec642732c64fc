// The desktop's picture check: downloaded bytes are decoded by libpng (PNG) or libjpeg-turbo
// (JPEG), both maintained and hardened against hostile files. The size comes from the header
// first and is checked against the cap before any pixel buffer is made, so a header that claims
// 60000 x 60000 costs nothing; then the whole picture is decoded, which proves it is whole
// (a truncated or damaged file fails, and so does a JPEG that libjpeg can only repair with a
// warning). Anything else is refused with the reason. The pixels are thrown away: the drawing
// backend loads the kept file itself.
#pragma once

#include "platform/image_decoder.h"

namespace platform {

class DesktopImageDecoder : public ImageDecoder {
  public:
    // Scans of a progressive JPEG at most: a file can ask for thousands, each a pass over the
    // whole picture.
    static constexpr int kMaxJpegScans = 100;

    [[nodiscard]] std::optional<ImageInfo> Check(std::span<const std::uint8_t> bytes,
                                                 std::string& error) const override;
};

}  // namespace platform
