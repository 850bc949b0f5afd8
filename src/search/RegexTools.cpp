/*
 * Builds the search tools around the shared regex dialect. Match collection and the extractor turn
 * the preset labels or a typed expression into lists of matched text. The wizard's
 * name-and-expression rows are read from and written to text whose odd lines are names and even
 * lines their expressions. The user's expression file is kept in GBK while GBK can hold it, and in
 * UTF-8 behind a byte-order mark otherwise. The remaining pieces assemble expressions from the
 * builder's choices.
 */
#include "search/RegexTools.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "search/RegexDialect.h"

namespace qm {

// Matches are case-insensitive, the dialect's default; each match text is copied out with its byte
// offset and its length in UTF-16 code units.
std::vector<RegexFound> regexFindAll(std::string_view text, std::string_view pattern, ScanGuard* guard,
                                     ScanOutcome* outcome) {
    std::vector<RegexFound> found;
    std::optional<ScanGuard> ownGuard;
    // Without a caller's guard, the scan is budgeted by a guard sized to this text.
    if (!guard) guard = &ownGuard.emplace(text.size());
    const ScanOutcome end = RegexDialect(pattern).forEachMatch(text, *guard, [&](const RegexSpan& span) {
        const std::string_view matched = text.substr(span.offset, span.length);
        found.push_back({std::string(matched), span.offset, utf16Length(matched)});
        return true;
    });
    if (outcome) *outcome = end;
    return found;
}

const std::vector<LabelledExpression>& extractorPresets() {
    static const std::vector<LabelledExpression> presets = {
        {"(预置)取所有英文单词", "[A-Za-z]+"},
        {"(预置)取所有数字", "\\+?[0-9]+"},
        {"(预置)取所有引号内容", "(\"|'|‘|”)\\w+(\"|'|‘|“)"},
        {"(预置)取所有文件名（如tolvan.txt）", "\\w+\\.[A-Z|a-z]+"},
        {"(预置)取所有取电子邮箱", "\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*"},
        {"(预置)取所有网址（http://开头）", "http+://[^\\s -\"]+"},
        {"(预置)取所有网址（www开头）", "(www|WWW).[^\\s -\"]+"},
    };
    return presets;
}

std::vector<std::string> extractorListLabels() {
    const auto& p = extractorPresets();
    // The extractor's list shows presets 6, 5, 4 and 3 in that order; indices refer to the table
    // above.
    return {p[6].label, p[5].label, p[4].label, p[3].label};
}

// Box text equal to a preset's label gives that preset's expression; any other text is taken as
// the expression itself.
std::string extractorExpression(std::string_view boxText) {
    for (const LabelledExpression& preset : extractorPresets())
        if (preset.label == boxText) return preset.expression;
    return std::string(boxText);
}

// Each match is followed by CR LF; with no match, or an expression that does not compile, the
// result is empty.
std::string extractMatches(std::string_view text, std::string_view boxText, ScanGuard* guard, ScanOutcome* outcome) {
    std::string out;
    for (const RegexFound& match : regexFindAll(text, extractorExpression(boxText), guard, outcome)) {
        out += match.text;
        out += "\r\n";
    }
    return out;
}

std::vector<WizardRow> parseLinePairs(std::string_view text) {
    std::vector<WizardRow> rows;
    size_t lineNumber = 0;
    size_t at = 0;
    // The line number counts every line, including the skipped empty ones, so a blank line shifts
    // which lines are names. For example, "a\r\nx\r\nb\r\ny" gives rows {a, x} and {b, y}.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        if (!line.empty() && line != " ") {
            if (lineNumber % 2 == 1)
                rows.push_back({std::string(line), {}});
            else if (!rows.empty())
                rows.back().expression = std::string(line);
        }
        if (end == text.size()) break;
        at = end + 1;
    }
    return rows;
}

// Lines are separated by CR LF with no break after the last, so parseLinePairs reads the same rows
// back when no name or expression is empty.
std::string joinLinePairs(const std::vector<WizardRow>& rows) {
    std::string out;
    for (const WizardRow& row : rows) {
        if (!out.empty()) out += "\r\n";
        out += row.name + "\r\n" + row.expression;
    }
    return out;
}

const std::vector<WizardRow>& wizardPresets() {
    static const std::vector<WizardRow> rows = parseLinePairs(
        "取电子邮箱\r\n\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*\r\n"
        "通用网址URL(包括迅雷电驴快车等下载链接)\r\n[a-zA-z]+://[^\\s -\"]*\r\n"
        "取www开头网址URL\r\n(www|WWW).[^\\s -\"]+\r\n"
        "取http网址URL\r\nhttp+://[^\\s -\"]+\r\n"
        "取IP地址\r\n\\d+\\.\\d+\\.\\d+\\.\\d+\r\n"
        "取国内电话号码(0511-2243421 或 400-87888822)\r\n\\d{3}-\\d{8}|\\d{4}-\\d{7}\r\n"
        "取英文单词\r\n[A-Za-z]+\r\n"
        "取中文单词\r\n[\\u4e00-\\u9fa5]+\r\n"
        "取空行\r\n\\n\\s*\\r\r\n"
        "取HTML标记\r\n<(S*?)[^>]*>.*?|<.*? />\r\n"
        "一个月的31天(1~31)\r\n((0?[1-9])|((1|2)[0-9])|30|31)$\r\n"
        "取证身份证号（15位或18位数字）\r\nd{15}|d{}18$\r\n"
        "取中国邮政编码(6位数字)\r\n[1-9]d{5}(?!d)\r\n"
        "------\r\n------\r\n"
        "匹配正整数\r\n\\+?[1-9]+\r\n"
        "匹配负整数\r\n-[1-9]+\r\n"
        "匹配由26个英文字母组成的字符串\r\n[A-Za-z]+\r\n"
        "匹配由26个英文字母的大写组成的字符串\r\n[A-Z]+\r\n"
        "匹配由26个英文字母的小写组成的字符串\r\n[a-z]+\r\n"
        "匹配由数字和26个英文字母组成的字符串\r\n[A-Za-z0-9]+");
    return rows;
}

std::vector<WizardRow> wizardOtherTypes() {
    const auto& p = wizardPresets();
    return {p[0], p[1], p[3]};
}

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The file is GBK as it has always been while GBK holds its text; an
// expression with a character GBK lacks turns it into UTF-8 behind its mark.
std::string expressionFileBytes(const std::string& utf8) {
    const std::string ansi = utf8ToAnsi(utf8);
    return ansiToUtf8(ansi) == utf8 ? ansi : std::string(kUtf8Mark) + utf8;
}

std::string expressionFileText(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return std::string(bytes.substr(kUtf8Mark.size()));
    return ansiToUtf8(bytes);
}

}  // namespace

std::vector<WizardRow> UserExpressions::load() const {
    std::string bytes;
    // An unreadable file gives no rows.
    if (!readFile(file_, bytes)) return {};
    return parseLinePairs(expressionFileText(bytes));
}

bool UserExpressions::save(const std::vector<WizardRow>& rows) const {
    return static_cast<bool>(writeFileAtomic(file_, expressionFileBytes(joinLinePairs(rows))));
}

bool UserExpressions::appendBuilt(std::string_view expression) const {
    std::string bytes;
    // An unreadable file is treated as empty, so the pair starts a new file.
    if (!readFile(file_, bytes)) bytes.clear();
    const std::string ansi = utf8ToAnsi(expression);
    // The lines are paired by number (odd: a name, even: its expression), so
    // the new name must fall on an odd line: on an empty file that is the
    // first; a file ending in a line break has an empty last line that it
    // can take when that line is odd; else one line break, or two when the
    // next line would be even.
    const auto appendPair = [](std::string& text, std::string_view line) {
        if (!text.empty()) {
            const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
            const bool endsWithBreak = text.back() == '\n';
            if (!(endsWithBreak && lines % 2 == 1)) text += (lines + 1) % 2 == 1 ? "\r\n" : "\r\n\r\n";
        }
        // The built expression is written twice, as the name and as the expression.
        text += std::string(line) + "\r\n" + std::string(line);
    };
    // A GBK file whose new lines GBK holds only grows: its bytes stay as they are.
    if (!bytes.starts_with(kUtf8Mark) && ansiToUtf8(ansi) == expression) {
        appendPair(bytes, ansi);
        return static_cast<bool>(writeFileAtomic(file_, bytes));
    }
    // Otherwise the whole file is decoded to UTF-8, extended, and re-encoded. A marked file whose
    // whole text GBK can then hold is written back as GBK.
    std::string text = expressionFileText(bytes);
    appendPair(text, expression);
    return static_cast<bool>(writeFileAtomic(file_, expressionFileBytes(text)));
}

// With exclude, every "[" becomes "[^", so "[a-z]" turns into "[^a-z]". Without it, "[^" loses its
// caret and other "[" stay as they are.
std::string excludeParts(std::string_view part, bool exclude) {
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] != '[') {
            out.push_back(part[i]);
        } else if (exclude) {
            out += "[^";
        } else if (i + 1 < part.size() && part[i + 1] == '^') {
            out.push_back('[');
            ++i;
        } else {
            out.push_back('[');
        }
    }
    return out;
}

std::string quantified(std::string_view part, std::string_view count) {
    const std::string group = "(" + std::string(part) + ")";
    if (count == "+ 至少一次" || count == "+") return group + "+";
    if (count == "{3,} 至少3次") return group + "{3,}";
    if (count == "? 0或1" || count == "?") return group + "?";
    // Read as an integer the way a lenient conversion does: leading digits, else 0.
    size_t at = 0;
    while (at < count.size() && count[at] == ' ') ++at;
    long n = 0;
    std::from_chars(count.data() + at, count.data() + count.size(), n);
    return group + "{" + std::to_string(n) + "}";
}

// The labels with text are the exact strings quantified() recognises; "1" and "2" take its numeric
// path.
std::vector<std::string> countChoices() {
    return {"+ 至少一次", "? 0或1", "1", "2", "{3,} 至少3次"};
}

}  // namespace qm
