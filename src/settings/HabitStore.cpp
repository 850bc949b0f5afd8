/*
 * Reaches the habit INI file through a process-wide HabitStore, reads and writes two boolean
 * switches in section QUILLMERE, and keeps numbered history lists. Section names, switch keys and
 * the line-break marker are Ansi literals, matching the Ansi text the file holds.
 * HistoryList::push makes every key change of one push inside a single IniFile::update, so the
 * whole shift costs one read and one write of the file.
 */
#include "settings/HabitStore.h"

#include "base/AnsiText.h"
#include "base/DataRoot.h"
#include "codec/TextCodec.h"

namespace qm {
namespace {

const std::string& lineBreakMarker() {
    return ansiLiteral("//*换行符*//");
}

const std::string& habitSection() {
    return ansiLiteral("QUILLMERE");
}
const std::string& contentDetectionKey() {
    return ansiLiteral("按内容识别编码");
}

const std::string& unixNewDocumentsKey() {
    return ansiLiteral("新文档用UTF8和LF");
}

}  // namespace

HabitStore& HabitStore::global() {
    // This is a function-local static, made on first call with the default path and shared by all
    // later calls.
    static HabitStore store;
    return store;
}

std::filesystem::path HabitStore::defaultPath() {
    return DataRoot::userPath("Habit.ini");
}

bool contentDetection(const HabitStore& habits) {
    // Any stored value other than "0" counts as on, an empty value included.
    return habits.read(habitSection(), contentDetectionKey(), "1") != "0";
}

bool setContentDetection(const HabitStore& habits, bool on) {
    return habits.write(habitSection(), contentDetectionKey(), on ? "1" : "0");
}

DetectRule detectRule(const HabitStore& habits) {
    return contentDetection(habits) ? DetectRule::MarkThenContent : DetectRule::MarkOnly;
}

bool unixNewDocuments(const HabitStore& habits) {
    return habits.read(habitSection(), unixNewDocumentsKey(), "1") != "0";
}

bool setUnixNewDocuments(const HabitStore& habits, bool on) {
    return habits.write(habitSection(), unixNewDocumentsKey(), on ? "1" : "0");
}

std::string HistoryList::escapeLineBreaks(std::string_view ansi) {
    return ansi::replaceAll(ansi, "\r\n", lineBreakMarker());
}

std::string HistoryList::unescapeLineBreaks(std::string_view ansi) {
    return ansi::replaceAll(ansi, lineBreakMarker(), "\r\n");
}

bool HistoryList::push(const IniFile& file, std::string_view section, int length, std::string_view value) {
    const std::string escaped = escapeLineBreaks(value);
    auto key = [](int n) { return std::to_string(n); };
    return file.update([&](IniDocument& doc) {
        // Shift down; a copy of the new value becomes a gap instead of a duplicate.
        for (int k = length - 1; k >= 1; --k) {
            std::string old = doc.read(section, key(k));
            doc.write(section, key(k + 1), old == escaped ? std::string() : old);
        }
        // The new value always takes key 1, whether or not it was already in the list.
        doc.write(section, key(1), escaped);
        // One pass closes the single gap the shift can leave (reads and clears key N+1).
        for (int j = 1; j <= length; ++j) {
            if (!doc.read(section, key(j)).empty()) continue;
            doc.write(section, key(j), doc.read(section, key(j + 1)));
            doc.write(section, key(j + 1), "");
        }
    });
}

std::vector<std::string> HistoryList::read(const IniFile& file, std::string_view section, int length) {
    IniDocument doc = file.document();
    std::vector<std::string> out;
    // Each key from 1 to length adds one element, so the result has exactly length entries, and
    // none when length is 0 or less.
    for (int n = 1; n <= length; ++n) out.push_back(unescapeLineBreaks(doc.read(section, std::to_string(n))));
    return out;
}

}  // namespace qm
