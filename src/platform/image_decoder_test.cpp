/*
 * Feeds the scripted decoder hand-built headers: one good picture, a table of refusals, then the
 * largest size allowed. Each refusal spoils one thing in otherwise plausible bytes, so a failing
 * row points at the check that let it through.
 */
#include "platform/image_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// Builds the shortest input the decoder accepts: 16 fixed bytes, then both sides with the high
// byte first, 24 bytes in all. A width of 64 is written as 00 00 00 40.
std::vector<std::uint8_t> PngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                'I',  'H', 'D', 'R'};
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back((v >> shift) & 0xff);
    return b;
}

TEST(ScriptedImageDecoder, AcceptsOnlyAPngHeaderWithinTheCap) {
    ScriptedImageDecoder decoder;
    std::string error;
    auto info = decoder.Check(PngHeader(64, 32), error);
    ASSERT_TRUE(info.has_value()) << error;
    EXPECT_EQ(info->width, 64);
    EXPECT_EQ(info->height, 32);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> truncated = PngHeader(8, 8);
    // Twenty bytes keep the width and cut off the height.
    truncated.resize(20);
    std::vector<std::uint8_t> wrongChunk = PngHeader(8, 8);
    // Index 12 is the "I" of "IHDR", after 8 signature and 4 length bytes.
    wrongChunk[12] = 'X';
    const Case refused[] = {
        {"empty", {}},
        {"jpeg signature", {0xff, 0xd8, 0xff, 0xe0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 0, 0}},
        {"truncated header", truncated},
        {"no header chunk", wrongChunk},
        {"too wide", PngHeader(ImageDecoder::kMaxSide + 1, 8)},
        {"too tall", PngHeader(8, ImageDecoder::kMaxSide + 1)},
        {"zero size", PngHeader(0, 8)},
    };
    for (const Case& c : refused) {
        // Without clearing, the message of an earlier row would satisfy the check on `error`.
        error.clear();
        EXPECT_FALSE(decoder.Check(c.bytes, error).has_value()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The cap is inclusive: 2048 passes where 2049 was refused above.
    EXPECT_TRUE(decoder.Check(PngHeader(ImageDecoder::kMaxSide, ImageDecoder::kMaxSide), error));
}

}  // namespace
}  // namespace platform
