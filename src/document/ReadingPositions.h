#pragma once
// Where the user last was in a file, kept in Habit.ini section "阅读位置"
// (newest first, 20 entries). An entry is keyed by the document name and the
// file size, so two files with the same name and size share one entry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/IniFile.h"

namespace qm {

struct ReadingPosition {
    long long caretLine = 0;       // 0-based
    long long selectionStart = 0;  // editor byte positions
    long long selectionEnd = 0;
    long long firstVisibleLine = 0;  // stored, not used on restore
    bool operator==(const ReadingPosition&) const = default;
};

class ReadingPositions {
public:
    static constexpr int kLength = 20;

    // name (Ansi) + size + "\\" + "line|start|end|first"
    static std::string entryText(std::string_view ansiName, std::uint64_t fileSize, const ReadingPosition& position);

    static bool push(const IniFile& habits, std::string_view ansiName, std::uint64_t fileSize,
                     const ReadingPosition& position);

    // The first entry whose key matches and whose second part holds exactly four numbers.
    static std::optional<ReadingPosition> find(const IniFile& habits, std::string_view ansiName,
                                               std::uint64_t fileSize);

    static const std::string& section();
};

}  // namespace qm
