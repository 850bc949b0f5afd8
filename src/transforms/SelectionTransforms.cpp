/*
 * Ties the selection menu to the text conversions. selectionTransformItems gives the menu its
 * captions and separators. applySelectionTransform maps each menu entry to one conversion, and
 * runSelectionTransform reads the editor's selection, converts it and writes the result back.
 */
#include "transforms/SelectionTransforms.h"

#include "transforms/UnicodeTransforms.h"

namespace qm {

const std::array<SelectionTransformItem, 21>& selectionTransformItems() {
    using T = SelectionTransform;
    // The entries follow the enum's order. Mnemonics such as &Q repeat, because each groupStart
    // entry (Pinyin, HexFromAnsi) begins a new separated group.
    static const std::array<SelectionTransformItem, 21> items{{
        {T::Upper, "&Q 到大写", false},
        {T::Lower, "&W 到小写", false},
        {T::FullWidth, "&E 到全角", false},
        {T::HalfWidth, "&R 到半角", false},
        {T::Pinyin, "&Q 取拼音", true},
        {T::Numerals, "&W 到汉字数字(一)", false},
        {T::FinancialNumerals, "&E 到大写汉字数字(壹)", false},
        {T::SimplifiedToTraditional, "&A 简体到繁体", false},
        {T::TraditionalToSimplified, "&S 繁体到简体", false},
        {T::SimplifiedToMartian, "&D 简体到火星", false},
        {T::MartianToSimplified, "&F 火星到简体", false},
        {T::Base64Encode, "&Z BASE64编码", false},
        {T::Base64Decode, "&X BASE64解码", false},
        {T::HexFromAnsi, "&Q 文本 >> 16进制 (ANSI)", true},
        {T::HexFromUtf8, "&W 文本 >> 16进制 (UTF-8)", false},
        {T::HexFromUtf16Le, "&E 文本 >> 16进制 (Unicode)", false},
        {T::HexFromUtf16Be, "&R 文本 >> 16进制 (Unicode BE)", false},
        {T::HexToAnsi, "&A 文本 << 16进制 (ANSI)", false},
        {T::HexToUtf8, "&S 文本 << 16进制 (UTF-8)", false},
        {T::HexToUtf16Le, "&D 文本 << 16进制 (Unicode)", false},
        {T::HexToUtf16Be, "&F 文本 << 16进制 (Unicode BE)", false},
    }};
    return items;
}

std::optional<std::string> applySelectionTransform(SelectionTransform transform, std::string_view s,
                                                   const CodecPolicy& policy, int codePage) {
    namespace X = UnicodeTransforms;
    using T = SelectionTransform;
    // Only the hex cases use the policy and code page. The other conversions return a plain
    // string, which always becomes a present result.
    switch (transform) {
        case T::Upper:
            return X::ToUpperAscii(s);
        case T::Lower:
            return X::ToLowerAscii(s);
        case T::FullWidth:
            return X::ToFullWidth(s);
        case T::HalfWidth:
            return X::ToHalfWidth(s);
        case T::Pinyin:
            return X::AppendPinyin(s);
        case T::Numerals:
            return X::ToChineseNumerals(s, false);
        case T::FinancialNumerals:
            return X::ToChineseNumerals(s, true);
        case T::SimplifiedToTraditional:
            return X::SimplifiedToTraditional(s);
        case T::TraditionalToSimplified:
            return X::TraditionalToSimplified(s);
        case T::SimplifiedToMartian:
            return X::SimplifiedToMartian(s);
        case T::MartianToSimplified:
            return X::MartianToSimplified(s);
        case T::Base64Encode:
            return X::Base64Encode(s);
        case T::Base64Decode:
            return X::Base64DecodeToText(s);
        case T::HexFromAnsi:
            return X::TextToHexText(s, TextEncoding::Ansi, policy, codePage);
        case T::HexFromUtf8:
            return X::TextToHexText(s, TextEncoding::Utf8, policy, codePage);
        case T::HexFromUtf16Le:
            return X::TextToHexText(s, TextEncoding::Utf16Le, policy, codePage);
        case T::HexFromUtf16Be:
            return X::TextToHexText(s, TextEncoding::Utf16Be, policy, codePage);
        case T::HexToAnsi:
            return X::HexTextToText(s, TextEncoding::Ansi, policy, codePage);
        case T::HexToUtf8:
            return X::HexTextToText(s, TextEncoding::Utf8, policy, codePage);
        case T::HexToUtf16Le:
            return X::HexTextToText(s, TextEncoding::Utf16Le, policy, codePage);
        case T::HexToUtf16Be:
            return X::HexTextToText(s, TextEncoding::Utf16Be, policy, codePage);
    }
    // Reached only for a value outside the listed enumerators, which then leaves the selection
    // unchanged.
    return std::nullopt;
}

bool runSelectionTransform(SelectionTransform transform, EditorAccess& editor, const CodecPolicy& policy,
                           int codePage) {
    // The selection is copied into an owned string first, so the input stays intact while the
    // replacement is written.
    const std::string selection(editor.selectedTextUtf8());
    std::optional<std::string> result = applySelectionTransform(transform, selection, policy, codePage);
    // A nullopt result returns false before the editor is touched.
    if (!result) return false;
    editor.replaceSelectionUtf8(*result);
    return true;
}

}  // namespace qm
