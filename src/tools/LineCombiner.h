#pragma once
// "文本组合": merge, cut, sort and split text line by line. Texts are UTF-8;
// lines are split at CR LF, LF and a lone CR and joined with the text's own
// kind (its first), and a text's final line break stays at its end (sorting
// never moves it to the top); character counts are UTF-16 code units, and
// a cut never separates the halves of a character outside the BMP (a count
// that would is taken one unit further), so every character survives.

#include <string>
#include <string_view>

namespace qm {

enum class CutRule {
    Separator,  // "分割：" by separator text
    FromLeft,   // n "个字符" from the left
    FromRight,  // n "个字符" from the right
};

struct CutResult {
    std::string left;   // "1.左"
    std::string right;  // "2.右"
};

struct SortOptions {
    bool reverseLines = false;       // "纵向排序" "倒序"
    bool reverseCharacters = false;  // "横向排序" "倒序"
    bool sortLines = false;          // "纵向排序" "A-Z\拼音"
    bool sortPieces = false;         // "横向排序" "A-Z\拼音"
    std::string pieceSeparator;      // "A-Z\拼音 分割符:"

    enum class Pivot { None, Separator, Position };
    Pivot pivot = Pivot::None;  // "轴翻转"
    std::string pivotSeparator;
    long long pivotPosition = 3;  // "第" n "位"
    bool pivotFromRight = false;  // "右"
};

class LineCombiner {
public:
    // "合并": line i is A[i] + separator + B[i] where both have line i; the
    // longer text's further lines follow unchanged.
    static std::string merge(std::string_view a, std::string_view b, std::string_view separator);

    // "切割". By separator, only lines holding it contribute, the separator
    // itself is dropped, and a line break follows each contributing line but the
    // text's last; by count, every line contributes to both parts.
    static CutResult cut(std::string_view text, CutRule rule, std::string_view separator, long long count);

    // "排序": the checked steps in the order reverse lines, reverse
    // characters, sort lines, sort pieces, pivot.
    static std::string sort(std::string_view text, const SortOptions& options);
    // Lines in the Chinese pinyin collation (pinyinCollator), stable.
    static std::string sortLines(std::string_view text);
    static std::string pivotLine(std::string_view line, const SortOptions& options);

    // "拆分" by line length: a line break after every n characters of the text,
    // counted from its start, up to and including its end.
    static std::string splitByLength(std::string_view text, long long n);
    // "拆分" into m lines of the piece length below; a text shorter than
    // m/2 characters (piece length 0) is left as it is.
    static std::string splitIntoLines(std::string_view text, long long m);
    // The length / m rounded to the nearest whole number, halves up.
    static long long pieceLength(long long length, long long m);
};

}  // namespace qm
