/*
 * Counts how often each line of a list occurs in a text, and keeps such lists as table files in
 * one folder. CharacterTally works on plain strings. count fills a TallyResult with one count per
 * list line plus the found and total sums, sortByCount reorders a list and its count column
 * together, and report formats the two side by side. TallyTable maps table names to .txt files. It
 * reads them as ANSI or as UTF-8 marked with a byte order mark, and writes ANSI when the text
 * converts back unchanged, otherwise UTF-8 with the mark.
 */
#include "tools/CharacterTally.h"

#include <algorithm>
#include <numeric>
#include <system_error>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "tools/ToolText.h"

namespace qm {

namespace fs = std::filesystem;

std::string TallyResult::countsText() const {
    std::string out;
    for (size_t i = 0; i < counts.size(); ++i) {
        // Counts are separated by CR LF, with none after the last, one count per list line.
        if (i > 0) out += "\r\n";
        out += std::to_string(counts[i]);
    }
    return out;
}

std::string TallyResult::foundText() const {
    return std::to_string(found) + "个存在";
}
std::string TallyResult::totalText() const {
    return "总数" + std::to_string(total);
}

TallyResult CharacterTally::count(std::string_view list, std::string_view text) {
    TallyResult result;
    for (std::string_view needle : tooltext::splitLines(list)) {
        // Each list line is counted on its own, so a line repeated in the list is counted, and
        // added to total, once per repetition.
        const long long n = tooltext::countOccurrences(text, needle);
        result.counts.push_back(n);
        // found counts the lines that occur at least once.
        result.found += n > 0;
        result.total += n;
    }
    return result;
}

bool CharacterTally::sortByCount(std::string& list, std::string& counts) {
    const std::vector<std::string_view> strings = tooltext::splitLines(list);
    const std::vector<std::string_view> numbers = tooltext::splitLines(counts);
    // The two columns must pair up line for line; when they do not, neither string is touched.
    if (strings.size() != numbers.size()) return false;
    std::vector<size_t> order(strings.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts the highest count first, and stable_sort keeps equal counts in their original order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return tooltext::readInteger(numbers[a]) > tooltext::readInteger(numbers[b]);
    });
    std::vector<std::string_view> sortedStrings, sortedNumbers;
    for (size_t i : order) {
        sortedStrings.push_back(strings[i]);
        sortedNumbers.push_back(numbers[i]);
    }
    std::string newList = tooltext::joinLines(sortedStrings);
    std::string newCounts = tooltext::joinLines(sortedNumbers);
    // Both strings are built before either is assigned, so the list and its counts change
    // together.
    list = std::move(newList);
    counts = std::move(newCounts);
    return true;
}

std::string CharacterTally::report(std::string_view tableName, std::string_view list, const TallyResult& result) {
    std::string out = "批量统计字符出现次数：（" + std::string(tableName) + ")\r\n共有：" +
                      std::to_string(result.found) + "个字符出现过。 出现总数：" + std::to_string(result.total) +
                      "\r\n\r\n";
    const std::vector<std::string_view> strings = tooltext::splitLines(list);
    for (size_t i = 0; i < strings.size(); ++i) {
        if (i > 0) out += "\r\n";
        out += strings[i];
        out += "\t\t次数:";
        // A list line that has no count in the result is shown with 0.
        out += std::to_string(i < result.counts.size() ? result.counts[i] : 0);
    }
    return out;
}

TallyTable::TallyTable(fs::path folder) : folder_(std::move(folder)) {
    std::error_code error;
    // Errors are ignored here; if the folder cannot be created, names() simply lists no tables.
    fs::create_directories(folder_, error);
}

std::vector<std::string> TallyTable::names() const {
    std::vector<std::string> names;
    std::error_code error;
    // Iteration stops at the first error and keeps the names read up to that point.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const fs::path& path = it->path();
        std::string extension = path.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Only .txt files, in any letter case, are tables, and the names come out sorted.
        if (extension == ".txt") names.push_back(path.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TallyTable::entries() const {
    // The three command entries always come first, ahead of the table names.
    std::vector<std::string> entries = {std::string(kNew), std::string(kSave), std::string(kDelete)};
    for (std::string& name : names()) entries.push_back(std::move(name));
    return entries;
}

fs::path TallyTable::fileOf(std::string_view name) const {
    // A table listed with another case of the extension keeps its file.
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        if (it->path().stem().string() != name) continue;
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".txt") return it->path();
    }
    // When no file matches, a new path ending in lowercase .txt is returned, which save then
    // creates.
    return folder_ / (std::string(name) + ".txt");
}

std::string TallyTable::load(std::string_view name) const {
    std::string bytes;
    if (name.empty() || !readFile(fileOf(name), bytes)) return {};
    // A leading UTF-8 byte order mark is stripped and the rest is returned as it is; any other
    // content is converted with ansiToUtf8.
    if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    return ansiToUtf8(bytes);
}

TallyTable::SaveOutcome TallyTable::save(std::string_view name, std::string_view listUtf8) const {
    if (name.empty()) return SaveOutcome::NoName;
    // A name with a folder separator would write outside the tables' folder.
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos || name == "." ||
        name == "..")
        return SaveOutcome::WriteFailed;
    const std::string ansi = utf8ToAnsi(listUtf8);
    // The list is stored as ANSI only when converting it back gives the same UTF-8. Otherwise, for
    // example with a character the ANSI conversion cannot hold, it is written as UTF-8 behind a
    // byte order mark, which load recognises.
    const bool lossless = ansiToUtf8(ansi) == listUtf8;
    const std::string bytes = lossless ? ansi : "\xEF\xBB\xBF" + std::string(listUtf8);
    std::error_code error;
    fs::create_directories(folder_, error);
    return writeFileAtomic(fileOf(name), bytes, WriteOptions{.followSymlink = false}) ? SaveOutcome::Saved
                                                                                      : SaveOutcome::WriteFailed;
}

bool TallyTable::remove(std::string_view name) const {
    if (name.empty()) return false;
    std::error_code error;
    // fs::remove returns false both when no such file existed and when the removal failed.
    return fs::remove(fileOf(name), error);
}

std::string TallyTable::writeFailedMessage() {
    return "检查文件名是否有特殊字符:\r\n\"\\/?*|<> 等";
}

std::string TallyTable::deleteQuestion(std::string_view name) {
    return "确认删除 " + std::string(name) + " 吗？";
}

}  // namespace qm
