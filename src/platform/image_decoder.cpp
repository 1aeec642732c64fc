/*
 * Decides whether bytes are an acceptable picture and carries the answer to a caller that waits
 * for it. CheckPicture hands the bytes to CheckLater, whose default form runs Check at once, so
 * with such a decoder the awaited answer is complete on return. The scripted check reads a PNG's
 * first 24 bytes and ignores the rest.
 */
#include "platform/image_decoder.h"

#include <array>
#include <cstring>

namespace platform {
namespace {

// Each byte is widened to unsigned before its shift, so a high top byte never lands in a sign bit;
// 00 00 04 00 reads as 1024.
std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

}  // namespace

void ImageDecoder::CheckLater(std::vector<std::uint8_t> bytes, CheckDone done) {
    ImageCheck check;
    check.info = Check(bytes, check.error);
    done(std::move(check));
}

engine::Pending<ImageCheck> CheckPicture(ImageDecoder& decoder, std::vector<std::uint8_t> bytes) {
    engine::Pending<ImageCheck> checked;
    // The callback's copy and the returned one stand for the same pending answer, so a decoder may
    // complete it after this function has returned.
    decoder.CheckLater(std::move(bytes),
                       [checked](ImageCheck check) { checked.Complete(std::move(check)); });
    return checked;
}

std::optional<ImageInfo> ScriptedImageDecoder::Check(std::span<const std::uint8_t> bytes,
                                                     std::string& error) const {
    static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                                            '\r', '\n', 0x1a, '\n'};
    // Signature, then the header chunk: length 13, "IHDR", width, height.
    constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 8;
    // The length test comes first so that the memcmp and the fixed-offset reads below stay inside
    // the buffer.
    if (bytes.size() < kHeaderEnd ||
        std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0) {
        error = "not a PNG picture";
        return std::nullopt;
    }
    const std::uint8_t* chunk = bytes.data() + 8;
    if (ReadBigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) {
        error = "PNG picture without its header";
        return std::nullopt;
    }
    const std::uint32_t width = ReadBigEndian32(chunk + 8);
    const std::uint32_t height = ReadBigEndian32(chunk + 12);
    // Compared while still unsigned: a side of 0x80000000 or more is refused here and cannot turn
    // negative in the casts below.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        error = "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " is outside 1 to " + std::to_string(kMaxSide) + " on a side";
        return std::nullopt;
    }
    return ImageInfo{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace platform
