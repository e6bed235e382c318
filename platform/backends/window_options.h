// The window's options on the command line, `--fullscreen`, `--window` and `--scale N`, taken off
// it before the programs see their own parameters (a headless run takes them too, and ignores
// them). The window remembers what it was between runs; these say what it is to be this time.
#pragma once

#include <string>
#include <vector>

namespace platform::detail {

struct WindowOptions {
    int fullScreen = -1;  // 1 --fullscreen, 0 --window, -1 as the last run left it
    int scale = 0;        // --scale N: a window of N x 320 by N x 240; 0 as the last run left it
};
constexpr int largestWindowScale = 16;

// Takes the window's options off the parameters; false, with the message, for a scale that is
// not a whole number 1..largestWindowScale.
bool takeWindowOptions(std::vector<std::string>& arguments, WindowOptions& options, std::string& error);

// The options this run was started with (for the window).
const WindowOptions& windowOptions();
void setWindowOptions(const WindowOptions& options);

}  // namespace platform::detail
