// What a virtual X display shows: the programs' windows found by their titles, their contents
// grabbed as the person in front of the screen would see them, and the input focus moved, for
// tests of the real window.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// 0xRRGGBB pixels of a part of the screen.
struct ScreenPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // The smallest rectangle holding every pixel that is not black ({0,0,0,0} when none).
    struct Box {
        int left, top, right, bottom;  // right and bottom one past
    };
    Box notBlack() const {
        Box b{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) != 0) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x + 1);
                    b.bottom = std::max(b.bottom, y + 1);
                }
        return b.right == 0 ? Box{0, 0, 0, 0} : b;
    }
};

inline bool writeRgbPng(const std::string& path, const ScreenPicture& p) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(p.width) * 3);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            row[size_t(x) * 3] = uint8_t(c >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(c >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return true;
}

class XScreen {
public:
    explicit XScreen(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~XScreen() {
        if (display_) XCloseDisplay(display_);
    }
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    bool open() const { return display_ != nullptr; }

    struct Place {
        Window window = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };

    // The mapped top-level window of that title (0 when there is none).
    Place find(const std::string& title) {
        Place found;
        Window root = DefaultRootWindow(display_), parent, *children = nullptr;
        unsigned count = 0;
        XSync(display_, False);
        if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return found;
        for (unsigned i = 0; i < count; ++i) {
            char* name = nullptr;
            XWindowAttributes a;
            if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) continue;
            const bool named = XFetchName(display_, children[i], &name) && name && title == name;
            if (name) XFree(name);
            if (named) found = {children[i], a.x, a.y, a.width, a.height};
        }
        if (children) XFree(children);
        return found;
    }

    // Waits up to the time for the condition on the window of that title.
    Place waitFor(const std::string& title, const std::function<bool(const Place&)>& ready,
                  std::chrono::milliseconds longest = std::chrono::milliseconds(30000)) {
        const auto end = std::chrono::steady_clock::now() + longest;
        Place p;
        do {
            p = find(title);
            if (p.window && ready(p)) return p;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < end);
        return p;
    }

    ScreenPicture grab(const Place& p) {
        ScreenPicture picture;
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), p.x, p.y, unsigned(p.width),
                                  unsigned(p.height), AllPlanes, ZPixmap);
        if (!image) return picture;
        picture.width = p.width;
        picture.height = p.height;
        picture.pixels.resize(size_t(p.width) * size_t(p.height));
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                picture.pixels[size_t(y) * size_t(p.width) + size_t(x)] = uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return picture;
    }

    // The whole screen.
    ScreenPicture grabScreen() {
        const Screen* s = DefaultScreenOfDisplay(display_);
        return grab({0, 0, 0, WidthOfScreen(s), HeightOfScreen(s)});
    }

    void focus(Window w) {
        XSetInputFocus(display_, w, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
    }
    // The focus goes to nobody's window.
    void unfocus() { focus(DefaultRootWindow(display_)); }

private:
    Display* display_;
};

}  // namespace e2e
