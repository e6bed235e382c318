// The two memories: the conventional heap that the fixed blocks and the arena rows come from
// (GRUBO_CONV_KB), and the extended memory of the XMS driver (GRUBO_XMS_KB).
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "platform/pc/machine_parts.h"

namespace platform {

using namespace detail;

namespace {

size_t heapCapacity = 560 * 1024;
size_t heapUsed = 0;
struct HeapBlock {
    void* pointer;
    size_t size;
};
std::vector<HeapBlock> heapBlocks;
size_t heapMarkIndex = 0;

bool xmsInstalled = true;
size_t xmsCapacityKb = 15360;
size_t xmsUsedKb = 0;
std::map<uint16_t, std::vector<uint8_t>> xmsHandles;
uint16_t nextXmsHandle = 1;

}  // namespace

// Hands the pages a block about to be written lies on to the kernel in one call: on this machine
// a page taken by a fault costs about 2.4 us and one handed over this way about 1.5 us, and the
// start-up writes some 170 such pages (the sound bank, the arena, the frame, the menu's copy, the
// graphics page). The pages are the block's own or those of a neighbour in the same mapping, and
// a page that is there already stays as it is. A kernel without the call refuses it, and the
// pages come by faults as before.
void detail::takePagesForWriting(void* start, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (bytes == 0) return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = uintptr_t(start) & ~(page - 1);
    const uintptr_t end = (uintptr_t(start) + bytes + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

// The settings that a guest of an online session takes from the host are read again after it.
void detail::readMemorySettings() {
    heapCapacity = size_t(numberSetting("GRUBO_CONV_KB", 560, 640)) * 1024;
    xmsInstalled = !settingIs("GRUBO_XMS_KB", "none");
    if (xmsInstalled) xmsCapacityKb = size_t(numberSetting("GRUBO_XMS_KB", 15360, 65535, "none or "));
}

// ---- conventional memory ----

// Blocks from this size on are written whole soon after they are taken (the frame, the menu's
// copy, the arena), so their pages are taken at once; the small ones come from calloc as ever.
constexpr size_t wholeBlockBytes = 32 * 1024;

void* heapAlloc(size_t bytes) {
    if (bytes > heapCapacity - heapUsed) return nullptr;
    void* p = nullptr;
    if (bytes >= wholeBlockBytes) {
        p = malloc(bytes);
        if (p) {
            takePagesForWriting(p, bytes);
            memset(p, 0, bytes);
        }
    } else {
        p = calloc(1, bytes ? bytes : 1);
    }
    if (!p) return nullptr;
    heapUsed += bytes;
    heapBlocks.push_back({p, bytes});
    return p;
}

size_t heapMaxAvail() { return heapCapacity - heapUsed; }

void heapMark() { heapMarkIndex = heapBlocks.size(); }

void heapRelease() {
    while (heapBlocks.size() > heapMarkIndex) {
        free(heapBlocks.back().pointer);
        heapUsed -= heapBlocks.back().size;
        heapBlocks.pop_back();
    }
}

// ---- extended memory ----

bool xmsPresent() { return xmsInstalled; }

uint16_t xmsFreeKb() { return xmsInstalled ? uint16_t(xmsCapacityKb - xmsUsedKb) : 0; }

uint16_t xmsAllocate(uint16_t kb) {
    if (!xmsInstalled || kb > xmsCapacityKb - xmsUsedKb || nextXmsHandle == 0) return 0;
    const uint16_t handle = nextXmsHandle++;
    xmsHandles[handle].assign(size_t(kb) * 1024, 0);
    xmsUsedKb += kb;
    return handle;
}

bool xmsResize(uint16_t handle, uint16_t kb) {
    auto it = xmsHandles.find(handle);
    if (it == xmsHandles.end()) return false;
    const size_t oldKb = it->second.size() / 1024;
    if (kb > oldKb && kb - oldKb > xmsCapacityKb - xmsUsedKb) return false;
    // A block that grows takes the address room of all the memory still free at once: the sound
    // bank grows its block thirty times, and each move to a larger allocation copied it and
    // touched fresh pages. Only the room is taken; pages come as they are written.
    const size_t growTo = size_t(kb) * 1024, oldSize = it->second.size();
    if (growTo > it->second.capacity()) it->second.reserve(size_t(oldKb + xmsCapacityKb - xmsUsedKb) * 1024);
    if (growTo > oldSize) takePagesForWriting(it->second.data() + oldSize, growTo - oldSize);
    it->second.resize(growTo, 0);
    xmsUsedKb = xmsUsedKb - oldKb + kb;
    return true;
}

bool xmsFree(uint16_t handle) {
    auto it = xmsHandles.find(handle);
    if (it == xmsHandles.end()) return false;
    xmsUsedKb -= it->second.size() / 1024;
    xmsHandles.erase(it);
    return true;
}

uint8_t* xmsBlock(uint16_t handle) {
    auto it = xmsHandles.find(handle);
    return it == xmsHandles.end() || it->second.empty() ? nullptr : it->second.data();
}

size_t xmsBlockSize(uint16_t handle) {
    auto it = xmsHandles.find(handle);
    return it == xmsHandles.end() ? 0 : it->second.size();
}

}  // namespace platform
