// Checking downloaded pictures before the game keeps or shows them. Bytes from the network are
// untrusted: only a whole PNG or JPEG picture within the size cap passes, and a picture that
// passes is kept byte for byte (the drawing backend loads it from its file later). The desktop
// build decodes with a maintained image library; tests and the driver use
// ScriptedImageDecoder, which reads a PNG's header only. Game code checks through CheckPicture,
// which the desktop answers from a worker thread: a picture can take a while to decode, and the
// frames go on meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/pending.h"

namespace platform {

struct ImageInfo {
    int width = 0;
    int height = 0;
};

// One check's answer: the size, or no size and the reason.
struct ImageCheck {
    std::optional<ImageInfo> info;
    std::string error;
};

class ImageDecoder {
  public:
    using CheckDone = std::function<void(ImageCheck)>;

    // Neither side of an accepted picture is longer.
    static constexpr int kMaxSide = 2048;

    virtual ~ImageDecoder() = default;
    // The picture's size when `bytes` decode as a PNG or JPEG picture of at most kMaxSide on
    // each side; otherwise nullopt, with the reason in `error`. Never trusts the bytes.
    [[nodiscard]] virtual std::optional<ImageInfo> Check(std::span<const std::uint8_t> bytes,
                                                         std::string& error) const = 0;
    // Main thread only. Checks `bytes` as Check does and hands the answer to `done` on the main
    // thread; here within the call, in a decoder with a worker thread at a later frame.
    virtual void CheckLater(std::vector<std::uint8_t> bytes, CheckDone done);
};

// The answer of decoder.CheckLater(bytes), for a routine to await.
[[nodiscard]] engine::Pending<ImageCheck> CheckPicture(ImageDecoder& decoder,
                                                       std::vector<std::uint8_t> bytes);

// Accepts bytes that start with the PNG signature and a well-formed header chunk within the
// cap, and reads the size from it; the pixels are not decoded. Enough for tests and the
// headless driver, which draw nothing.
class ScriptedImageDecoder : public ImageDecoder {
  public:
    [[nodiscard]] std::optional<ImageInfo> Check(std::span<const std::uint8_t> bytes,
                                                 std::string& error) const override;
};

}  // namespace platform
