// The fixture of the platform's tests: every test runs in a fresh scratch directory, with the
// machine unstarted (the headless one).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scratch_directory.h"

class Machine : public ::testing::Test {
protected:
    ScratchDirectory scratch_{std::string("platform-") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    static void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
};
