// File helpers shared by both programs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/platform.h"

// True when the name is not empty and the file can be opened for reading.
bool fileExists(const std::string& name);

// If the file exists, reads up to count bytes from the offset into the destination and returns
// how many were read; 0 when there is no such file. An I/O error stops the program.
uint32_t readFileBlock(const std::string& name, void* destination, uint32_t offset, uint32_t count);

// The characters the dialogs accept in a file name, and plain DOS names (platform.h): the game's
// and the editor's dialogs, switches and grubo.opt hold names to the same rule as the machine.
using platform::allowedInFileName;
using platform::isPlainFileName;

// A name from the directory listing or an option set names a file of the files directory itself:
// no directory part and no leading dot. (Arena files made elsewhere may have other characters.)
bool isNameInDirectory(const std::string& name);
