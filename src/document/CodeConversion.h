#pragma once
// "内码转换": text re-encoded between the Chinese and Japanese code pages,
// for text that was read in the wrong one. The program's display code page
// is GBK, so "X>>GBK" turns bytes of X that were shown as GBK back into
// their characters, and "GBK>>X" shows the bytes of X as GBK so that saving
// the document as ANSI writes them.
//
// The bytes come from the document's file when there is one that was read
// as ANSI and the text was not changed since: those bytes were never lost,
// while a Big5 or Shift-JIS pair that is no GBK character does not survive
// being shown. Otherwise the editor's text gives them (its GBK form; a
// character GBK lacks cannot come from such bytes and stays as it is).
//
// Big5 is Windows code page 950 and Shift-JIS code page 932 (with the
// vendor characters that files from Windows carry). Characters the target
// lacks are named one by one.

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
    // The characters the target lacks, each once, in the order they appear.
    std::vector<std::string> lacking;
    // Bytes of the source that were no character of the source code page.
    std::size_t badSourceBytes = 0;
};

class CodeConversion {
public:
    enum Choice { SjisToGbk = 0, GbkToSjis = 1, Separator = 2, Big5ToGbk = 3, GbkToBig5 = 4 };

    // The choices in list order; "-" is the separator.
    static const std::vector<std::string>& choices();

    // The editor's text. Nothing for the separator or an index outside the list.
    static std::optional<CodeConversionResult> apply(std::string_view utf8, int choice);
    // The file's own bytes, as read from disk.
    static std::optional<CodeConversionResult> applyToFile(std::string_view fileBytes, int choice);

    // What the window shows after "转换".
    static std::string resultText(const CodeConversionResult& result);
};

}  // namespace qm
