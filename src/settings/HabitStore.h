#pragma once
// Window habits and histories in UserData/Habit.ini (GBK INI, booleans 1/0).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "codec/TextCodec.h"
#include "settings/IniFile.h"

namespace qm {

class HabitStore {
public:
    explicit HabitStore(std::filesystem::path file = defaultPath()) : ini_(std::move(file)) {}

    static HabitStore& global();
    static std::filesystem::path defaultPath();

    std::string read(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const {
        return ini_.read(section, key, defaultValue);
    }
    bool write(std::string_view section, std::string_view key, std::string_view value) const {
        return ini_.write(section, key, value);
    }
    const IniFile& file() const { return ini_; }

private:
    IniFile ini_;
};

// "按内容识别编码" in section QUILLMERE ("1" unless the user turned it off):
// whether a file without a byte-order mark is told by its content (valid
// UTF-8 is UTF-8) or taken for Ansi. Kept here rather than in SetMe.txt so
// that file keeps its exact layout.
bool contentDetection(const HabitStore& habits);
bool setContentDetection(const HabitStore& habits, bool on);
DetectRule detectRule(const HabitStore& habits);

// "新文档用UTF8和LF" in the same section ("1" unless the user turned it
// off): a new document is UTF-8 without a mark with LF line breaks, as
// other Linux programs expect; off, it is ANSI with CR LF, as on Windows.
bool unixNewDocuments(const HabitStore& habits);
bool setUnixNewDocuments(const HabitStore& habits, bool on);

// Numbered newest-first lists without duplicates (search and replace
// histories, reading positions, watched files).
class HistoryList {
public:
    // Escapes CR LF, moves an existing copy to the front and closes the gap.
    static bool push(const IniFile& file, std::string_view section, int length, std::string_view value);
    // Keys "1" ... length, CR LF restored; empty entries included.
    static std::vector<std::string> read(const IniFile& file, std::string_view section, int length);

    // CR LF <-> "//*换行符*//" (also used by the signature setting).
    static std::string escapeLineBreaks(std::string_view ansi);
    static std::string unescapeLineBreaks(std::string_view ansi);
};

}  // namespace qm
