// From a key press to the screen, as a player sees it: presses a key in a window through the X
// test extension and watches the window's pixels until they change. bench/press_latency.sh runs
// the game in windows under Xvfb, offline and online, and drives it with this program.
//
//   press_latency tap WINDOW KEY...             taps each key in turn (menus on the way to a round)
//   press_latency measure [--area X,Y,W,H] WINDOW PRESSES KEY...
//       presses the keys in turn (one at a time, released after the picture changed) and prints
//       for each press the milliseconds from the press to the first changed picture, then a line
//       of figures; only the pixels of the area are watched (the whole window by default), so
//       that a part that blinks by itself (the game's map) can be left out
//
// WINDOW is an X window id (decimal or 0x hex), KEY an X key name ("d", "Control_L", "Up"). A
// press waits 400 to 600 ms after the last one (so it falls anywhere in the game's tick), and
// only on a picture that has stayed still for 100 ms: a scene that changes by itself (a bonus
// falling) would be taken for the key's effect, and still a change of that kind that falls between
// the press and its effect shortens the press's figure (the median is the figure it moves least). A press whose picture never changes within half a
// second counts as missed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void usage() {
    fprintf(stderr,
            "usage: press_latency tap WINDOW KEY...\n"
            "       press_latency measure [--area X,Y,W,H] WINDOW PRESSES KEY...\n");
    exit(64);
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct GameWindow {
    Display* display;
    Window id;
    int x, y, width, height;

    std::vector<char> grab() const {
        XImage* image = XGetImage(display, id, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) {
            fprintf(stderr, "press_latency: cannot read the window's pixels\n");
            exit(1);
        }
        std::vector<char> pixels(image->data, image->data + size_t(image->bytes_per_line) * size_t(height));
        XDestroyImage(image);
        return pixels;
    }

    void key(KeyCode code, bool down) const {
        XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
        XFlush(display);
    }
};

std::vector<KeyCode> keyCodes(Display* display, char** names, int count) {
    std::vector<KeyCode> codes;
    for (int i = 0; i < count; ++i) {
        const KeySym sym = XStringToKeysym(names[i]);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (code == 0) {
            fprintf(stderr, "press_latency: no key %s on this display\n", names[i]);
            exit(64);
        }
        codes.push_back(code);
    }
    return codes;
}

// The picture stays as it is for 100 ms.
bool stays(const GameWindow& w, const std::vector<char>& picture) {
    for (int i = 0; i < 20; ++i) {
        sleepMs(5);
        if (w.grab() != picture) return false;
    }
    return true;
}

int measure(const GameWindow& w, int presses, const std::vector<KeyCode>& keys) {
    std::mt19937 random(12345);
    std::vector<double> ms;
    int missed = 0, moving = 0;
    for (int i = 0; i < presses;) {
        sleepMs(400 + int(random() % 200));
        const std::vector<char> before = w.grab();
        if (!stays(w, before)) {
            if (++moving > 10 * presses) {
                fprintf(stderr, "press_latency: the picture never stays still\n");
                return 1;
            }
            continue;
        }
        const KeyCode key = keys[size_t(i) % keys.size()];
        w.key(key, true);
        const auto pressed = Clock::now();
        double took = -1;
        while (Clock::now() - pressed < std::chrono::milliseconds(500)) {
            if (w.grab() != before) {
                took = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
                break;
            }
        }
        sleepMs(30);
        w.key(key, false);
        ++i;
        if (took < 0) {
            ++missed;
            printf("missed\n");
        } else {
            ms.push_back(took);
            printf("%.1f\n", took);
        }
        fflush(stdout);
    }
    if (ms.empty()) {
        printf("no press changed the picture (%d missed)\n", missed);
        return 1;
    }
    double sum = 0;
    for (double v : ms) sum += v;
    const double mean = sum / double(ms.size());
    double squares = 0;
    for (double v : ms) squares += (v - mean) * (v - mean);
    const double sd = ms.size() > 1 ? std::sqrt(squares / double(ms.size() - 1)) : 0;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    printf("presses %zu, mean %.1f ms, sd %.1f, error of the mean %.1f, median %.1f, min %.1f, max %.1f, missed %d, "
           "waited for a still picture %d times\n",
           ms.size(), mean, sd, sd / std::sqrt(double(ms.size())), sorted[sorted.size() / 2], sorted.front(),
           sorted.back(), missed, moving);
    return missed > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) usage();
    const std::string command = argv[1];
    if (command != "tap" && command != "measure") usage();
    int area[4] = {0, 0, 0, 0};
    bool areaGiven = false;
    if (command == "measure" && std::string(argv[2]) == "--area") {
        if (argc < 4 || sscanf(argv[3], "%d,%d,%d,%d", &area[0], &area[1], &area[2], &area[3]) != 4 || area[0] < 0 ||
            area[1] < 0 || area[2] < 1 || area[3] < 1)
            usage();
        areaGiven = true;
        argv += 2;
        argc -= 2;
    }
    if (command == "measure" && argc < 5) usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "press_latency: cannot open the display (DISPLAY=%s)\n", getenv("DISPLAY") ? getenv("DISPLAY") : "");
        return 1;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "press_latency: the display has no XTEST extension\n");
        return 1;
    }
    GameWindow w{display, Window(strtoul(argv[2], nullptr, 0)), 0, 0, 0, 0};
    XWindowAttributes attributes;
    if (w.id == 0 || !XGetWindowAttributes(display, w.id, &attributes)) {
        fprintf(stderr, "press_latency: no window %s\n", argv[2]);
        return 1;
    }
    w.width = attributes.width;
    w.height = attributes.height;
    if (areaGiven) {
        if (area[0] + area[2] > w.width || area[1] + area[3] > w.height) {
            fprintf(stderr, "press_latency: the area is not inside the window (%d x %d)\n", w.width, w.height);
            return 64;
        }
        w.x = area[0];
        w.y = area[1];
        w.width = area[2];
        w.height = area[3];
    }
    // The keys go where the focus is: on the game's window.
    XSetInputFocus(display, w.id, RevertToParent, CurrentTime);
    XSync(display, False);
    if (command == "tap") {
        for (KeyCode key : keyCodes(display, argv + 3, argc - 3)) {
            w.key(key, true);
            sleepMs(80);
            w.key(key, false);
            sleepMs(300);
        }
        return 0;
    }
    const int presses = atoi(argv[3]);
    if (presses < 1) usage();
    return measure(w, presses, keyCodes(display, argv + 4, argc - 4));
}
