// The menus' world for tests: a headless machine, a scratch directory for option-set and arena
// files, an open arena, blank sprite banks, a frame buffer and a menu buffer, the default options,
// every key released, and a way to type at the console as a person would.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/palette.h"
#include "common/sprite_bank.h"
#include "game/menus/main_menu.h"
#include "game/render/frame.h"
#include "game/round/round.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/weapons/pools.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"
#include "platform/backends/backend.h"
#include "platform/pc/platform.h"
#include "tests/common/arena_fixture.h"

class MenuFixture : public ArenaFixture {
protected:
    static void SetUpTestSuite() {
        setenv("GRUBO_HEADLESS", "1", 1);
        static bool started = false;
        if (started) return;
        started = true;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        platform::startMachine(1, argv);
    }

    void SetUp() override {
        ArenaFixture::SetUp();
        fill(160);
        dir_ = std::filesystem::temp_directory_path() /
               ("grubo-menus-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);

        saved_[0] = sprites16;
        saved_[1] = sprites7;
        saved_[2] = sprites4;
        savedFrame_ = frameBuffer;
        savedMenu_ = menuBuffer;
        bank16_.assign(sprites16Bytes, 0);
        bank7_.assign(sprites7Bytes, 0);
        bank4_.assign(sprites4Bytes, 0);
        sprites16 = bank16_.data();
        sprites7 = bank7_.data();
        sprites4 = bank4_.data();
        frame_.assign(frameBytes, 0);
        menu_.assign(frameWidth * menuBufferRows, 0);
        frameBuffer = frame_.data();
        menuBuffer = menu_.data();

        options = defaultOptions;
        options.screenSync = 0;
        currentSetName.set("GRUBO");
        nameWasEmpty[0] = nameWasEmpty[1] = false;
        resetBasePalette();
        clearPools();
        resetWorms();
        mainMenu = MainMenuState{};
        // The console reads go to the BIOS: our handler is installed once so that taking it out
        // puts the system's back, as at a real start (a dialog of the last test left ours in).
        if (platform::getInterruptVector(9) == keyboardInterrupt) removeKeyboard();
        installKeyboard();
        removeKeyboard();
        while (platform::keyPressed()) platform::readKey();
        releaseAll();
    }

    void TearDown() override {
        while (platform::keyPressed()) platform::readKey();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
        sprites16 = saved_[0];
        sprites7 = saved_[1];
        sprites4 = saved_[2];
        frameBuffer = savedFrame_;
        menuBuffer = savedMenu_;
        ArenaFixture::TearDown();
    }

    static void releaseAll() {
        for (int k = 0; k <= keyCodeCount; ++k) keyDown[k] = 0;
    }

    // Taps keys on the keyboard while the console has it: each becomes a character waiting for the
    // next console read (at most 15, as the BIOS buffer holds).
    static void tapKey(KeyCode code) {
        platform::detail::keyEvent(code, true);
        platform::detail::keyEvent(code, false);
    }
    // Types text of digits, small letters, spaces and Backspace ('\b'), Enter ('\r'), Esc ('\x1b').
    static void type(const std::string& text) {
        for (char c : text) tapKey(scanOf(c));
    }
    static KeyCode scanOf(char c) {
        static const char digits[] = "1234567890";
        static const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
        static const KeyCode rowStart[] = {16, 30, 44};
        if (c == '\b') return 14;
        if (c == '\r') return 28;
        if (c == '\x1b') return 1;
        if (c == ' ') return 57;
        if (c == '-') return 12;
        for (int i = 0; i < 10; ++i)
            if (digits[i] == c) return static_cast<KeyCode>(2 + i);
        for (int r = 0; r < 3; ++r)
            for (int i = 0; rows[r][i]; ++i)
                if (rows[r][i] == c) return static_cast<KeyCode>(rowStart[r] + i);
        ADD_FAILURE() << "no key types " << c;
        return 57;
    }

    static void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
    static std::string readFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string recordBytes(const OptionSet& o) {
        return std::string(reinterpret_cast<const char*>(&o), sizeof o);
    }

    std::filesystem::path dir_, old_;
    uint8_t* saved_[3];
    uint8_t* savedFrame_;
    uint8_t* savedMenu_;
    std::vector<uint8_t> bank16_, bank7_, bank4_, frame_, menu_;
};
