/*
 * Exercises the asset loader against real files that each test writes into its own scratch folder.
 * Small PNGs, WAVs and hand-built Ogg streams go in, a loader function runs over the folder or one
 * file, and the returned counts, sizes, lengths or reason are compared with what was written.
 * Tests that call LoadAssets also look into a local Resources object to see what was registered.
 * The log is shared by the whole process, so a test that searches it clears it first.
 */
#include "desktop/asset_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "desktop/desktop_test_support.h"
#include "desktop/sdl_app.h"
#include "engine/log.h"

namespace lumora::desktop {
namespace {

using testing::ScratchDir;
using testing::WritePng;
using testing::WriteWav;

// The second picture ends in ".PNG", so an extension has to match in either case. The two sounds
// use different sample rates, so a length worked out with one fixed rate would be wrong for one of
// them.
TEST(AssetLoaderTest, RegistersPicturesAndSoundsByPathWithoutExtension) {
    ScratchDir dir;
    ASSERT_TRUE(WritePng(dir.File("character/item/a000.png"), 132, 128, 0xFF0000FF));
    ASSERT_TRUE(WritePng(dir.File("character/monster/b079.PNG"), 66, 70, 0x00FF00FF));
    ASSERT_TRUE(WritePng(dir.File("ui/tile.png"), 128, 64, 0xFFFFFFFF));
    ASSERT_TRUE(WriteWav(dir.File("sound/click.wav"), 0.25f));
    ASSERT_TRUE(WriteWav(dir.File("sound/music.wav"), 3.0f, 44100));
    // Not assets: a note, a hidden file and a hidden folder.
    std::ofstream(dir.File("ui/readme.txt")) << "notes";
    // Both hidden pictures are readable PNGs. If the loader visited them they would raise the
    // sprite count from 3 to 5 rather than show up as unreadable.
    ASSERT_TRUE(WritePng(dir.File("ui/.backup.png"), 8, 8, 0));
    ASSERT_TRUE(WritePng(dir.File(".cache/ui/tile.png"), 8, 8, 0));

    engine::Resources resources;
    const AssetCounts counts = LoadAssets(dir.Path().string(), resources);
    EXPECT_EQ(counts.sprites, 3);
    EXPECT_EQ(counts.clips, 2);
    EXPECT_EQ(counts.unreadable, 0);

    struct SpriteCase {
        const char* path;
        engine::Vector2 size;
        float pixelsPerUnit;
    };
    // Character art gets its scale from its width alone: 132 / 0.66 is 200 pixels per unit and 66
    // / 0.66 is 100. The height plays no part, and the picture outside "character/" takes the
    // fixed default.
    const SpriteCase sprites[] = {
        {"character/item/a000", {132, 128}, 132 / kCharacterWorldSize},
        {"character/monster/b079", {66, 70}, 66 / kCharacterWorldSize},
        {"ui/tile", {128, 64}, kDefaultPixelsPerUnit},
    };
    for (const SpriteCase& c : sprites) {
        SCOPED_TRACE(c.path);
        const auto sprite = resources.LoadSprite(c.path);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->pixelSize, c.size);
        EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, c.pixelsPerUnit);
        // The source has to name a file on disk, because the pixels are loaded from it later.
        EXPECT_TRUE(std::filesystem::exists(sprite->source)) << sprite->source;
    }
    // The scale undone: 132 pixels at 200 per unit come back to a world width of 0.66.
    EXPECT_NEAR(resources.LoadSprite("character/item/a000")->WorldSize().x, 0.66f, 1e-5f);

    const auto click = resources.LoadClip("sound/click");
    const auto music = resources.LoadClip("sound/music");
    ASSERT_NE(click, nullptr);
    ASSERT_NE(music, nullptr);
    // WriteWav drops the fraction of a frame: 0.25 s at 22050 Hz is 5512.5 frames, written as
    // 5512, which lasts 0.24998 s. The tolerance covers that loss.
    EXPECT_NEAR(click->length, 0.25f, 1e-3f);
    EXPECT_NEAR(music->length, 3.0f, 1e-3f);
    EXPECT_EQ(click->name, "click");
    EXPECT_EQ(resources.LoadAllSprites("ui").size(), 1u);
}

// One unreadable file must not stop the rest from loading. The false PNG is 32 bytes long, more
// than the 24 that hold a PNG's size, so its length alone does not give it away. The false WAV has
// the RIFF and WAVE marks but no chunks after them. Each stream is a temporary that closes at the
// end of its statement, so the text is on disk before LoadAssets runs.
TEST(AssetLoaderTest, SkipsFilesItCannotReadAndLogsThem) {
    ScratchDir dir;
    ASSERT_TRUE(WritePng(dir.File("ui/good.png"), 4, 4, 0xFFFFFFFF));
    std::ofstream(dir.File("ui/broken.png")) << "not a picture at all, just words";
    std::ofstream(dir.File("sound/broken.wav")) << "RIFF....WAVE";
    engine::Log::Clear();
    engine::Resources resources;
    const AssetCounts counts = LoadAssets(dir.Path().string(), resources);
    EXPECT_EQ(counts.sprites, 1);
    EXPECT_EQ(counts.clips, 0);
    EXPECT_EQ(counts.unreadable, 2);
    EXPECT_EQ(resources.LoadSprite("ui/broken"), nullptr);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "broken.png"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "broken.wav"));
}

TEST(AssetLoaderTest, AMissingFolderRegistersNothing) {
    engine::Log::Clear();
    engine::Resources resources;
    const AssetCounts counts = LoadAssets("/nonexistent/lumora/assets", resources);
    // No count goes below zero, so a sum of 0 means that all three are 0.
    EXPECT_EQ(counts.sprites + counts.clips + counts.unreadable, 0);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "/nonexistent/lumora/assets"));
}

// A folder the game can start from, then one fault at a time, each named in the reason.
TEST(AssetLoaderTest, TellsWhyAFolderCannotBeTheGamesAssets) {
    // Builds the smallest folder these cases treat as complete. It holds two tile pictures, so one
    // can be broken while the other stays good. The music file is plain text, yet the "none" case
    // expects no complaint, so this check does not require a decodable Ogg stream.
    auto complete = [](const ScratchDir& dir) {
        for (const char* picture : {"ui/tile.png", "ui/button.png", "ui/panel.png",
                                    "character/item/a000.png", "character/item/a001.png"})
            EXPECT_TRUE(WritePng(dir.File(picture), 8, 8, 0xFFFFFFFF));
        for (const char* clip : {"click", "good", "bad", "finish", "gameover", "shuffle", "popup"})
            EXPECT_TRUE(WriteWav(dir.File(std::string("sound/") + clip + ".wav"), 0.1f));
        std::ofstream(dir.File("sound/music.ogg")) << "an Ogg stream";
    };
    struct Case {
        const char* fault;
        std::function<void(const ScratchDir&)> spoil;
        std::string reason;  // empty: the folder serves
    };
    namespace fs = std::filesystem;
    // The "none" row is the control: it shows that the folder passes untouched, so each other
    // reason comes from its own fault. Writing "x" over a001.png truncates the picture to one
    // byte.
    const Case cases[] = {
        {"none", [](const ScratchDir&) {}, ""},
        {"no folder", [](const ScratchDir& d) { fs::remove_all(d.Path()); }, "no folder there"},
        {"no tile art", [](const ScratchDir& d) { fs::remove_all(d.File("character")); },
         "no tile pictures in character/item"},
        {"broken tile",
         [](const ScratchDir& d) { std::ofstream(d.File("character/item/a001.png")) << "x"; },
         "character/item/a001.png is not a readable PNG"},
        {"no tile face", [](const ScratchDir& d) { fs::remove(d.File("ui/tile.png")); },
         "ui/tile.png is missing"},
        {"no click", [](const ScratchDir& d) { fs::remove(d.File("sound/click.wav")); },
         "sound/click.wav is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A new folder for each case keeps one fault from leaking into the next. Its destructor
        // ignores errors, so the case that deletes the folder itself is fine.
        ScratchDir dir;
        complete(dir);
        c.spoil(dir);
        EXPECT_EQ(AssetsFolderProblem(dir.Path().string()), c.reason);
    }
    EXPECT_EQ(AssetsFolderProblem(DefaultAssetsDir()), "");  // the folder we ship
}

// The sides differ, so swapping them would show, and 300 needs two bytes, so a wrong byte order
// would show too.
TEST(AssetLoaderTest, ReadsThePngSizeFromTheHeaderOnly) {
    ScratchDir dir;
    const std::string file = dir.File("wide.png");
    ASSERT_TRUE(WritePng(file, 300, 7, 0x123456FF));
    EXPECT_EQ(ReadPngSize(file), (engine::Vector2{300, 7}));
    // A file cut off after its header still tells its size; one cut inside the header does not.
    std::filesystem::resize_file(file, 24);
    EXPECT_EQ(ReadPngSize(file), (engine::Vector2{300, 7}));
    // The size ends at byte 24: 8 bytes of signature, 8 of chunk length and type, then 4 each for
    // width and height. At 20 bytes the width is whole but the height is gone.
    std::filesystem::resize_file(file, 20);
    EXPECT_FALSE(ReadPngSize(file).has_value());
}

// An Ogg page: the header, one segment holding `packet`, at `granule` samples.
std::string OggPage(std::uint64_t granule, const std::string& packet) {
    std::string page = "OggS";
    page += '\0';  // version
    page += '\0';  // flags
    // The granule is stored as eight bytes, lowest first: 1000 (0x3E8) becomes E8 03 and six
    // zeros.
    for (int i = 0; i < 8; ++i) page += static_cast<char>((granule >> (8 * i)) & 0xFF);
    page += std::string(12, '\0');  // serial, sequence, checksum: not read
    // One segment, then its size in a single byte. The packet must stay under 255 bytes, since a
    // size of 255 means that the packet goes on in another segment.
    page += '\1';
    page += static_cast<char>(packet.size());
    return page + packet;
}

// The lowest `bytes` bytes of `v`, low byte first, as Ogg codec headers store numbers: Le(312, 2)
// gives 38 01. Higher bytes are dropped.
std::string Le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

TEST(AssetLoaderTest, ReadsOggLengthsFromTheLastPage) {
    struct Case {
        const char* name;
        std::string header;
        std::uint64_t lastGranule;
        std::optional<float> seconds;
    };
    const std::string vorbis =
        std::string("\x01vorbis") + Le(0, 4) + '\1' + Le(22050, 4) + std::string(15, '\0');
    const std::string opus =
        std::string("OpusHead") + '\1' + '\2' + Le(312, 2) + Le(48000, 4) + std::string(3, '\0');
    // Vorbis divides the last granule by the header's rate: 66150 / 22050 is 3 s. Opus first takes
    // off the 312 priming samples: (24312 - 312) / 48000 is 0.5 s. The last row has sound pages
    // but a header of neither codec, so no length can be told.
    const Case cases[] = {
        {"vorbis", vorbis, 22050 * 3, 3.0f},
        {"opus, less its priming samples", opus, 312 + 48000 / 2, 0.5f},
        {"unknown codec", std::string("\x01speex") + std::string(30, '\0'), 1000, std::nullopt},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File("sound/clip.ogg");
        // Each case overwrites the same file. The middle page at granule 1000 is a decoy: a reader
        // that stopped there would report about 0.05 s for the Vorbis case.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << OggPage(0, c.header) << OggPage(1000, std::string(40, 'x'))
            << OggPage(c.lastGranule, std::string(40, 'y'));
        const std::optional<float> length = ReadClipLength(file);
        // Stops the test on a mismatch, so `length` is known to hold a value wherever it is
        // dereferenced below.
        ASSERT_EQ(length.has_value(), c.seconds.has_value());
        if (c.seconds) {
            EXPECT_NEAR(*length, *c.seconds, 1e-4f);
        }
    }
    const std::string notOgg = dir.File("sound/words.ogg");
    std::ofstream(notOgg) << "these are words, not a stream";
    EXPECT_FALSE(ReadClipLength(notOgg).has_value());
}

}  // namespace
}  // namespace lumora::desktop
