// The machine in a window: the screen with the 4:3 look of a VGA monitor, the PC keyboard as set-1
// scan codes, the mouse over the picture, the sound card's output on the audio device, and a
// steady 70 Hz clock.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/pc/cp437.h"
#include "platform/backends/pads.h"
#include "platform/backends/sdl/audio_device.h"
#include "platform/backends/sdl/picture.h"
#include "platform/backends/sound_output.h"
#include "platform/host/files_directory.h"

namespace platform::detail {
namespace {

// Physical keys (by position) to the KeyCodes of a PC keyboard; 0 = no such key.
uint8_t keyCodeOf(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return uint8_t(59 + (s - SDL_SCANCODE_F1));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return uint8_t(2 + (s - SDL_SCANCODE_1));
    static const struct {
        SDL_Scancode s;
        uint8_t code;
    } table[] = {
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13},
        {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17},
        {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19}, {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21},
        {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25},
        {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32},
        {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36},
        {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40},
        {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_BACKSLASH, 43},
        {SDL_SCANCODE_NONUSHASH, 43}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46},
        {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_CAPSLOCK, 58}, {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
        {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_MINUS, 74},
        {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_PLUS, 78},
        {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
        {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88},
        // Sent after the 0xE0 prefix: scan code + 0x58.
        {SDL_SCANCODE_KP_ENTER, 116}, {SDL_SCANCODE_RCTRL, 117}, {SDL_SCANCODE_KP_DIVIDE, 141},
        {SDL_SCANCODE_RALT, 144}, {SDL_SCANCODE_HOME, 159}, {SDL_SCANCODE_UP, 160}, {SDL_SCANCODE_PAGEUP, 161},
        {SDL_SCANCODE_LEFT, 163}, {SDL_SCANCODE_RIGHT, 165}, {SDL_SCANCODE_END, 167}, {SDL_SCANCODE_DOWN, 168},
        {SDL_SCANCODE_PAGEDOWN, 169}, {SDL_SCANCODE_INSERT, 170}, {SDL_SCANCODE_DELETE, 171},
        {SDL_SCANCODE_LGUI, 0x5B + 0x58}, {SDL_SCANCODE_RGUI, 0x5C + 0x58}, {SDL_SCANCODE_APPLICATION, 0x5D + 0x58},
    };
    for (const auto& e : table)
        if (e.s == s) return e.code;
    return 0;
}

// The pads' controls are numbered as SDL numbers them.
static_assert(SDL_CONTROLLER_BUTTON_MAX == padButtonCount && SDL_CONTROLLER_AXIS_MAX == padAxisCount);
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == 14 && SDL_CONTROLLER_AXIS_TRIGGERRIGHT == 5);

class SdlBackend : public Backend {
public:
    explicit SdlBackend(const char* title) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) cannotOpenWindow(SDL_GetError());
        rumble_ = numberSetting("GRUBO_RUMBLE", 1, 1) == 1;
        focusPause_ = numberSetting("GRUBO_FOCUS_PAUSE", 1, 1) == 1;
        // Pads are welcome, not needed: without them the window plays on the keyboard. SDL knows
        // many pads by itself and reads SDL_GAMECONTROLLERCONFIG; a controller database in the
        // files directory teaches it more before any pad is opened.
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        // Only a regular file of a sensible size is read (SDL reads it whole).
        const std::string database = playerFilesDirectory() + "/gamecontrollerdb.txt";
        constexpr off_t largestDatabase = 16 << 20;
        struct stat st;
        if (stat(database.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode) || st.st_size > largestDatabase)
                fprintf(stderr, "%s is not read: not a regular file of at most 16 MB\n", database.c_str());
            else if (SDL_GameControllerAddMappingsFromFile(database.c_str()) < 0)
                fprintf(stderr, "cannot read the pad mappings in %s: %s\n", database.c_str(), SDL_GetError());
        }
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        // Without a display SDL falls back, without a word, to a video driver that shows nothing;
        // the program would then wait for a key nobody can give. Only a driver asked for by name
        // counts as a window.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && !(asked && strstr(asked, driver.c_str())))
            cannotOpenWindow(("no display (SDL fell back to its " + driver + " video driver)").c_str());
        picture_.open(title);
        SDL_StartTextInput();
        next_ = Clock::now();
    }

    void tick() override {
        ++tickCounter;
        const auto period = std::chrono::nanoseconds(1000000000 / 70);
        next_ += period;
        const auto now = Clock::now();
        if (next_ < now - period * 4) next_ = now;  // fell far behind: start counting afresh
        picture_.logTick(tickCounter);
        picture_.frameFinished(next_);
        if (next_ > Clock::now()) std::this_thread::sleep_until(next_);
        pump();
    }

    void idle() override { tick(); }

    void tickWithoutWait() override {
        ++tickCounter;
        picture_.logTick(tickCounter);
        pump();
        // Unthrottled frames are shown at most as often as the display refreshes.
        picture_.showIfDue();
        next_ = Clock::now();
    }

    void poll() override {
        pump();
        // A program that only polls still shows what it writes.
        picture_.showIfDue();
    }

    TimeOfDay timeOfDay() override { return hostTimeOfDay(); }

    void speakerStart(uint32_t rate) override { audio_.start(rate); }
    void speakerPlay(const int16_t* samples, size_t count) override { audio_.play(samples, count); }

    void modeChanged() override { picture_.invalidate(); }

    void ignoreUserInput() override {
        userInputIgnored_ = true;
        // The script's pads play whether the window has the focus or not.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }

    void setTitle(const std::string& title) override { picture_.setTitle(title); }
    void showNotice(const std::string& text, double seconds) override { picture_.showNotice(text, seconds); }
    void showStatus(const std::string& text, double seconds) override { picture_.showStatus(text, seconds); }

    // The script's pad on a virtual pad of SDL's (the first ones the script names attached in
    // order, so they take the pads' numbers in order), its events handled at once, in this tick.
    void scriptPad(int pad, int control, int value) override {
        if (pad < 0 || pad >= maxPads || control < 0 || control >= padControlCount) return;
        for (int k = 0; k <= pad; ++k) {
            if (scriptPads_[k]) continue;
            const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, padAxisCount, padButtonCount, 0);
            scriptPads_[k] = index < 0 ? nullptr : SDL_JoystickOpen(index);
            if (!scriptPads_[k]) {
                fprintf(stderr, "no virtual pad for the script's pad %d: %s\n", k, SDL_GetError());
                return;
            }
            // A trigger's whole travel is the joystick axis's: at rest it is at its low end.
            for (int trigger : {4, 5}) SDL_JoystickSetVirtualAxis(scriptPads_[k], trigger, -32768);
            pump();
        }
        if (control < firstPadAxis) {
            SDL_JoystickSetVirtualButton(scriptPads_[pad], control, value ? 1 : 0);
        } else {
            const int axis = control - firstPadAxis;
            const int v = axis >= 4 ? std::clamp(value, 0, 32767) * 2 - 32767 : std::clamp(value, -32768, 32767);
            SDL_JoystickSetVirtualAxis(scriptPads_[pad], axis, Sint16(v));
        }
        pump();
    }

    void rumblePad(int pad) override {
        if (rumble_ && pad >= 0 && pad < maxPads && pads_[pad]) SDL_GameControllerRumble(pads_[pad], 0x4000, 0xC000, 150);
    }

    void restartPacing(uint32_t microseconds) override {
        next_ = Clock::now() + std::chrono::microseconds(microseconds);
    }
    void delayPacing(uint32_t microseconds) override { next_ += std::chrono::microseconds(microseconds); }

    void shutdown() override {
        audio_.stop();
        picture_.close();
        SDL_Quit();
    }

private:
    using Clock = SdlPicture::Clock;

    void updateMouse(int windowX, int windowY) {
        int x, y;
        picture_.driverPoint(windowX, windowY, x, y);
        setMouse(x, y, mouseButtons_);
    }

    void setMouse(int x, int y, int buttons) {
        if (userInputIgnored_) return;
        mouseX_ = x;
        mouseY_ = y;
        mouseButtons_ = buttons;
        mouseEvent(x, y, buttons);
    }

    // Says it over the picture for a moment and on standard error.
    void announce(const std::string& text) {
        fprintf(stderr, "%s\n", text.c_str());
        picture_.showNotice(text, 3);
    }

    // The next free grubo0000.png .. grubo9999.png in the player's files directory.
    void screenshot() {
        const std::string directory = playerFilesDirectory();
        char name[64];
        for (int i = 0; i < 10000; ++i) {
            snprintf(name, sizeof name, "grubo%04d.png", i);
            const std::string path = directory + "/" + name;
            // Whatever is there under the name (a FIFO too) is looked at, never opened.
            struct stat st;
            if (lstat(path.c_str(), &st) == 0) continue;
            // A failure is said on standard error by the writer; the window says it too.
            if (writeScreenshot(path, true)) {
                fprintf(stderr, "Screenshot %s\n", path.c_str());
                picture_.showNotice(std::string("Screenshot ") + name, 3);
            } else {
                picture_.showNotice(std::string("Screenshot not written: ") + name, 3);
            }
            return;
        }
        announce("Screenshot not written: grubo0000.png to grubo9999.png are all taken");
    }

    // Losing the focus in a round of an offline game opens the Esc menu, by the Esc key as the
    // player would press it (so a recording holds it), unless GRUBO_FOCUS_PAUSE=0.
    void focusLost() {
        if (!focusPause_ || userInputIgnored_ || !offlineRoundInPlay()) return;
        keyEvent(1, true);
        keyEvent(1, false);
    }

    // Ctrl+Minus and Ctrl+Plus (or Ctrl+=) turn the master volume down and up. They belong to
    // the window: the game sees neither their make nor their break.
    bool volumeKey(SDL_Scancode s, bool down, uint16_t mod) {
        const int direction = s == SDL_SCANCODE_MINUS || s == SDL_SCANCODE_KP_MINUS ? -1
                              : s == SDL_SCANCODE_EQUALS || s == SDL_SCANCODE_KP_PLUS ? 1
                                                                                      : 0;
        if (direction == 0) return false;
        bool& held = volumeKeyHeld_[direction > 0][s == SDL_SCANCODE_KP_MINUS || s == SDL_SCANCODE_KP_PLUS];
        if (down && (mod & KMOD_CTRL)) {
            held = true;
            setMasterVolume(masterVolume() + direction * volumeStep);
            return true;
        }
        if (!down && held) {
            held = false;
            return true;
        }
        return held;
    }

    // Pads take the lowest free number as they are plugged in, up to two.
    void padAdded(int deviceIndex) {
        // A script watched in the window has the pads it names, no others.
        if (userInputIgnored_ && !SDL_JoystickIsVirtual(deviceIndex)) return;
        for (int pad = 0; pad < maxPads; ++pad) {
            if (pads_[pad]) continue;
            pads_[pad] = SDL_GameControllerOpen(deviceIndex);
            if (!pads_[pad]) return;
            const char* name = SDL_GameControllerName(pads_[pad]);
            padNames_[pad] = name ? name : "";
            padConnected(pad, padNames_[pad]);
            announce("Pad " + std::to_string(pad + 1) + " connected: " + padNames_[pad]);
            return;
        }
    }

    void padRemoved(SDL_JoystickID id) {
        const int pad = padOf(id);
        if (pad < 0) return;
        padDisconnected(pad);
        announce("Pad " + std::to_string(pad + 1) + " disconnected: " + padNames_[pad]);
        SDL_GameControllerClose(pads_[pad]);
        pads_[pad] = nullptr;
    }

    int padOf(SDL_JoystickID id) {
        for (int pad = 0; pad < maxPads; ++pad)
            if (pads_[pad] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[pad])) == id) return pad;
        return -1;
    }

    // A key of the person at the window goes to the machine, in the frame log first (with the tick
    // lines around it, the log shows the tick point that took it).
    void takeKey(uint8_t code, bool down) {
        picture_.logKey(code, down);
        keyEvent(code, down);
    }

    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: exitProgram(0);
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    const bool down = e.type == SDL_KEYDOWN;
                    const SDL_Scancode s = e.key.keysym.scancode;
                    if (down && s == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                        picture_.toggleFullScreen();
                        swallowEnter_ = true;
                        break;
                    }
                    if (volumeKey(s, down, e.key.keysym.mod)) break;
                    if (s == SDL_SCANCODE_RETURN && swallowEnter_) {
                        if (!down) swallowEnter_ = false;
                        break;
                    }
                    if (userInputIgnored_) {
                        if (down && s == SDL_SCANCODE_ESCAPE) exitProgram(0);
                        break;
                    }
                    if (e.key.repeat) {
                        // A held key repeats its make code, as the keyboard itself does.
                        if (const uint8_t code = keyCodeOf(s)) takeKey(code, true);
                        break;
                    }
                    if (s == SDL_SCANCODE_PRINTSCREEN) {
                        takeKey(130, down);
                        takeKey(143, down);
                        if (down) screenshot();
                        break;
                    }
                    if (const uint8_t code = keyCodeOf(s)) takeKey(code, down);
                    break;
                }
                case SDL_TEXTINPUT: {
                    if (userInputIgnored_) break;
                    // The host's layout decides the character of the key just pressed.
                    const unsigned char* t = reinterpret_cast<const unsigned char*>(e.text.text);
                    uint32_t cp = t[0];
                    if (cp >= 0xC0 && cp < 0xE0 && t[1]) cp = ((cp & 0x1F) << 6) | (t[1] & 0x3F);
                    else if (cp >= 0xE0 && cp < 0xF0 && t[1] && t[2])
                        cp = ((cp & 0x0F) << 12) | ((t[1] & 0x3F) << 6) | (t[2] & 0x3F);
                    overrideLastConsoleChar(unicodeToCp437(cp));
                    break;
                }
                case SDL_MOUSEMOTION: updateMouse(e.motion.x, e.motion.y); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    const int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
                    const int b = e.type == SDL_MOUSEBUTTONDOWN ? (mouseButtons_ | bit) : (mouseButtons_ & ~bit);
                    setMouse(mouseX_, mouseY_, b);
                    break;
                }
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost();
                    picture_.invalidate();
                    break;
                case SDL_CONTROLLERDEVICEADDED: padAdded(e.cdevice.which); break;
                case SDL_CONTROLLERDEVICEREMOVED: padRemoved(e.cdevice.which); break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    padChange(padOf(e.cbutton.which), e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
                    break;
                case SDL_CONTROLLERAXISMOTION:
                    padChange(padOf(e.caxis.which), firstPadAxis + e.caxis.axis, e.caxis.value);
                    break;
                default: break;
            }
        }
    }

    SdlPicture picture_;
    SDL_GameController* pads_[maxPads] = {};
    std::string padNames_[maxPads];
    SDL_Joystick* scriptPads_[maxPads] = {};
    SdlAudioDevice audio_;
    Clock::time_point next_;
    int mouseX_ = 0, mouseY_ = 0, mouseButtons_ = 0;
    bool swallowEnter_ = false, userInputIgnored_ = false, rumble_ = true, focusPause_ = true;
    bool volumeKeyHeld_[2][2] = {};
};

}  // namespace

}  // namespace platform::detail

// The module's entry point (see platform/window_module.cpp).
extern "C" __attribute__((visibility("default"))) platform::detail::Backend* gruboMakeWindowBackend(
    const char* title) {
    return new platform::detail::SdlBackend(title);
}
