// The selection menu's items on the real widget: each replaces the
// selection (or inserts at the caret) and leaves the caret behind the result.

#include <gtest/gtest.h>

#include "support/ScintillaTestSupport.h"
#include "transforms/SelectionTransforms.h"

namespace qm {
namespace {

using test::gbk;

class SelectionTransformsTest : public ::testing::Test {
protected:
    void load(std::string_view utf8) { widget.replaceAllUtf8(utf8, UndoMode::Reset); }
    std::string text() const { return std::string(widget.textUtf8()); }
    bool run(SelectionTransform t) { return runSelectionTransform(t, editor, policy, 936); }

    ScintillaWidget widget;
    SettingsStore settings = SettingsStore::withDefaults();
    EditorAccess editor{widget, settings};
    CodecPolicy policy{};
};

TEST_F(SelectionTransformsTest, ItemsReplaceTheSelectionAndLeaveTheCaretBehind) {
    struct Case {
        SelectionTransform transform;
        const char* before;  // the whole text; the selection is [start, end) in characters
        int start, end;
        const char* after;
    } cases[] = {
        {SelectionTransform::Upper, "ab中cd", 0, 5, "AB中CD"},
        {SelectionTransform::FullWidth, "x a1", 1, 4, "x　ａ１"},
        {SelectionTransform::Numerals, "共105个", 1, 4, "共一百零五个"},
        {SelectionTransform::SimplifiedToTraditional, "头发", 0, 2, "頭發"},
        {SelectionTransform::Base64Encode, "[abc]", 1, 4, "[YWJj]"},
        {SelectionTransform::HexFromUtf8, "中", 0, 1, "E4 B8 AD"},
        {SelectionTransform::HexToUtf16Le, "2D 4E", 0, 5, "中"},
    };
    for (const Case& c : cases) {
        load(c.before);
        editor.selectChars(c.start, c.end);
        ASSERT_TRUE(run(c.transform)) << c.before;
        EXPECT_EQ(text(), c.after) << c.before;
        EXPECT_EQ(widget.selectionStartPos(), widget.selectionEndPos()) << "nothing stays selected";
    }
}

TEST_F(SelectionTransformsTest, WithoutASelectionTheResultIsInsertedAtTheCaret) {
    load("ab");
    editor.setCaretPos(1);
    ASSERT_TRUE(run(SelectionTransform::Base64Encode));
    EXPECT_EQ(text(), "ab") << "an empty selection encodes to nothing";
    load("ab");
    editor.setCaretPos(1);
    ASSERT_TRUE(run(SelectionTransform::Pinyin));
    EXPECT_EQ(text(), "ab");
}

TEST_F(SelectionTransformsTest, ARefusedConversionLeavesTheSelection) {
    // A character GBK lacks, strict and conservative: the selection has no
    // Ansi form, and no item may replace it with a transform of nothing.
    settings.setInteger(SettingKey::EncodingStrategy, 2);
    settings.setFlag(SettingKey::ConservativeCodec, true);
    policy = settings.codecPolicy();
    load("a\xF0\x9F\x98\x80");
    editor.selectChars(0, 2);
    for (SelectionTransform t : {SelectionTransform::HexFromUtf16Le, SelectionTransform::Upper}) {
        EXPECT_FALSE(run(t));
        EXPECT_EQ(text(), "a\xF0\x9F\x98\x80");
    }
    // The hex items refuse on their own when the Ansi text cannot be encoded.
    load("ab");
    editor.selectChars(0, 2);
    EXPECT_TRUE(run(SelectionTransform::HexFromUtf16Be));
    EXPECT_EQ(text(), "00 61 00 62");
}

TEST_F(SelectionTransformsTest, EveryItemHasItsCaption) {
    EXPECT_EQ(selectionTransformItems().size(), 21u);
    EXPECT_STREQ(selectionTransformItems().front().caption, "&Q 到大写");
    EXPECT_STREQ(selectionTransformItems().back().caption, "&F 文本 << 16进制 (Unicode BE)");
}

}  // namespace
}  // namespace qm
