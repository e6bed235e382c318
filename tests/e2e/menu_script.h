// Builds an input script for the game's menus the way a person would use them: one action after
// another, each a few ticks after the last, so every key lands on a menu frame of its own.
#pragma once

#include <string>

namespace e2e {

// Key codes of the keys the menus use.
constexpr int keyEsc = 1, keyBackspace = 14, keyEnter = 28, keyS = 31, keyL = 38, keySpace = 57;
constexpr int keyUp = 160, keyLeft = 163, keyRight = 165, keyDown = 168;

class MenuScript {
public:
    // The key for "Press any key...", then the menu's fade-in.
    MenuScript() { at(1).tap(keySpace).at(80); }

    MenuScript& at(int tick) {
        tick_ = tick;
        return *this;
    }
    MenuScript& wait(int ticks) {
        tick_ += ticks;
        return *this;
    }
    MenuScript& tap(int key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            line("tap " + std::to_string(key));
            tick_ += gap;
        }
        return *this;
    }
    // Held for a number of menu frames.
    MenuScript& hold(int key, int ticks) {
        line("press " + std::to_string(key));
        tick_ += ticks;
        line("release " + std::to_string(key));
        tick_ += gap;
        return *this;
    }
    MenuScript& type(const std::string& text) {
        line("type " + text);
        tick_ += static_cast<int>(text.size()) + gap;
        return *this;
    }
    MenuScript& shot(const std::string& file) {
        line("shot " + file);
        tick_ += 1;
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    static constexpr int gap = 6;
    void line(const std::string& verb) { text_ += std::to_string(tick_) + " " + verb + "\n"; }
    int tick_ = 0;
    std::string text_;
};

}  // namespace e2e
