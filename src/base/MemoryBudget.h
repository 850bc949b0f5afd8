#pragma once
// How large a file the program can take into memory whole. Reading a file
// larger than the machine's memory ends in std::bad_alloc (or the kernel's
// out-of-memory killer); work that holds a file whole is refused before it
// starts instead, with the limit in the message.

#include <cstdint>
#include <string>

namespace qm {

// The machine's physical memory in bytes; 0 when it cannot be learnt.
std::uint64_t physicalMemory();

// The largest file that work holding `copies` copies of it at once may
// take: the physical memory divided by `copies` (no limit when the memory
// is unknown).
std::uint64_t largestWholeFile(unsigned copies);

// "12.5 GiB", "300 MiB", "12 KiB", "5 字节": a size as the messages show it.
std::string sizeText(std::uint64_t bytes);

}  // namespace qm
