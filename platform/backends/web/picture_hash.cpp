// Pictures in the web page. The page has no PNG encoder (its build leaves libpng and zlib out), so
// a picture the program would write (a script's `shot`) is reported to the page instead: its file
// name and the 64-bit hash of its pixels, taken over the picture as a binary PPM ("P6 W H 255"
// and the RGB bytes, each 6-bit DAC value widened to 8 bits as the PNG writer does). A test
// decodes the native run's PNG files to the same bytes, so the two runs' pictures compare exactly.
#include <emscripten.h>

#include <string>

#include "platform/host/run_files.h"
#include "platform/pc/platform.h"

EM_JS(void, reportPictureToPage, (const char* name, const char* hash, const char* ppm, int bytes, double tick), {
    gruboPage.pictureTaken(UTF8ToString(name), UTF8ToString(hash), HEAPU8.subarray(ppm, ppm + bytes), tick);
});

namespace platform {

// Nothing is written, so there is no file to keep (keepExisting) and no reason to give (why).
bool writeIndexedPng(const std::string& fileName, const uint8_t* pixels, int width, int height,
                     const uint8_t* palette6bit, int scale, std::string*, bool) {
    if (scale < 1) scale = 1;
    const int w = width * scale, h = height * scale;
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    const size_t header = ppm.size();
    ppm.resize(header + size_t(w) * size_t(h) * 3);
    char* out = &ppm[header];
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = pixels + size_t(y / scale) * size_t(width);
        for (int x = 0; x < w; ++x) {
            const uint8_t* colour = palette6bit + src[x / scale] * 3;
            for (int c = 0; c < 3; ++c) *out++ = char((colour[c] & 63) * 255 / 63);
        }
    }
    const size_t slash = fileName.find_last_of('/');
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    reportPictureToPage(name.c_str(), hashBytes(ppm).c_str(), ppm.data(), int(ppm.size()), double(ticks()));
    return true;
}

}  // namespace platform
