#pragma once
// The fixed list of code pages that "[ANSI代码页]" is chosen from. BIG5 is
// 10002 (not 950), and the three UTF-16 numbers are the codec's own pseudo
// code pages.

#include <array>
#include <string>

namespace qm {

struct CodePageEntry {
    int number;
    const char* name;
};

class CodePageList {
public:
    static constexpr int kDefaultCodePage = 936;

    static const std::array<CodePageEntry, 11>& entries();

    // The entry as the list shows it: number, a space, the name, and
    // "(默认)" behind 936. Ansi bytes.
    static std::string label(const CodePageEntry& entry);

    // The first entry whose number is `codePage`, or -1.
    static int indexOf(int codePage);
};

}  // namespace qm
