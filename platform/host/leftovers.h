// What a run killed outright leaves behind (a temporary save file, a replay's scratch directory,
// an online session's folder) carries the run's process number in its name, so that a later start
// can tell what is stale and remove it.
#pragma once

#include <string>

namespace platform {

// The process number in a name that is PREFIX, digits, then the end or '-'; -1 for any other name.
long processInName(const std::string& name, const std::string& prefix);

// True when that process has ended and is not this one (a process we may not signal is running).
bool processEnded(long pid);

// Removes the directories in parent named PREFIX<PID> or PREFIX<PID>-... whose process has ended
// (never a link, never what another user owns).
void removeStaleDirectories(const std::string& parent, const std::string& prefix);

}  // namespace platform
