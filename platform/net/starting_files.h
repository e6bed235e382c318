// The files and settings a session starts from. They are the host's: its option sets, arenas,
// grubo.opt and names.dat, and the machine settings that change the start-up. The guest takes
// them into a folder of the session's own, online/PID under its own files directory, so nothing of
// its own is read or changed and two guests sharing a files directory never meet; the folder goes
// at the session's end, and at a later start when its process is gone.
#pragma once

#include <string>
#include <vector>

#include "platform/net/messages.h"

namespace platform::net {

// The files of the files directory the host sends; those past the limits are left out, with a
// word on standard error.
std::vector<RunFile> collectStartingFiles();
// The machine settings the host sends: BLASTER, GRUBO_DSP, GRUBO_XMS_KB, GRUBO_CONV_KB.
std::vector<Setting> collectSettings();
// One of those settings.
bool isStartingSetting(const char* name);

// A name the guest accepts from a host: a plain DOS name (eight characters, a dot, three) of one
// of the kinds the game reads.
bool acceptableFileName(const std::string& name);
// The setup holds only such names, no name twice, and only the known settings.
bool acceptableSetup(const Setup& setup, std::string& why);

// The guest: makes online/PID in the files directory, writes the host's files into it, applies
// the host's settings and plays there from now on.
bool enterOnlineDirectory(const Setup& setup, std::string& error);

}  // namespace platform::net
