// platform/host: the Linux side of the machine, the files the DOS way, the files directory, PNG
// pictures and the usage texts. Called by the PC's parts, the automation, online play and the
// programs' main(); it calls nothing above it.
//
// Where the programs find their banks and keep the player's files.
//
// The current directory is used as it is when it holds a bank (tests, replays, a directory of
// one's own). Otherwise the player's files (option sets, grubo.opt, names.dat, arenas,
// screenshots) live in $XDG_DATA_HOME/grubo (~/.local/share/grubo), made on first use and made
// the current directory, and the banks are read from where the program was installed or built.
// Either way the programs then read and write their files by DOS names in one directory, as
// they always did.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Decides the files directory, makes it the current directory, and says on standard error in one
// line where the files are. Paths given in the machine settings (GRUBO_SCRIPT, GRUBO_RECORD,
// GRUBO_WAV, ...) are made absolute first, so they stay relative to the directory the program
// was started in. Called by each program before startMachine, which reads those settings; tools
// and tests that start a machine of their own keep the current directory as it is.
void settleFilesDirectory(const char* programPath);

// Plays in another directory from now on (a replay unpacks its starting files into one of its
// own): it becomes the files directory and the current directory. False when it cannot be
// entered; nothing changes then.
bool useFilesDirectory(const std::string& directory);

// The files directory (absolute); before settleFilesDirectory, the current directory.
std::string filesDirectory();
// The player's own files directory, the one settleFilesDirectory chose, also while a replay or
// online play runs in a directory of its own (where screenshots and the window's size are kept).
std::string playerFilesDirectory();

// The directory the program was started in (absolute), and a path of the machine settings or an
// input script made absolute against it.
const std::string& startDirectory();
std::string startPath(const std::string& path);

// findBank, where a bank is read from, is one of the PC's file services (platform/pc/platform.h).

// The directories findBank looks in after the start directory, in order (for the usage text).
std::vector<std::string> bankDirectories();

// Where the files would be if the program started now, without making anything (for the usage
// text): the files directory and, when they are elsewhere, the banks' directory.
std::string describeFilesDirectory();

}  // namespace platform
