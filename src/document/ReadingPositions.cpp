/*
 * Stores and finds a reading position per file in the habits history list. The key is the Ansi
 * file name followed directly by the file size, so a file whose size changed is not found. An
 * entry is the key, the separator, then four numbers joined by "|". find() returns the first entry
 * whose key matches and whose four fields are all integers.
 */
#include "document/ReadingPositions.h"

#include <vector>

#include "base/AnsiText.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"

namespace qm {
namespace {

// The separator is two backslash characters.
constexpr std::string_view kSeparator = "\\\\";

bool isNumber(std::string_view s) {
    // An optional leading minus is allowed; "" and "-" alone are not numbers.
    size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

const std::string& ReadingPositions::section() {
    return ansiLiteral("阅读位置");
}

// For example, name a.txt, size 120 and position 5, 10, 12, 3 give a.txt120\\5|10|12|3.
std::string ReadingPositions::entryText(std::string_view ansiName, std::uint64_t fileSize, const ReadingPosition& p) {
    std::string out(ansiName);
    out += std::to_string(fileSize);
    out += kSeparator;
    out += std::to_string(p.caretLine) + "|" + std::to_string(p.selectionStart) + "|" + std::to_string(p.selectionEnd) +
           "|" + std::to_string(p.firstVisibleLine);
    return out;
}

bool ReadingPositions::push(const IniFile& habits, std::string_view ansiName, std::uint64_t fileSize,
                            const ReadingPosition& position) {
    return HistoryList::push(habits, section(), kLength, entryText(ansiName, fileSize, position));
}

std::optional<ReadingPosition> ReadingPositions::find(const IniFile& habits, std::string_view ansiName,
                                                      std::uint64_t fileSize) {
    const std::string key = std::string(ansiName) + std::to_string(fileSize);
    for (const std::string& entry : HistoryList::read(habits, section(), kLength)) {
        std::vector<std::string> parts = ansi::split(entry, kSeparator);
        // An entry whose name contains the separator splits into more than two parts and is
        // skipped.
        if (parts.size() != 2 || parts[0] != key) continue;
        std::vector<std::string> numbers = ansi::split(parts[1], '|');
        if (numbers.size() != 4) continue;
        bool valid = true;
        // All four fields must pass before any of them is parsed, so a partly valid entry is never
        // used.
        for (const std::string& n : numbers) valid = valid && isNumber(n);
        if (!valid) continue;
        return ReadingPosition{ansi::leadingNumber(numbers[0]), ansi::leadingNumber(numbers[1]),
                               ansi::leadingNumber(numbers[2]), ansi::leadingNumber(numbers[3])};
    }
    return std::nullopt;
}

}  // namespace qm
