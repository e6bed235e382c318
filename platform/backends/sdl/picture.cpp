#include "platform/backends/sdl/picture.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backends/backend.h"
#include "platform/backends/window_options.h"
#include "platform/host/files_directory.h"
#include "platform/host/output_file.h"
#include "platform/pc/cp437.h"
#include "platform/pc/text_font.h"

namespace platform::detail {

void cannotOpenWindow(const char* why) {
    fprintf(stderr, "cannot open a window: %s (GRUBO_HEADLESS=1 runs without one)\n", why);
    std::exit(1);
}

namespace {

// What the window was when the last run ended, in the files directory: "fullscreen 0|1" and
// "size WIDTH HEIGHT" (of the window when it is not full screen).
constexpr const char* windowStateFile = "window.txt";
constexpr int smallestWindow = 320, largestWindow = 16384;

std::string windowStatePath() { return playerFilesDirectory() + "/" + windowStateFile; }

void readWindowState(bool& fullScreen, int& width, int& height) {
    // Only a regular file is read: whatever else lies under the name is left alone.
    struct stat st;
    if (stat(windowStatePath().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    FILE* f = fopen(windowStatePath().c_str(), "r");
    if (!f) return;
    char line[80];
    // A few short lines; the numbers read at most five digits each.
    for (int lines = 0; lines < 16 && fgets(line, sizeof line, f); ++lines) {
        int a = 0, b = 0;
        if (sscanf(line, "fullscreen %1d", &a) == 1) fullScreen = a == 1;
        if (sscanf(line, "size %5d %5d", &a, &b) == 2 && a >= smallestWindow && a <= largestWindow &&
            b >= smallestWindow * 3 / 4 && b <= largestWindow) {
            width = a;
            height = b;
        }
    }
    fclose(f);
}

}  // namespace

void SdlPicture::open(const char* title) {
    const bool smooth = settingIs("GRUBO_SCALING", "smooth");
    integerScaling_ = settingIs("GRUBO_SCALING", "integer");
    if (!smooth && !integerScaling_ && !settingIs("GRUBO_SCALING", "sharp") && !settingIs("GRUBO_SCALING", ""))
        settingError("GRUBO_SCALING", "sharp, smooth or integer");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, smooth ? "linear" : "nearest");
    // As the last run left the window, unless the command line says otherwise.
    bool fullScreen = false;
    int width = 960, height = 720;
    readWindowState(fullScreen, width, height);
    const WindowOptions& options = windowOptions();
    if (options.fullScreen >= 0) fullScreen = options.fullScreen == 1;
    if (options.scale > 0) {
        width = 320 * options.scale;
        height = 240 * options.scale;
    }
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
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
    // A line at a time, so that a program watching the log (bench/press_latency.sh) reads each tick
    // as it comes.
    if (frameLog_) setvbuf(frameLog_, nullptr, _IOLBF, 0);
    logStart_ = Clock::now();
    if (fullScreen) toggleFullScreen();
    present(true);
}

void SdlPicture::close() {
    if (window_) {
        int w = windowedPlace_.w, h = windowedPlace_.h;
        if (!fullScreen_) SDL_GetWindowSize(window_, &w, &h);
        const std::string state = "fullscreen " + std::to_string(fullScreen_ ? 1 : 0) + "\nsize " + std::to_string(w) +
                                  " " + std::to_string(h) + "\n";
        std::string why;
        if (w >= smallestWindow && h > 0 && !saveFile(windowStatePath(), state.data(), state.size(), why))
            fprintf(stderr, "cannot keep the window's size in %s: %s\n", windowStatePath().c_str(), why.c_str());
    }
    for (Notice& n : notices_) SDL_DestroyTexture(n.texture);
    notices_.clear();
    if (statusTexture_) SDL_DestroyTexture(statusTexture_);
    statusTexture_ = nullptr;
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

void SdlPicture::logKey(unsigned keyCode, bool down) {
    if (!frameLog_) return;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - logStart_).count();
    fprintf(frameLog_, "%lld %s %u\n", static_cast<long long>(us), down ? "press" : "release", keyCode);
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
    // A notice whose time is up goes, and the picture is shown again without it.
    const auto now = Clock::now();
    for (size_t i = 0; i < notices_.size();) {
        if (notices_[i].until > now) {
            ++i;
            continue;
        }
        SDL_DestroyTexture(notices_[i].texture);
        notices_.erase(notices_.begin() + long(i));
        invalidated_ = true;
    }
    if (!status_.empty() && now >= statusUntil_) showStatus("", 0);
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
    drawStatus(place);
    drawNotices();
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

// The text as code page 437 characters, for the text font (a character it lacks shows as '?').
std::string noticeCharacters(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        uint32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            cp = (cp << 6) | (i + size_t(k) < utf8.size() ? static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F : 0);
        i += size_t(length);
        if (cp == 0x2026) {
            out += "...";
            continue;
        }
        const uint8_t ch = cp < 0x80 ? uint8_t(cp) : unicodeToCp437(cp);
        out += char(ch >= 32 ? ch : '?');
    }
    return out;
}

// The lines of a status, each as code page 437 characters for the text font.
std::vector<std::string> statusLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(noticeCharacters(text.substr(start, end - start)));
    lines.push_back(noticeCharacters(text.substr(start)));
    return lines;
}

}  // namespace

void SdlPicture::showNotice(const std::string& text, double seconds) {
    invalidate();
    for (size_t i = 0; i < notices_.size(); ++i) {
        if (notices_[i].text != text) continue;
        if (seconds > 0) {
            notices_[i].until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
            return;
        }
        SDL_DestroyTexture(notices_[i].texture);
        notices_.erase(notices_.begin() + long(i));
        return;
    }
    if (seconds <= 0 || !renderer_) return;
    constexpr size_t mostNotices = 4;
    if (notices_.size() == mostNotices) {
        SDL_DestroyTexture(notices_.front().texture);
        notices_.erase(notices_.begin());
    }
    // White glyphs on a dark, half-transparent band a pixel wider all round.
    const std::string characters = noticeCharacters(text);
    const int width = int(characters.size()) * textCellWidth + 8, height = textCellHeight + 4;
    std::vector<uint32_t> pixels(size_t(width * height), 0xB0000000u);
    for (size_t c = 0; c < characters.size(); ++c) {
        const uint8_t* glyph = textGlyph(static_cast<uint8_t>(characters[c]));
        for (int row = 0; row < textCellHeight; ++row)
            for (int bit = 0; bit < textCellWidth; ++bit)
                if (glyph[row] & (0x80 >> bit))
                    pixels[size_t((row + 2) * width + 4 + int(c) * textCellWidth + bit)] = 0xFFFFFFFFu;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    notices_.push_back({text, until, texture, width});
}

// The notices at the picture's top left, at the size the text screen's characters have there.
void SdlPicture::drawNotices() {
    if (notices_.empty()) return;
    const SDL_Rect place = pictureRect();
    const int scale = place.h >= 800 ? place.h / 400 : 1;
    int y = place.y + 2 * scale;
    for (const Notice& n : notices_) {
        const int height = textCellHeight + 4;
        const SDL_Rect band = {place.x + 2 * scale, y, n.width * scale, height * scale};
        SDL_RenderCopy(renderer_, n.texture, nullptr, &band);
        y += height * scale;
    }
}

// The picture keeps the 4:3 shape of the monitor at the largest size the window holds, centred.
// Integer scaling makes each pixel of the 320 x 200 page a block of whole screen pixels: the
// largest whole width that fits, and the whole height nearest the 4:3 shape that fits, no less
// than the width (square pixels) or the next smaller width is taken.
SDL_Rect SdlPicture::pictureRect() {
    int ww, wh;
    SDL_GetRendererOutputSize(renderer_, &ww, &wh);
    if (integerScaling_) {
        for (int across = ww / 320; across >= 1; --across) {
            const int down = std::min((across * 6 + 2) / 5, wh / 200);
            if (down < across && across > 1) continue;
            const int w = 320 * across, h = 200 * std::max(down, 1);
            return {(ww - w) / 2, (wh - h) / 2, w, h};
        }
        return {0, 0, ww, wh};
    }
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
        SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
        SDL_GetWindowSize(window_, &windowedPlace_.w, &windowedPlace_.h);
        if (ownFullScreen_) {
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

void SdlPicture::showStatus(const std::string& text, double seconds) {
    if (text == status_ && seconds <= 0) return;
    status_ = text;
    statusUntil_ = seconds > 0 ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(seconds))
                               : Clock::time_point::max();
    if (statusTexture_) SDL_DestroyTexture(statusTexture_);
    statusTexture_ = nullptr;
    invalidate();
    if (frameLog_) {
        std::string line = status_;
        for (char& c : line)
            if (c == '\n') c = '|';
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - logStart_).count();
        fprintf(frameLog_, "%lld status %s\n", static_cast<long long>(us), line.c_str());
    }
    if (status_.empty()) return;

    const std::vector<std::string> lines = statusLines(status_);
    size_t columns = 0;
    for (const auto& line : lines) columns = std::max(columns, line.size());
    constexpr int margin = 8;
    statusWidth_ = int(columns) * textCellWidth + 2 * margin;
    statusHeight_ = int(lines.size()) * textCellHeight + 2 * margin;
    // A dark, slightly see-through box with light grey letters, like the text screen's.
    std::vector<uint32_t> pixels(size_t(statusWidth_) * statusHeight_, 0xD0000000u);
    for (size_t row = 0; row < lines.size(); ++row)
        for (size_t col = 0; col < lines[row].size(); ++col) {
            const uint8_t* glyph = textGlyph(static_cast<uint8_t>(lines[row][col]));
            for (int y = 0; y < textCellHeight; ++y)
                for (int x = 0; x < textCellWidth; ++x)
                    if (glyph[y] & (0x80 >> x))
                        pixels[size_t(margin + int(row) * textCellHeight + y) * statusWidth_ + margin +
                               int(col) * textCellWidth + x] = 0xFFE0E0E0u;
        }
    statusTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, statusWidth_,
                                       statusHeight_);
    if (!statusTexture_) return;
    SDL_SetTextureBlendMode(statusTexture_, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(statusTexture_, nullptr, pixels.data(), statusWidth_ * 4);
}

// The status at the size of the text screen's letters in this picture (at least its own pixels,
// smaller only when it would not fit), in the middle.
void SdlPicture::drawStatus(const SDL_Rect& picture) {
    if (!statusTexture_) return;
    double scale = std::max(1.0, picture.h / 400.0);
    if (statusWidth_ * scale > picture.w) scale = double(picture.w) / statusWidth_;
    const int w = int(statusWidth_ * scale), h = int(statusHeight_ * scale);
    const SDL_Rect box = {picture.x + (picture.w - w) / 2, picture.y + (picture.h - h) / 2, w, h};
    SDL_RenderCopy(renderer_, statusTexture_, nullptr, &box);
}

}  // namespace platform::detail
