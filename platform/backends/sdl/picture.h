// The window and the picture in it: the 320 x 200 page (or the text page) scaled to the largest
// size of the monitor's 4:3 shape, the rest black; sharp pixels unless GRUBO_SCALING=smooth, whole
// blocks of pixels with GRUBO_SCALING=integer; full screen on the desktop and back (Alt+Enter),
// with or without a window manager. The window opens as the last run left it (window.txt in the
// files directory), unless --fullscreen, --window or --scale N say otherwise. Frames are shown
// only when the picture or the palette changed, and never more often than the display refreshes:
// on a display slower than the game's 70 Hz, the newest finished frame at each of its retraces.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace platform::detail {

// Ends the program when there is no window to be had.
[[noreturn]] void cannotOpenWindow(const char* why);

class SdlPicture {
public:
    using Clock = std::chrono::steady_clock;

    // Opens the window (the program ends with a message when it cannot).
    void open(const char* title);
    void close();

    // The frame of this tick is finished; the next one will be finished no sooner than nextFrame.
    // Shows it when it changed and it is the last frame before the display's next retrace.
    void frameFinished(Clock::time_point nextFrame);
    // Shows the picture now if it changed and the display is ready for it (a program that only
    // polls, or frames without the retrace wait).
    void showIfDue();
    // The window was exposed, resized or changed mode: the next frame is shown whatever it holds.
    void invalidate() { invalidated_ = true; }
    void toggleFullScreen();
    void setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }
    // A line of text (UTF-8) drawn over the window's picture, never into the game's page, for
    // that many seconds; the same text again starts its time afresh, 0 seconds takes it away. A
    // few lines at once stand one under the other, the oldest at the top.
    void showNotice(const std::string& text, double seconds);
    // The state of an online session (waiting, a slow connection, why it ended): lines (separated
    // by "\n") in the text screen's letters, in a box over the middle of the picture, for seconds
    // (0: until the next status); "" takes them away. The frame log has a line for each.
    void showStatus(const std::string& text, double seconds);

    // A point of the window (in window coordinates) as the mouse driver's 0..639 x 0..199.
    void driverPoint(int windowX, int windowY, int& x, int& y);
    void logTick(unsigned long long tick);
    // A key of the PC keyboard the window takes from the person at it (press or release).
    void logKey(unsigned keyCode, bool down);

private:
    void present(bool force);
    SDL_Rect pictureRect();
    bool hasWindowManager();
    bool drawsInSoftware();
    void drawNotices();
    void drawStatus(const SDL_Rect& picture);

    struct Notice {
        std::string text;
        Clock::time_point until;
        SDL_Texture* texture;
        int width;  // in the text font's pixels
    };
    std::vector<Notice> notices_;
    std::string status_;
    Clock::time_point statusUntil_{};
    SDL_Texture* statusTexture_ = nullptr;
    int statusWidth_ = 0, statusHeight_ = 0;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* textures_[2] = {};
    bool invalidated_ = true, fullScreen_ = false, ownFullScreen_ = false, integerScaling_ = false;
    SDL_Rect windowedPlace_{};
    // The display's retraces: its period, and the next one to come (a grid that real waits for
    // the retrace re-phase).
    Clock::duration retracePeriod_{};
    Clock::time_point nextRetrace_{};
    bool fastDisplay_ = true;
    FILE* frameLog_ = nullptr;
    Clock::time_point logStart_{};
};

}  // namespace platform::detail
