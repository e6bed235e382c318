// The window and the picture in it: the 320 x 200 page (or the text page) scaled to the largest
// size of the monitor's 4:3 shape, the rest black; sharp pixels unless GRUBO_SCALING=smooth; full
// screen on the desktop and back (Alt+Enter), with or without a window manager. Frames are shown
// only when the picture or the palette changed, and never more often than the display refreshes:
// on a display slower than the game's 70 Hz, the newest finished frame at each of its retraces.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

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
    // Lines (separated by "\n") in the text screen's letters, in a box over the middle of the
    // picture, for seconds (0: until the next notice); "" takes them away. The frame log has a
    // line for each.
    void showNotice(const std::string& text, double seconds);

    // A point of the window (in window coordinates) as the mouse driver's 0..639 x 0..199.
    void driverPoint(int windowX, int windowY, int& x, int& y);
    void logTick(unsigned long long tick);

private:
    void present(bool force);
    void drawNotice(const SDL_Rect& picture);
    SDL_Rect pictureRect();
    bool hasWindowManager();
    bool drawsInSoftware();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* textures_[2] = {};
    bool invalidated_ = true, fullScreen_ = false, ownFullScreen_ = false;
    SDL_Rect windowedPlace_{};
    // The display's retraces: its period, and the next one to come (a grid that real waits for
    // the retrace re-phase).
    Clock::duration retracePeriod_{};
    Clock::time_point nextRetrace_{};
    bool fastDisplay_ = true;
    std::string notice_;
    Clock::time_point noticeUntil_{};
    SDL_Texture* noticeTexture_ = nullptr;
    int noticeWidth_ = 0, noticeHeight_ = 0;
    FILE* frameLog_ = nullptr;
    Clock::time_point logStart_{};
};

}  // namespace platform::detail
