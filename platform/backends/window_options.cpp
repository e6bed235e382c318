/*
 * Sorts the arguments in one pass into window options and the rest, and keeps a single copy of the
 * options for the process, which setWindowOptions replaces and windowOptions hands out by
 * reference.
 */
#include "platform/backends/window_options.h"

namespace platform::detail {
namespace {
WindowOptions given;
}

bool takeWindowOptions(std::vector<std::string>& arguments, WindowOptions& options, std::string& error) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--fullscreen" || a == "--window") {
            options.fullScreen = a == "--fullscreen";
            continue;
        }
        std::string value;
        if (a == "--scale") {
            if (i + 1 < arguments.size()) value = arguments[++i];
        } else if (a.rfind("--scale=", 0) == 0) {
            value = a.substr(8);
        } else {
            rest.push_back(a);
            continue;
        }
        int n = 0;
        // Two characters are enough for 16. An empty value, as when --scale comes last, is refused
        // here, and 0 by the range check below.
        bool whole = !value.empty() && value.size() <= 2;
        for (char c : value) {
            whole &= c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        if (!whole || n < 1 || n > largestWindowScale) {
            error = "--scale " + value + ": expected a whole number from 1 to " + std::to_string(largestWindowScale);
            return false;
        }
        options.scale = n;
    }
    // Replaced only after the whole list parsed, so a refused scale leaves the arguments as they
    // came.
    arguments = rest;
    return true;
}

const WindowOptions& windowOptions() { return given; }
void setWindowOptions(const WindowOptions& options) { given = options; }

}  // namespace platform::detail
