#include "platform/backends/sdl/picture.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/host/output_file.h"
#include "platform/pc/text_font.h"

namespace platform::detail {

void cannotOpenWindow(const char* why) {
    fprintf(stderr, "cannot open a window: %s (GRUBO_HEADLESS=1 runs without one)\n", why);
    std::exit(1);
}

void SdlPicture::open(const char* title) {
    const bool smooth = settingIs("GRUBO_SCALING", "smooth");
    if (!smooth && !settingIs("GRUBO_SCALING", "sharp") && !settingIs("GRUBO_SCALING", ""))
        settingError("GRUBO_SCALING", "sharp or smooth");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, smooth ? "linear" : "nearest");
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) cannotOpenWindow(SDL_GetError());

    // The game keeps its own 70 Hz whatever the display does. A display at least that fast shows
    // every frame, waiting for its retrace; a slower one shows, at each retrace, the newest
    // frame finished before it (GRUBO_DISPLAY_HZ stands in for a display that cannot tell).
    int hz = int(numberSetting("GRUBO_DISPLAY_HZ", 0, 1000));
    SDL_DisplayMode mode;
    if (hz == 0) hz = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    fastDisplay_ = hz >= 70;
    retracePeriod_ = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1000000000 / hz));
    nextRetrace_ = Clock::now() + retracePeriod_;

    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // A GL that rasterizes in software (a virtual display, a machine without a GPU driver) costs
    // many times the work of SDL's own software renderer writing straight to the window.
    if (renderer_ && drawsInSoftware()) {
        SDL_DestroyRenderer(renderer_);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = nullptr;
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) cannotOpenWindow(SDL_GetError());
    textures_[0] = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    textures_[1] = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 400);

    const char* log = getenv("GRUBO_FRAME_LOG");
    std::string why;
    if (log && *log && !(frameLog_ = openOutputFile(log, why))) reportOutputFailure(log, "the frame log", why);
    logStart_ = Clock::now();
    present(true);
}

void SdlPicture::close() {
    if (noticeTexture_) SDL_DestroyTexture(noticeTexture_);
    noticeTexture_ = nullptr;
    if (frameLog_) {
        const bool failed = ferror(frameLog_) != 0;
        if (fclose(frameLog_) != 0 || failed) reportOutputFailure(getenv("GRUBO_FRAME_LOG"), "the frame log", "a write failed");
    }
    frameLog_ = nullptr;
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void SdlPicture::logTick(unsigned long long tick) {
    if (!frameLog_) return;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - logStart_).count();
    fprintf(frameLog_, "%lld tick %llu\n", static_cast<long long>(us), tick);
}

void SdlPicture::frameFinished(Clock::time_point nextFrame) {
    if (fastDisplay_) {
        present(false);
        return;
    }
    const auto now = Clock::now();
    if (nextRetrace_ + retracePeriod_ * 8 < now) nextRetrace_ = now;  // long away: count afresh
    while (nextRetrace_ <= now) nextRetrace_ += retracePeriod_;
    // A newer frame will be finished before this retrace: that one is shown instead.
    if (nextFrame < nextRetrace_) return;
    present(false);
    nextRetrace_ += retracePeriod_;  // this retrace has its frame
}

void SdlPicture::showIfDue() {
    const auto now = Clock::now();
    if (now < nextRetrace_) return;
    present(false);
    nextRetrace_ = now + retracePeriod_;
}

void SdlPicture::present(bool force) {
    if (!notice_.empty() && Clock::now() >= noticeUntil_) showNotice("", 0);
    // What is compared is the page and the palette, so a screen that waits shows nothing anew.
    if (!screenChangedSinceLastLook() && !invalidated_ && !force) return;
    invalidated_ = false;
    static uint32_t pixels[maxScreenPixels];
    int w = 0, h = 0;
    renderScreen(pixels, w, h);
    SDL_Texture* texture = textures_[w == 320 ? 0 : 1];
    SDL_UpdateTexture(texture, nullptr, pixels, w * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect place = pictureRect();
    SDL_RenderCopy(renderer_, texture, nullptr, &place);
    drawNotice(place);
    const auto before = Clock::now();
    SDL_RenderPresent(renderer_);
    const auto after = Clock::now();
    // A present that came back after the retrace it was meant for was held for the display's own
    // retrace: the retraces come from there on.
    if (!fastDisplay_ && after - before > std::chrono::milliseconds(1) && after > nextRetrace_) nextRetrace_ = after;
    if (frameLog_) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(after - logStart_).count();
        fprintf(frameLog_, "%lld present %llu\n", static_cast<long long>(us), static_cast<unsigned long long>(tickCounter));
    }
}

namespace {

// The characters of a notice in the text screen's glyphs: UTF-8 read, the ellipsis drawn as three
// dots in one cell, anything else outside ASCII as '?'.
std::vector<std::vector<int>> noticeLines(const std::string& text) {
    constexpr int ellipsis = -1;
    std::vector<std::vector<int>> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            lines.emplace_back();
        } else if (c < 0x80) {
            lines.back().push_back(c);
        } else if (text.compare(i, 3, "\u2026") == 0) {
            lines.back().push_back(ellipsis);
            i += 2;
        } else {
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
            lines.back().push_back('?');
        }
    }
    return lines;
}

}  // namespace

void SdlPicture::showNotice(const std::string& text, double seconds) {
    if (text == notice_ && seconds <= 0) return;
    notice_ = text;
    noticeUntil_ = seconds > 0 ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(seconds))
                               : Clock::time_point::max();
    if (noticeTexture_) SDL_DestroyTexture(noticeTexture_);
    noticeTexture_ = nullptr;
    invalidate();
    if (frameLog_) {
        std::string line = notice_;
        for (char& c : line)
            if (c == '\n') c = '|';
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - logStart_).count();
        fprintf(frameLog_, "%lld notice %s\n", static_cast<long long>(us), line.c_str());
    }
    if (notice_.empty()) return;

    const std::vector<std::vector<int>> lines = noticeLines(notice_);
    size_t columns = 0;
    for (const auto& line : lines) columns = std::max(columns, line.size());
    constexpr int margin = 8;
    noticeWidth_ = int(columns) * textCellWidth + 2 * margin;
    noticeHeight_ = int(lines.size()) * textCellHeight + 2 * margin;
    // A dark, slightly see-through box with light grey letters, like the text screen's.
    std::vector<uint32_t> pixels(size_t(noticeWidth_) * noticeHeight_, 0xD0000000u);
    const uint8_t* dot = textGlyph('.');
    for (size_t row = 0; row < lines.size(); ++row)
        for (size_t col = 0; col < lines[row].size(); ++col) {
            const int c = lines[row][col];
            const uint8_t* glyph = textGlyph(uint8_t(c < 0 ? '.' : c));
            for (int y = 0; y < textCellHeight; ++y) {
                const uint8_t bits = c < 0 ? (dot[y] ? 0xDB : 0) : glyph[y];
                for (int x = 0; x < textCellWidth; ++x)
                    if (bits & (0x80 >> x))
                        pixels[size_t(margin + int(row) * textCellHeight + y) * noticeWidth_ + margin +
                               int(col) * textCellWidth + x] = 0xFFE0E0E0u;
            }
        }
    noticeTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, noticeWidth_,
                                       noticeHeight_);
    if (!noticeTexture_) return;
    SDL_SetTextureBlendMode(noticeTexture_, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(noticeTexture_, nullptr, pixels.data(), noticeWidth_ * 4);
}

// The notice at the size of the text screen's letters in this picture (at least its own pixels,
// smaller only when it would not fit), in the middle.
void SdlPicture::drawNotice(const SDL_Rect& picture) {
    if (!noticeTexture_) return;
    double scale = std::max(1.0, picture.h / 400.0);
    if (noticeWidth_ * scale > picture.w) scale = double(picture.w) / noticeWidth_;
    const int w = int(noticeWidth_ * scale), h = int(noticeHeight_ * scale);
    const SDL_Rect box = {picture.x + (picture.w - w) / 2, picture.y + (picture.h - h) / 2, w, h};
    SDL_RenderCopy(renderer_, noticeTexture_, nullptr, &box);
}

// The picture keeps the 4:3 shape of the monitor at the largest size the window holds, centred.
SDL_Rect SdlPicture::pictureRect() {
    int ww, wh;
    SDL_GetRendererOutputSize(renderer_, &ww, &wh);
    int w = ww, h = ww * 3 / 4;
    if (h > wh) {
        h = wh;
        w = wh * 4 / 3;
    }
    return {(ww - w) / 2, (wh - h) / 2, w, h};
}

void SdlPicture::driverPoint(int windowX, int windowY, int& x, int& y) {
    int ww, wh, ow, oh;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const double sx = ww ? double(ow) / ww : 1, sy = wh ? double(oh) / wh : 1;
    const SDL_Rect r = pictureRect();
    x = r.w ? int((windowX * sx - r.x) * 640 / r.w) : 0;
    y = r.h ? int((windowY * sy - r.y) * 200 / r.h) : 0;
    x = x < 0 ? 0 : x > 639 ? 639 : x;
    y = y < 0 ? 0 : y > 199 ? 199 : y;
}

// Full screen on the desktop. A window manager does it when asked; without one nobody would, so
// the window itself covers the display without its frame, and goes back to where it was.
void SdlPicture::toggleFullScreen() {
    if (!fullScreen_) {
        ownFullScreen_ = !hasWindowManager();
        if (ownFullScreen_) {
            SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
            SDL_GetWindowSize(window_, &windowedPlace_.w, &windowedPlace_.h);
            SDL_Rect display;
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
            SDL_RaiseWindow(window_);
        } else {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else if (ownFullScreen_) {
        SDL_SetWindowSize(window_, windowedPlace_.w, windowedPlace_.h);
        SDL_SetWindowPosition(window_, windowedPlace_.x, windowedPlace_.y);
        SDL_SetWindowBordered(window_, SDL_TRUE);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
    }
    fullScreen_ = !fullScreen_;
    invalidate();
}

// The renderer made last is a GL one whose GL draws on the processor.
bool SdlPicture::drawsInSoftware() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
    return name && (strstr(name, "llvmpipe") || strstr(name, "softpipe") || strstr(name, "Software"));
}

// A window manager that follows the common conventions names itself on the root window.
bool SdlPicture::hasWindowManager() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return named;
}

}  // namespace platform::detail
