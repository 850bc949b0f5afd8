/*
 * Reads the machine's physical memory through sysconf, derives from it the largest file that may
 * be held whole, and formats sizes for the messages that report the limit.
 */
#include "base/MemoryBudget.h"

#include <unistd.h>

#include <cstdio>
#include <limits>

namespace qm {

std::uint64_t physicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::uint64_t largestWholeFile(unsigned copies) {
    const std::uint64_t memory = physicalMemory();
    if (memory == 0) return std::numeric_limits<std::uint64_t>::max();
    // A count of 0 is taken as 1; 16 GiB of memory and 2 copies allow 8 GiB.
    return memory / (copies == 0 ? 1 : copies);
}

std::string sizeText(std::uint64_t bytes) {
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    if (bytes < 1024) return std::to_string(bytes) + " 字节";
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // 1536 bytes gives 1.5, shown as "1.5 KiB"; values past PiB stay in PiB and only the number
    // grows.
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.1f %s" : "%.0f %s", value, units[unit]);
    return text;
}

}  // namespace qm
