#pragma once
// "批量字符统计": how often each string of a list occurs in the text, and the
// lists kept as tables under UserData/常用批量统计表.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct TallyResult {
    std::vector<long long> counts;  // one per line of the list
    long long found = 0;            // strings counted more than 0 times
    long long total = 0;            // the sum of the counts

    std::string countsText() const;  // one count per line
    std::string foundText() const;   // "2个存在"
    std::string totalText() const;   // "总数3"
};

class CharacterTally {
public:
    // "统计": the list's lines (split at CR LF) counted in the text,
    // non-overlapping and exact; an empty line counts 0.
    static TallyResult count(std::string_view list, std::string_view text);

    // The toolbar's sort: when both boxes hold as many lines, the pairs
    // reordered by count, largest first, equal counts in their order.
    // False (and nothing changed) when the line counts differ.
    static bool sortByCount(std::string& list, std::string& counts);

    // "生成报告": the text of the window "结果".
    static std::string report(std::string_view tableName, std::string_view list, const TallyResult& result);
};

// The table files. They are ANSI text, as the shipped table is; a list
// holding a character the code page lacks is written as UTF-8 with a
// byte-order mark instead, so saving never loses a string. Reading honours
// the mark.
class TallyTable {
public:
    // The folder is created when missing.
    explicit TallyTable(std::filesystem::path folder);

    static constexpr std::string_view kNew = "[新建......]";
    static constexpr std::string_view kSave = "[保存当前]";
    static constexpr std::string_view kDelete = "[删除当前]";

    // The table box's entries: the three commands, then the names (without
    // ".txt", any case of the extension), sorted.
    std::vector<std::string> entries() const;
    std::vector<std::string> names() const;

    // The list as UTF-8; empty when the table cannot be read.
    std::string load(std::string_view name) const;

    enum class SaveOutcome { Saved, NoName, WriteFailed };
    SaveOutcome save(std::string_view name, std::string_view listUtf8) const;
    bool remove(std::string_view name) const;

    // Messages of the window (the outcome's text and title).
    static std::string_view noNameMessage() { return "请输入常用批量统计表的名称"; }
    static std::string_view noNameTitle() { return "保存常用批量统计表错误"; }
    static std::string writeFailedMessage();
    static std::string_view writeFailedTitle() { return "保存错误"; }
    static std::string deleteQuestion(std::string_view name);
    static std::string_view deleteTitle() { return "确认"; }

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path fileOf(std::string_view name) const;
    std::filesystem::path folder_;
};

}  // namespace qm
