// The game's command-line switches: read once at start-up, after the option set is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Applies every parameter, first to last, against the switch table.
void parseCommandLine(const std::vector<std::string>& parameters);

// True when a parameter is one of the switches of the table (any other is ignored).
bool isCommandLineSwitch(const std::string& parameter);

// A signed 32-bit decimal number; the generator is re-seeded from the clock, and a text that is
// no number gives the seed itself.
int32_t parseNumber(const std::string& text);

// The blood amount of "/b": the number rounded to a multiple of 25.
int32_t roundBlood(int32_t n);
