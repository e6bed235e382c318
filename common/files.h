// File helpers shared by both programs.
#pragma once

#include <cstdint>
#include <string>

// True when the name is not empty and the file can be opened for reading.
bool fileExists(const std::string& name);

// If the file exists, reads up to count bytes from the offset into the destination and returns
// how many were read; 0 when there is no such file. An I/O error stops the program.
uint32_t readFileBlock(const std::string& name, void* destination, uint32_t offset, uint32_t count);
