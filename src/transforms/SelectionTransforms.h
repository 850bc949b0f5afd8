#pragma once
// The items of the selection menu "&Z 更多选项 (选中文字)": each takes the
// selection and gives the text that replaces it.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"
#include "editor/EditorAccess.h"

namespace qm {

enum class SelectionTransform {
    Upper,
    Lower,
    FullWidth,
    HalfWidth,
    Pinyin,
    Numerals,
    FinancialNumerals,
    SimplifiedToTraditional,
    TraditionalToSimplified,
    SimplifiedToMartian,
    MartianToSimplified,
    Base64Encode,
    Base64Decode,
    HexFromAnsi,
    HexFromUtf8,
    HexFromUtf16Le,
    HexFromUtf16Be,
    HexToAnsi,
    HexToUtf8,
    HexToUtf16Le,
    HexToUtf16Be,
};

struct SelectionTransformItem {
    SelectionTransform transform;
    const char* caption;  // UTF-8, as the menu shows it
    bool groupStart;      // a separator goes before it
};

const std::array<SelectionTransformItem, 21>& selectionTransformItems();

// The text that replaces the selection (UTF-8, as the selection is), or
// nothing when the selection must stay as it is (a conversion the codec refused).
std::optional<std::string> applySelectionTransform(SelectionTransform transform, std::string_view selectionUtf8,
                                                   const CodecPolicy& policy, int codePage);

// Runs the item on the editor's selection and replaces it with the result.
bool runSelectionTransform(SelectionTransform transform, EditorAccess& editor, const CodecPolicy& policy, int codePage);

}  // namespace qm
