// Checking downloaded pictures before the game keeps or shows them. Bytes from the network are
// untrusted: only a whole PNG or JPEG picture within the size cap passes, and a picture that
// passes is kept byte for byte (the drawing backend loads it from its file later). The desktop
// build decodes with a maintained image library; tests and the driver use
// ScriptedImageDecoder, which reads a PNG's header only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

struct ImageInfo {
    int width = 0;
    int height = 0;
};

class ImageDecoder {
  public:
    // Neither side of an accepted picture is longer.
    static constexpr int kMaxSide = 2048;

    virtual ~ImageDecoder() = default;
    // The picture's size when `bytes` decode as a PNG or JPEG picture of at most kMaxSide on
    // each side; otherwise nullopt, with the reason in `error`. Never trusts the bytes.
    [[nodiscard]] virtual std::optional<ImageInfo> Check(std::span<const std::uint8_t> bytes,
                                                         std::string& error) const = 0;
};

// Accepts bytes that start with the PNG signature and a well-formed header chunk within the
// cap, and reads the size from it; the pixels are not decoded. Enough for tests and the
// headless driver, which draw nothing.
class ScriptedImageDecoder : public ImageDecoder {
  public:
    [[nodiscard]] std::optional<ImageInfo> Check(std::span<const std::uint8_t> bytes,
                                                 std::string& error) const override;
};

}  // namespace platform
