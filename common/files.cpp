/*
 * Each probe or block read opens its own DosFile, so no file position carries over between calls;
 * the name check touches no file.
 */
#include "common/files.h"

#include "platform/pc/platform.h"

bool fileExists(const std::string& name) {
    if (name.empty()) return false;
    platform::DosFile f;
    return f.openRead(name);
}

uint32_t readFileBlock(const std::string& name, void* destination, uint32_t offset, uint32_t count) {
    platform::DosFile f;
    if (name.empty() || !f.openRead(name)) return 0;
    f.seek(offset);
    return static_cast<uint32_t>(f.read(destination, count));
}

bool isNameInDirectory(const std::string& name) {
    // An empty name passes here, though fileExists refuses it.
    return name.find('/') == std::string::npos && (name.empty() || name[0] != '.');
}
