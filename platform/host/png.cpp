/*
 * Writes a picture of palette indices as an 8-bit indexed PNG, enlarged by a whole factor. The
 * file comes from openOutputFile, libpng writes the header, palette and rows into it, and the
 * result counts as good only after the stream has closed without error.
 */
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/output_file.h"
#include "platform/pc/platform.h"

namespace platform {

bool writeIndexedPng(const std::string& fileName, const uint8_t* pixels, int width, int height,
                     const uint8_t* palette6bit, int scale, std::string* why, bool keepExisting) {
    if (scale < 1) scale = 1;
    std::string reason;
    FILE* f = openOutputFile(fileName, reason, keepExisting ? Existing::keep : Existing::replace);
    if (!f) {
        if (why) *why = reason;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A libpng error in the calls below jumps back to this setjmp, so one branch cleans up for
    // them and for a failed creation.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        if (why) *why = "the picture could not be written whole";
        return false;
    }
    png_init_io(png, f);
    const int w = width * scale, h = height * scale;
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    // The mask keeps an entry within 0..63: 63 becomes 255, and 32 becomes 8160 / 63 = 129.
    for (int i = 0; i < 256; ++i) {
        // 6-bit DAC values to 8 bits: v * 255 / 63.
        colours[i].red = png_byte((palette6bit[i * 3] & 63) * 255 / 63);
        colours[i].green = png_byte((palette6bit[i * 3 + 1] & 63) * 255 / 63);
        colours[i].blue = png_byte((palette6bit[i * 3 + 2] & 63) * 255 / 63);
    }
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        // Each source pixel becomes a scale by scale block: at scale 2, output rows 4 and 5 both
        // read source row 2.
        const uint8_t* src = pixels + size_t(y / scale) * width;
        for (int x = 0; x < w; ++x) row[size_t(x)] = src[x / scale];
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Read before fclose, after which the stream may not be touched.
    const bool written = ferror(f) == 0;
    if (fclose(f) != 0 || !written) {
        if (why) *why = strerror(errno);
        return false;
    }
    return true;
}

}  // namespace platform
