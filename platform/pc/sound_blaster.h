// The machine's sound card: a Sound Blaster 16 compatible DSP and the two 8237 DMA controllers
// with their page registers, behind their I/O ports. The card plays what the DMA controller reads
// from the program's memory, through platform::audioStart, and raises its interrupt line after
// every block it has played.
//
// Resources of the card: those the host's BLASTER variable names (A base in hexadecimal, I
// interrupt line, D 8-bit DMA channel, H 16-bit DMA channel), the rest as the built-in card has
// them: A220 I5 D1 H5. GRUBO_DSP=X.YY sets the DSP version (4.13 by default); GRUBO_DSP=none takes
// the card out, so nothing answers at its ports (they read FFh like an empty bus). The DMA
// controllers are part of the machine either way.
//
// What the card does with commands: reset answers AAh; E1h gives the version; 40h (time constant)
// and 41h/42h (rate) set the output rate; 48h the block size; 14h, 1Ch, 90h, 91h start 8-bit output
// (single-cycle or auto-initialised); Bxh and Cxh start 16-bit or 8-bit output with a mode byte
// (10h signed, 20h stereo) and a length; D0h/D4h and D5h/D6h pause and continue, D9h/DAh end
// auto-initialised output after the current block; D1h/D3h switch the speaker (only a DSP before
// 4.00 mutes with it); F2h/F3h raise the interrupt at once. Commands a DSP of the set version
// would not know are taken in with their parameters and ignored. Reading base+Eh acknowledges an
// 8-bit interrupt and base+Fh a 16-bit one.
//
// Output to the back end: 8-bit transfers as unsigned 8-bit samples, 16-bit transfers as signed
// 16-bit little-endian samples, mono, at the programmed rate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Plugs the card and the DMA controllers into the port space. The first call does the work;
// later calls do nothing.
void installSoundBlaster();

// Physical memory as the DMA controllers see it. A DOS program works out a buffer's physical
// address from its segment and offset; here the program hands the block to dmaMapMemory and gets
// back the physical address the block occupies (paragraph-aligned, each block placed after the
// previous one, below 16 MB). A transfer from page P and address A reads physical byte
// P * 65536 + A (16-bit channels: (P and FEh) * 65536 + A * 2) through this map; bytes outside
// every mapped block play as silence. Unmap before freeing the block.
uint32_t dmaMapMemory(void* block, size_t bytes);
void dmaUnmapMemory(void* block);

}  // namespace platform
