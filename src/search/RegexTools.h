#pragma once
// The regex tools without their windows: RegexFindAll, the extraction
// window's presets, and the wizard's lists and expression builder.
// Texts here are UTF-8; ReUser.txt is read and written as Ansi (GBK).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "search/ScanGuard.h"

namespace qm {

// ---- RegexFindAll
struct RegexFound {
    std::string text;        // the matched text (UTF-8)
    size_t start = 0;        // editor position of its start
    size_t utf16Length = 0;  // its length in UTF-16 code units
    bool operator==(const RegexFound&) const = default;
};
// Every match of the expression (compiled case-insensitively) in the
// editor's UTF-8 text, left to right. Under `guard` (else a guard of its
// own) the scan may stop early: the matches are then those before the
// stop, and `outcome` says so.
std::vector<RegexFound> regexFindAll(std::string_view text, std::string_view pattern, ScanGuard* guard = nullptr,
                                     ScanOutcome* outcome = nullptr);

// ---- "正则提取窗口"
struct LabelledExpression {
    std::string label;
    std::string expression;
};
// The seven presets, in the order they are tested.
const std::vector<LabelledExpression>& extractorPresets();
// The labels the expression box offers, the first selected on opening.
std::vector<std::string> extractorListLabels();
// A preset's expression for its label; any other text is the expression itself.
std::string extractorExpression(std::string_view boxText);
// "开始分析": every matched text followed by CR LF (those before the stop
// when the scan stopped early; `outcome` says so).
std::string extractMatches(std::string_view text, std::string_view boxText, ScanGuard* guard = nullptr,
                           ScanOutcome* outcome = nullptr);

// ---- "正则表达式向导"
struct WizardRow {
    std::string name;
    std::string expression;
    // A separator row (its expression ends in "-"): choosing it does nothing.
    bool separator() const { return !expression.empty() && expression.back() == '-'; }
};
// Alternating name and expression lines, CR LF (or LF) between them: an odd
// line starts a row, an even line sets the last row's expression; empty
// lines and lines of one space are skipped but still count.
std::vector<WizardRow> parseLinePairs(std::string_view text);
std::string joinLinePairs(const std::vector<WizardRow>& rows);  // no CR LF after the last line
// The built-in list, "预置的正则表达式  (VBScript.RegExp)".
const std::vector<WizardRow>& wizardPresets();
// The types "其他类型↓" offers, with their preset expressions.
std::vector<WizardRow> wizardOtherTypes();

// UserData/ReUser.txt (Ansi); a missing or unreadable file is an empty list.
class UserExpressions {
public:
    explicit UserExpressions(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& file() const { return file_; }
    std::vector<WizardRow> load() const;
    // Rewrites the whole file from the list (atomically); false when the write failed.
    bool save(const std::vector<WizardRow>& rows) const;
    // "保存": R and R as a new row after the file's current text (CR LF
    // between lines), starting on an odd line so that R is the new row's
    // name and R its expression, whatever the file held before.
    bool appendBuilt(std::string_view expression) const;

private:
    std::filesystem::path file_;
};

// The part builder.
// "^排除": every "[" becomes "[^" when checked, every "[^" becomes "[" when not.
std::string excludeParts(std::string_view part, bool exclude);
// "插入↓" with part P and count text C ("+ 至少一次", "? 0或1", "{3,} 至少3次", a number...).
std::string quantified(std::string_view part, std::string_view count);
// The choices of "出现次数:".
std::vector<std::string> countChoices();

}  // namespace qm
