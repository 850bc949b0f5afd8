#include "editor/LineMerge.h"

#include <algorithm>

#include "base/AnsiText.h"

namespace qm {

std::string LineMerge(std::string_view first, std::string_view second) {
    // CR LF can never be the second byte of a GBK character, so a byte split is exact.
    const std::vector<std::string> a = ansi::splitBytes(first, "\r\n");
    const std::vector<std::string> b = ansi::splitBytes(second, "\r\n");
    const size_t lines = std::max(a.size(), b.size());
    std::string out;
    out.reserve(first.size() + second.size() + 2 * lines);
    for (size_t i = 0; i < lines; ++i) {
        if (i) out += "\r\n";
        if (i < a.size()) out += a[i];
        if (i < b.size()) out += b[i];
    }
    return out;
}

}  // namespace qm
