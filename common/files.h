// File helpers shared by both programs.
#pragma once

#include <cstdint>
#include <string>

// True when the name is not empty and the file can be opened for reading.
bool fileExists(const std::string& name);

// If the file exists, reads up to count bytes from the offset into the destination and returns
// how many were read; 0 when there is no such file. An I/O error stops the program.
uint32_t readFileBlock(const std::string& name, void* destination, uint32_t offset, uint32_t count);

// The characters a file name typed in the programs' dialogs may hold, after upper-casing: digits,
// capitals and the code-page 437 capitals 142, 143 and 153.
bool allowedInFileName(uint8_t c);

// A plain DOS name: every character, upper-cased, is one the dialogs accept (an empty name names
// nothing). Such a name can never hold a path separator, ".." or a leading dot, so its file is
// always one of the files directory's own. Names from a person or a file (typed, on the command
// line, in grubo.opt) are used only when they are plain.
bool isPlainFileName(const std::string& name);

// A name from the directory listing or an option set names a file of the files directory itself:
// no directory part and no leading dot. (Arena files made elsewhere may have other characters.)
bool isNameInDirectory(const std::string& name);
