// The video card: the two pages of mode 13h and text mode 3, the DAC behind its ports and the
// picture as shown, for the back ends and for screenshots.
#include <cstring>
#include <map>
#include <vector>

#include "platform/host/output_file.h"
#include "platform/pc/machine_parts.h"
#include "platform/pc/text_font.h"

namespace platform {

using namespace detail;

namespace {

// Anything but 13h is treated as text mode, so the initial 3 shows the text page.
uint16_t currentMode = 3;
uint8_t graphics[64000];
uint8_t text[textColumns * textRows * 2];
uint8_t dac[768];
// The ports keep separate positions for reading and writing. Components stay in 0..2 and the 8-bit
// indices wrap from 255 to 0, so index * 3 + component never passes 767.
uint8_t dacWriteIndex = 0, dacReadIndex = 0, dacWriteComponent = 0, dacReadComponent = 0;
bool retraceToggle = false;

// The attribute colours of the text mode go through these DAC entries (the attribute controller's
// default mapping).
const uint8_t textDacIndex[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

namespace detail {

void setDefaultDac() {
    // The EGA-compatible colours of the first 64 entries: rgbRGB bits, then a grey ramp.
    for (int i = 0; i < 64; ++i) {
        // Each colour has one bit worth 42 and one worth 21. Entry 20 (010100b) has bits 2 and 4
        // set, giving red 42, green 21, blue 0: the brown that text colour 6 is mapped to.
        auto level = [&](int hi, int lo) { return uint8_t(((i >> hi) & 1) * 42 + ((i >> lo) & 1) * 21); };
        dac[i * 3 + 0] = level(2, 5);
        dac[i * 3 + 1] = level(1, 4);
        dac[i * 3 + 2] = level(0, 3);
    }
    // Entry 64 gets 0 and entry 255 gets 191 * 63 / 191 = 63, so the ramp spans the whole 6-bit
    // range.
    for (int i = 64; i < 256; ++i) dac[i * 3] = dac[i * 3 + 1] = dac[i * 3 + 2] = uint8_t((i - 64) * 63 / 191);
}

void clearTextPage() {
    for (int i = 0; i < textColumns * textRows; ++i) {
        text[i * 2] = ' ';
        text[i * 2 + 1] = 7;
    }
}

// Writing an index restarts at red, even in the middle of a triple. Data writes then go red,
// green, blue and on to the next entry, so one index write and 768 data writes load the whole DAC.
void dacPortWrite(uint16_t port, uint8_t value) {
    if (port == 0x3C7) {
        dacReadIndex = value;
        dacReadComponent = 0;
    } else if (port == 0x3C8) {
        dacWriteIndex = value;
        dacWriteComponent = 0;
    } else if (port == 0x3C9) {
        dac[dacWriteIndex * 3 + dacWriteComponent] = value & 63;
        if (++dacWriteComponent == 3) {
            dacWriteComponent = 0;
            ++dacWriteIndex;
        }
    }
}

uint8_t dacPortRead(uint16_t port) {
    if (port == 0x3C9) {
        const uint8_t v = dac[dacReadIndex * 3 + dacReadComponent];
        if (++dacReadComponent == 3) {
            dacReadComponent = 0;
            ++dacReadIndex;
        }
        return v;
    }
    if (port == 0x3DA) {
        // Alternates so that a loop polling for the retrace edge always finishes.
        retraceToggle = !retraceToggle;
        // Bit 3 is the vertical retrace flag; waiting for it to be set or clear takes at most two
        // reads.
        return retraceToggle ? 0x08 : 0x00;
    }
    if (port == 0x3C8) return dacWriteIndex;
    return 0;
}

}  // namespace detail

void setVideoMode(uint16_t mode) {
    currentMode = mode;
    // The default colours come back even when the mode stays the same, so a program's palette has
    // to be loaded after this call.
    setDefaultDac();
    if (mode == 0x13) {
        takePagesForWriting(graphics, sizeof graphics);
        memset(graphics, 0, sizeof graphics);
    } else {
        clearTextPage();
        setCursor(0, 0);
    }
    videoModeChanged();
}

uint16_t videoMode() { return currentMode; }
uint8_t* graphicsPage() { return graphics; }
uint8_t* textPage() { return text; }

void setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    dac[index * 3] = red & 63;
    dac[index * 3 + 1] = green & 63;
    dac[index * 3 + 2] = blue & 63;
}

void getDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
    red = dac[index * 3];
    green = dac[index * 3 + 1];
    blue = dac[index * 3 + 2];
}

namespace detail {

// Looking uses up the change: a differing state is copied, so a second call with nothing drawn in
// between returns false. The start value FFFFh differs from modes 3 and 13h, so the first look in
// either reports a change.
bool screenChangedSinceLastLook() {
    static uint16_t shownMode = 0xFFFF;
    static uint8_t shownPage[sizeof graphics], shownDac[sizeof dac];
    const uint8_t* page = currentMode == 0x13 ? graphics : text;
    const size_t bytes = currentMode == 0x13 ? sizeof graphics : sizeof text;
    // The mode is compared first because shownPage holds the page of the last mode shown; after a
    // switch its bytes mean nothing for the new one.
    if (shownMode == currentMode && memcmp(shownPage, page, bytes) == 0 && memcmp(shownDac, dac, sizeof dac) == 0)
        return false;
    shownMode = currentMode;
    memcpy(shownPage, page, bytes);
    memcpy(shownDac, dac, sizeof dac);
    return true;
}

// Pixels come out as 0x00RRGGBB with no gap between rows, so the buffer must hold 320 x 200 of
// them in mode 13h and 640 x 400 in text mode.
void renderScreen(uint32_t* pixels, int& width, int& height) {
    auto rgb = [](const uint8_t* e) {
        // Widens 0..63 to 0..255: 21 becomes 85, 42 becomes 170.
        auto c = [](uint8_t v) { return uint32_t(v & 63) * 255 / 63; };
        return c(e[0]) << 16 | c(e[1]) << 8 | c(e[2]);
    };
    if (currentMode == 0x13) {
        width = 320;
        height = 200;
        uint32_t lut[256];
        for (int i = 0; i < 256; ++i) lut[i] = rgb(&dac[i * 3]);
        for (int i = 0; i < 64000; ++i) pixels[i] = lut[graphics[i]];
        return;
    }
    width = textColumns * textCellWidth;
    height = textRows * textCellHeight;
    for (int row = 0; row < textRows; ++row)
        for (int col = 0; col < textColumns; ++col) {
            const uint8_t* cell = &text[(row * textColumns + col) * 2];
            // Attribute 1Fh gives colour 15 (DAC entry 63) on colour 1 (DAC entry 1). The
            // background has three bits; bit 7 has no effect.
            const uint32_t fg = rgb(&dac[textDacIndex[cell[1] & 15] * 3]);
            const uint32_t bg = rgb(&dac[textDacIndex[(cell[1] >> 4) & 7] * 3]);
            const uint8_t* glyph = textGlyph(cell[0]);
            for (int y = 0; y < textCellHeight; ++y) {
                uint32_t* out = &pixels[(row * textCellHeight + y) * width + col * textCellWidth];
                for (int x = 0; x < textCellWidth; ++x) out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
            }
        }
}

}  // namespace detail

bool writeScreenshot(const std::string& fileName, bool keepExisting) {
    std::string why;
    // The page and the DAC already form an indexed picture, so they are written without rendering.
    if (currentMode == 0x13) {
        if (writeIndexedPng(fileName, graphics, 320, 200, dac, 1, &why, keepExisting)) return true;
        reportOutputFailure(fileName, "the picture", why);
        return false;
    }
    static uint32_t pixels[maxScreenPixels];
    int w = 0, h = 0;
    renderScreen(pixels, w, h);
    // Reduce to an indexed picture: the screen never holds more than 256 distinct colours.
    std::vector<uint8_t> index(size_t(w) * h);
    std::vector<uint32_t> colours;
    std::map<uint32_t, uint8_t> lookup;
    for (int i = 0; i < w * h; ++i) {
        auto it = lookup.find(pixels[i]);
        if (it == lookup.end()) {
            // Indices follow the order of first appearance. Text mode draws from the 16 entries of
            // textDacIndex, so the cap at 255 is not reached.
            const uint8_t n = uint8_t(colours.size() < 256 ? colours.size() : 255);
            if (colours.size() < 256) colours.push_back(pixels[i]);
            it = lookup.emplace(pixels[i], n).first;
        }
        index[i] = it->second;
    }
    uint8_t palette[768] = {};
    for (size_t i = 0; i < colours.size(); ++i) {
        palette[i * 3] = uint8_t(((colours[i] >> 16) & 255) * 63 / 255);
        palette[i * 3 + 1] = uint8_t(((colours[i] >> 8) & 255) * 63 / 255);
        palette[i * 3 + 2] = uint8_t((colours[i] & 255) * 63 / 255);
    }
    if (writeIndexedPng(fileName, index.data(), w, h, palette, 1, &why, keepExisting)) return true;
    reportOutputFailure(fileName, "the picture", why);
    return false;
}

}  // namespace platform
