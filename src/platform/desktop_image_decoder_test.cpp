#include "platform/desktop_image_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <thread>

#include "engine/main_thread_queue.h"
#include "platform/desktop_test_images.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::MakeJpeg;
using testing::MakePng;
using testing::MakePngBomb;

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(Bytes& b, std::size_t at, std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * (width - 1 - i)));
}

// A PNG whose header claims another size, with its checksum made right again, so only the
// size is wrong.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = MakePng(8, 8);
    PutBigEndian(png, 16, width, 4);
    PutBigEndian(png, 20, height, 4);
    PutBigEndian(png, 29, Crc32(png.data() + 12, 17), 4);
    return png;
}

// A JPEG whose frame header claims another size.
Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
    Bytes jpeg = MakeJpeg(16, 16);
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            PutBigEndian(jpeg, i + 5, height, 2);
            PutBigEndian(jpeg, i + 7, width, 2);
            break;
        }
    return jpeg;
}

Bytes Cut(Bytes b, std::size_t keep) {
    b.resize(std::min(keep, b.size()));
    return b;
}

Bytes FlipByte(Bytes b, std::size_t at) {
    b[at] ^= 0x5a;
    return b;
}

TEST(DesktopImageDecoderTest, WholePicturesPassWithTheirSize) {
    const struct {
        const char* name;
        Bytes bytes;
        int width;
        int height;
    } cases[] = {
        {"png", MakePng(64, 32), 64, 32},
        {"png at the cap", MakePng(ImageDecoder::kMaxSide, 2), ImageDecoder::kMaxSide, 2},
        {"grey png, its stream ending with the rows", MakePngBomb(2048, 2048, 0), 2048, 2048},
        {"grey png with a few bytes past its rows", MakePngBomb(64, 64, 1000), 64, 64},
        {"jpeg", MakeJpeg(40, 24), 40, 24},
        {"progressive jpeg", MakeJpeg(33, 17, true), 33, 17},
        {"jpeg at the cap", MakeJpeg(3, ImageDecoder::kMaxSide), 3, ImageDecoder::kMaxSide},
    };
    const DesktopImageDecoder decoder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<ImageInfo> info = decoder.Check(c.bytes, error);
        ASSERT_TRUE(info.has_value()) << error;
        EXPECT_EQ(info->width, c.width);
        EXPECT_EQ(info->height, c.height);
    }
}

TEST(DesktopImageDecoderTest, EverythingElseIsRefusedWithItsReason) {
    const Bytes png = MakePng(64, 64);
    const Bytes jpeg = MakeJpeg(64, 64);
    // The end of the JPEG's data, without its end marker.
    const Bytes jpegWithoutEnd = Cut(jpeg, jpeg.size() - 2);
    const std::string gif = "GIF89a\x01\x00\x01\x00";
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"nothing", {}, "neither a PNG nor a JPEG"},
        {"a gif", Bytes(gif.begin(), gif.end()), "neither a PNG nor a JPEG"},
        {"png wider than the cap", MakePng(ImageDecoder::kMaxSide + 1, 1), "2049 x 1 is larger"},
        {"png header claiming 60000 x 60000", PngClaiming(60000, 60000), "60000 x 60000"},
        {"png header claiming 0 wide", PngClaiming(0, 8), "damaged PNG"},
        {"png cut inside its data", Cut(png, png.size() / 2), "damaged PNG"},
        {"png without its end chunk", Cut(png, png.size() - 12), "damaged PNG"},
        {"png with a damaged data chunk", FlipByte(png, png.size() - 20), "damaged PNG"},
        {"png signature alone", Cut(png, 8), "damaged PNG"},
        // 2048 x 2048 rows, then 256 MiB more zeros in the same stream (about 250 KiB).
        {"png whose data runs on past its rows", MakePngBomb(2048, 2048, 256u << 20),
         "image data runs on past its rows"},
        {"jpeg taller than the cap", MakeJpeg(1, ImageDecoder::kMaxSide + 1), "1 x 2049"},
        {"jpeg header claiming 60000 x 60000", JpegClaiming(60000, 60000), "60000 x 60000"},
        {"jpeg cut in half", Cut(jpeg, jpeg.size() / 2), "damaged JPEG"},
        {"jpeg without its end marker", jpegWithoutEnd, "damaged JPEG"},
        {"jpeg start marker alone", Cut(jpeg, 3), "damaged JPEG"},
    };
    const DesktopImageDecoder decoder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(decoder.Check(c.bytes, error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Given the main thread's queue, a check runs on the decoder's worker and its answer comes
// through the queue, so a picture that takes long to check never holds up a frame; a check
// still waiting when the decoder ends is never answered.
TEST(DesktopImageDecoderTest, ChecksLaterAnswerThroughTheMainThreadQueue) {
    engine::MainThreadQueue queue;
    std::vector<ImageCheck> answers;
    {
        DesktopImageDecoder decoder(queue.Poster());
        decoder.CheckLater(MakePng(20, 10), [&](ImageCheck c) { answers.push_back(std::move(c)); });
        decoder.CheckLater(MakePngBomb(2048, 2048, 64u << 20),
                           [&](ImageCheck c) { answers.push_back(std::move(c)); });
        EXPECT_TRUE(answers.empty()) << "answered inside the call";
        // Waits for the worker's posts, however long a loaded machine takes.
        while (answers.size() < 2) {
            queue.Drain();
            std::this_thread::yield();
        }
        ASSERT_TRUE(answers[0].info.has_value()) << answers[0].error;
        EXPECT_EQ(answers[0].info->width, 20);
        EXPECT_FALSE(answers[1].info.has_value());
        EXPECT_NE(answers[1].error.find("runs on past its rows"), std::string::npos);

        decoder.CheckLater(MakePng(8, 8), [&](ImageCheck c) { answers.push_back(std::move(c)); });
    }
    queue.Drain();
    EXPECT_EQ(answers.size(), 2u);
}

// Random damage to whole pictures: bytes flipped, runs overwritten, the file cut anywhere. The
// decoder must answer every time (the sanitizer build turns any bad read into a failure), and
// whatever it accepts must be within the cap.
TEST(DesktopImageDecoderTest, DamagedAndCutPicturesNeverCrashIt) {
    const Bytes seeds[] = {MakePng(48, 40), MakeJpeg(48, 40), MakeJpeg(40, 48, true)};
    std::mt19937 random(20241223);
    const DesktopImageDecoder decoder;
    int refused = 0;
    constexpr int kRounds = 3000;
    for (int round = 0; round < kRounds; ++round) {
        Bytes b = seeds[static_cast<std::size_t>(round) % std::size(seeds)];
        auto at = [&] {
            return std::uniform_int_distribution<std::size_t>(0, b.size() - 1)(random);
        };
        switch (round % 4) {
            case 0:  // a few flipped bytes
                for (int i = 0; i < 1 + round % 5; ++i)
                    b[at()] ^= static_cast<std::uint8_t>(random());
                break;
            case 1: {  // a run overwritten with one value, often 0xff (a marker in a JPEG)
                const std::size_t start = at();
                const std::size_t length = std::min<std::size_t>(b.size() - start, random() % 16);
                std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(start), length,
                            round % 8 == 1 ? 0xff : static_cast<std::uint8_t>(random()));
                break;
            }
            case 2:  // cut anywhere
                b.resize(at());
                break;
            default:  // flipped, then cut
                b[at()] ^= 0xff;
                b.resize(std::max<std::size_t>(1, at()));
                break;
        }
        std::string error;
        const std::optional<ImageInfo> info = decoder.Check(b, error);
        if (!info) {
            ++refused;
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_GE(info->width, 1);
        EXPECT_LE(info->width, ImageDecoder::kMaxSide);
        EXPECT_LE(info->height, ImageDecoder::kMaxSide);
    }
    // Nearly every damaged file must be refused; a flip inside an ancillary chunk or a JPEG's
    // coefficients can leave a picture that still decodes whole.
    EXPECT_GT(refused, kRounds / 2);
}

}  // namespace
}  // namespace platform
