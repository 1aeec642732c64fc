// Pictures the desktop services' tests make for themselves, encoded by libpng and libjpeg: a
// w x h gradient as PNG bytes or as baseline or progressive JPEG bytes.
#pragma once

#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::testing {

// Fills rows from the top with interleaved channels and no padding. The value depends only on the
// position: x = 2, y = 1, channel 1 gives 14 + 3 + 50 = 67, and sums above 255 wrap around. Tests
// can therefore compute the pixel they expect.
inline std::vector<std::uint8_t> Gradient(int w, int h, int channels) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * channels));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[static_cast<std::size_t>((y * w + x) * channels + c)] =
                    static_cast<std::uint8_t>((x * 7 + y * 3 + c * 50) & 0xff);
    return pixels;
}

// Returns an empty vector if libpng reports a failure.
inline std::vector<std::uint8_t> MakePng(int w, int h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    const std::vector<std::uint8_t> pixels = Gradient(w, h, 4);
    png_alloc_size_t size = 0;
    // With no buffer, this call only works out the size needed; the second call writes the
    // picture.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0)
        return {};
    std::vector<std::uint8_t> out(size);
    if (png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr) == 0)
        return {};
    out.resize(size);
    return out;
}

inline std::vector<std::uint8_t> MakeJpeg(int w, int h, bool progressive = false) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The standard handler ends the process on a fatal error, so there is no failure to return. It
    // must be in place before the compressor is created.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and progressive
    // mode come after, or the defaults would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> pixels = Gradient(w, h, 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = pixels.data() + static_cast<std::size_t>(cinfo.next_scanline) * w * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Finishing flushes the last bytes and settles `buffer` and `size`, so the copy has to come
    // later.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    // The library allocated this memory with malloc, since it was given no buffer, and leaves the
    // release to the caller.
    std::free(buffer);
    return out;
}

}  // namespace platform::testing
