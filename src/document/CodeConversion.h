#pragma once
// "内码转换": the editor's text re-encoded between the Chinese and Japanese
// code pages, for text that was read in the wrong one. The text is taken
// as GBK bytes (as the program's own text is), those bytes are read in the
// source code page and written in the target one, and the result is read
// back as GBK, so that saving it as ANSI gives the target's bytes.
//
// Big5 is Windows code page 950 and Shift-JIS code page 932 (with the
// vendor characters that files from Windows carry). A character that the
// target (or GBK on the way) lacks becomes "?", and is counted.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct CodeConversionResult {
    std::string utf8;          // the editor's new text
    std::size_t replaced = 0;  // characters that became "?"
    // Bytes of the result that GBK cannot show (shown as U+FFFD): a
    // Shift-JIS or Big5 result is meant to be saved, not read.
    std::size_t unshown = 0;
};

class CodeConversion {
public:
    enum Choice { SjisToGbk = 0, GbkToSjis = 1, Separator = 2, Big5ToGbk = 3, GbkToBig5 = 4 };

    // The choices in list order; "-" is the separator.
    static const std::vector<std::string>& choices();

    // Nothing for the separator or an index outside the list.
    static std::optional<CodeConversionResult> apply(std::string_view utf8, int choice);

    // What the window shows after "转换".
    static std::string resultText(const CodeConversionResult& result);
};

}  // namespace qm
