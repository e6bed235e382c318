// Helpers for driving the editor end to end: an input script written as a user's actions one
// after another, and the screenshots read back as the palette indices they were written from.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace e2e {

// A script of the editor's inputs, each action a few ticks after the one before, so that every
// action lands in a pass of its own.
class EditorScript {
public:
    std::string text() const { return text_; }
    int now() const { return tick_; }

    EditorScript& wait(int ticks) {
        tick_ += ticks;
        return *this;
    }
    // One pass with the mouse at a driver position (x 0..639, y 0..199).
    EditorScript& mouse(int x, int y, int buttons) {
        line("mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons));
        return wait(1);
    }
    // A left-button press and release at a point, as one click.
    EditorScript& click(int x, int y, int buttons = 1) {
        mouse(x, y, 0);
        mouse(x, y, buttons);
        return mouse(x, y, 0);
    }
    EditorScript& tap(int keyCode) {
        line("tap " + std::to_string(keyCode));
        return wait(3);
    }
    // Alt held around a key: Alt+L 38, Alt+S 31, Alt+C 46.
    EditorScript& alt(int keyCode) {
        line("press 56");
        wait(1);
        line("tap " + std::to_string(keyCode));
        wait(2);
        line("release 56");
        return wait(3);
    }
    EditorScript& type(const std::string& s) {
        line("type " + s);
        return wait(int(s.size()) + 3);
    }
    // The picture a few passes after the last input, once the window shows it.
    EditorScript& shot(const std::string& file) {
        wait(4);
        line("shot " + file);
        return wait(1);
    }

private:
    void line(const std::string& s) { text_ += std::to_string(tick_) + " " + s + "\n"; }
    int tick_ = 5;
    std::string text_;
};

constexpr int keyEsc = 1, keyBackspace = 14, keyEnter = 28, keyUp = 0x48 + 0x58, keyDown = 0x50 + 0x58;

// A screenshot as the palette indices of its 320 x 200 pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;  // red, green, blue of each index, as shown
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline bool readPicture(const fs::path& path, Picture& picture) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
    picture.width = int(png_get_image_width(png, info));
    picture.height = int(png_get_image_height(png, info));
    picture.pixels.assign(size_t(picture.width) * picture.height, 0);
    if (indexed) {
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        for (int i = 0; i < count; ++i) picture.palette.insert(picture.palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
        for (int y = 0; y < picture.height; ++y) png_read_row(png, picture.pixels.data() + size_t(y) * picture.width, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return indexed;
}

}  // namespace e2e
