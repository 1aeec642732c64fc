#include "platform/desktop_image_decoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kJpegStart[] = {0xff, 0xd8, 0xff};
// Working memory libjpeg may take for one picture: a progressive 2048 x 2048 picture in three
// colours needs about 25 MiB of coefficients.
constexpr long kJpegMemoryLimit = 64L << 20;

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() &&
           std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

std::string TooLarge(unsigned long width, unsigned long height) {
    return "picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " is larger than " + std::to_string(ImageDecoder::kMaxSide) + " on a side";
}

// Inflated image data a PNG may carry past its rows.
constexpr std::uint64_t kDataPastRows = 1 << 20;

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// The bytes a PNG's image data inflates to when it holds exactly its rows (a filter byte and
// the packed pixels of each, pass by pass when interlaced); nothing when the header is not one
// libpng would take, which it then refuses itself.
std::optional<std::uint64_t> PngRowBytes(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kHeaderEnd = 8 + 8 + 13;
    if (bytes.size() < kHeaderEnd || ReadBigEndian32(bytes.data() + 8) != 13 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint8_t* h = bytes.data() + 16;
    const std::uint64_t width = ReadBigEndian32(h);
    const std::uint64_t height = ReadBigEndian32(h + 4);
    const int depth = h[8];
    int channels = 0;
    switch (h[9]) {
        case 0:
            channels = 1;
            break;
        case 2:
            channels = 3;
            break;
        case 3:
            channels = 1;
            break;
        case 4:
            channels = 2;
            break;
        case 6:
            channels = 4;
            break;
        default:
            return std::nullopt;
    }
    if (width == 0 || height == 0 || width > ImageDecoder::kMaxSide ||
        height > ImageDecoder::kMaxSide || depth < 1 || depth > 16 || h[12] > 1)
        return std::nullopt;
    const std::uint64_t bits = static_cast<std::uint64_t>(channels) * depth;
    const auto rows = [bits](std::uint64_t w, std::uint64_t n) {
        return w == 0 || n == 0 ? 0 : n * ((w * bits + 7) / 8 + 1);
    };
    if (h[12] == 0) return rows(width, height);
    // Adam7: each pass's first column and row, and its steps across and down.
    constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& p : kPasses) {
        const auto count = [](std::uint64_t size, int first, int step) -> std::uint64_t {
            return size > static_cast<std::uint64_t>(first) ? (size - first + step - 1) / step : 0;
        };
        total += rows(count(width, p[0], p[2]), count(height, p[1], p[3]));
    }
    return total;
}

// Whether the image data stops inflating where its rows end. libpng inflates whatever follows
// the last row to its end and only warns that there is too much, so a few megabytes of
// compressed zeros there would cost gigabytes of inflating on every check: here the inflating
// stops a mebibyte past the rows (a little extra data libpng takes, as it always has). A file
// whose chunks do not walk is left to libpng to refuse.
bool PngDataEndsWithItsRows(std::span<const std::uint8_t> bytes, std::uint64_t rowBytes) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) return true;
    std::uint8_t out[1 << 16];
    std::uint64_t inflated = 0;
    bool ends = true;
    int rc = Z_OK;
    for (std::size_t at = 8; rc != Z_STREAM_END && bytes.size() - at >= 12;) {
        const std::uint32_t length = ReadBigEndian32(bytes.data() + at);
        if (length > bytes.size() - at - 12) break;
        const std::uint8_t* type = bytes.data() + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0) break;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            z.next_in = const_cast<Bytef*>(type + 4);
            z.avail_in = length;
            while (z.avail_in > 0 && rc == Z_OK) {
                z.next_out = out;
                z.avail_out = sizeof out;
                rc = inflate(&z, Z_NO_FLUSH);
                inflated += sizeof out - z.avail_out;
                if (inflated > rowBytes + kDataPastRows) {
                    ends = false;
                    rc = Z_STREAM_END;
                }
            }
            if (rc != Z_OK && rc != Z_STREAM_END) break;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    inflateEnd(&z);
    return ends;
}

// libpng reports a fatal error by jumping back to the decoding function. Everything that must
// be freed after such a jump lives in this struct, not in the function's locals.
struct PngRead {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep row = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    char message[256] = "";
};

void OnPngData(png_structp png, png_bytep out, std::size_t n) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (n > r->bytes.size() - r->at) png_error(png, "the file ends early");
    std::memcpy(out, r->bytes.data() + r->at, n);
    r->at += n;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message);
    png_longjmp(png, 1);
}

// A warning is an ancillary chunk libpng found damaged and skipped: the picture is still whole.
void OnPngWarning(png_structp, png_const_charp) {}

enum class Outcome { Whole, TooLarge, Damaged };

Outcome DecodePng(PngRead& r) {
    if (setjmp(png_jmpbuf(r.png)) != 0) return Outcome::Damaged;
    png_set_read_fn(r.png, &r, &OnPngData);
    // The header and the chunks before the image data, whose sizes libpng caps itself.
    png_read_info(r.png, r.info);
    r.width = png_get_image_width(r.png, r.info);
    r.height = png_get_image_height(r.png, r.info);
    if (r.width > ImageDecoder::kMaxSide || r.height > ImageDecoder::kMaxSide)
        return Outcome::TooLarge;
    const int passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    r.row = static_cast<png_bytep>(png_malloc(r.png, png_get_rowbytes(r.png, r.info)));
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < r.height; ++y) png_read_row(r.png, r.row, nullptr);
    // Up to the end chunk, checking every checksum on the way: a file cut after its last
    // pixel is not whole either.
    png_read_end(r.png, nullptr);
    return Outcome::Whole;
}

std::optional<ImageInfo> CheckPng(std::span<const std::uint8_t> bytes, std::string& error) {
    if (const std::optional<std::uint64_t> rowBytes = PngRowBytes(bytes);
        rowBytes && !PngDataEndsWithItsRows(bytes, *rowBytes)) {
        error = "damaged PNG picture: its image data runs on past its rows";
        return std::nullopt;
    }
    PngRead r;
    r.bytes = bytes;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, &OnPngError, &OnPngWarning);
    if (r.png != nullptr) r.info = png_create_info_struct(r.png);
    if (r.info == nullptr) {
        png_destroy_read_struct(&r.png, nullptr, nullptr);
        error = "cannot start the PNG decoder";
        return std::nullopt;
    }
    const Outcome outcome = DecodePng(r);
    if (r.row != nullptr) png_free(r.png, r.row);
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    switch (outcome) {
        case Outcome::Whole:
            return ImageInfo{static_cast<int>(r.width), static_cast<int>(r.height)};
        case Outcome::TooLarge:
            error = TooLarge(r.width, r.height);
            return std::nullopt;
        case Outcome::Damaged:
            break;
    }
    error = std::string("damaged PNG picture: ") + r.message;
    return std::nullopt;
}

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the decoding function. Warnings (libjpeg's word for data it patched over, such as a file
// that ends early) are collected and make the picture fail too.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void OnJpegMessage(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (level >= 0 || errors->warned) return;  // trace lines, or a later warning
    errors->warned = true;
    (*cinfo->err->format_message)(cinfo, errors->message);
}

void OnJpegProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number <= DesktopImageDecoder::kMaxJpegScans) return;
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans",
                  DesktopImageDecoder::kMaxJpegScans);
    std::longjmp(errors->jump, 1);
}

// No C++ object with a destructor lives in this function: a longjmp out of libjpeg would skip
// it. Everything it allocates is libjpeg's own and goes with jpeg_destroy_decompress.
Outcome DecodeJpeg(const std::uint8_t* data, std::size_t size, JpegErrors& errors,
                   unsigned long& width, unsigned long& height) {
    jpeg_decompress_struct cinfo;
    jpeg_progress_mgr progress;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &OnJpegError;
    errors.manager.emit_message = &OnJpegMessage;
    errors.warned = false;
    errors.message[0] = '\0';
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return Outcome::Damaged;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
    progress.progress_monitor = &OnJpegProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    width = cinfo.image_width;
    height = cinfo.image_height;
    if (width > static_cast<unsigned long>(ImageDecoder::kMaxSide) ||
        height > static_cast<unsigned long>(ImageDecoder::kMaxSide)) {
        jpeg_destroy_decompress(&cinfo);
        return Outcome::TooLarge;
    }
    jpeg_start_decompress(&cinfo);
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
        cinfo.output_width * static_cast<JDIMENSION>(cinfo.output_components), 1);
    while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, row, 1);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return errors.warned ? Outcome::Damaged : Outcome::Whole;
}

std::optional<ImageInfo> CheckJpeg(std::span<const std::uint8_t> bytes, std::string& error) {
    JpegErrors errors;
    unsigned long width = 0;
    unsigned long height = 0;
    switch (DecodeJpeg(bytes.data(), bytes.size(), errors, width, height)) {
        case Outcome::Whole:
            return ImageInfo{static_cast<int>(width), static_cast<int>(height)};
        case Outcome::TooLarge:
            error = TooLarge(width, height);
            return std::nullopt;
        case Outcome::Damaged:
            break;
    }
    error = std::string("damaged JPEG picture: ") + errors.message;
    return std::nullopt;
}

}  // namespace

DesktopImageDecoder::~DesktopImageDecoder() {
    _jobs.Stop();
    if (_worker.joinable()) _worker.join();
}

void DesktopImageDecoder::CheckLater(std::vector<std::uint8_t> bytes, CheckDone done) {
    if (!_answers.Open()) {
        ImageDecoder::CheckLater(std::move(bytes), std::move(done));
        return;
    }
    _jobs.Push({_answers.Await(std::move(done)), std::move(bytes)});
    if (!_worker.joinable()) _worker = std::thread([this] { Work(); });
}

void DesktopImageDecoder::Work() {
    while (std::optional<Job> job = _jobs.Next()) {
        ImageCheck check;
        check.info = Check(job->bytes, check.error);
        _answers.Deliver(job->id, std::move(check));
    }
}

std::optional<ImageInfo> DesktopImageDecoder::Check(std::span<const std::uint8_t> bytes,
                                                    std::string& error) const {
    if (StartsWith(bytes, kPngSignature)) return CheckPng(bytes, error);
    if (StartsWith(bytes, kJpegStart)) return CheckJpeg(bytes, error);
    error = "neither a PNG nor a JPEG picture";
    return std::nullopt;
}

}  // namespace platform
