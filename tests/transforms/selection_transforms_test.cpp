// The selection menu's items on the real widget: each replaces the
// selection (or inserts at the caret) and leaves the caret behind the result.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// The text of every lossless-text test: characters GBK lacks (emoji,
// Hangul, a CJK extension B character, U+00A0, U+2028), a GBK Latin
// letter, and every kind of line break.
const std::string kUnicodeText = "a😀한𠀀é\u00a0\u2028中\r\nx\ry\n";
const std::string kGbkText = "青篁笺，中文abc\r\n";

TEST_F(SelectionTransformsTest, NoItemLosesACharacterGbkLacks) {
    struct Case {
        SelectionTransform transform;
        std::string unicodeAfter;  // for kUnicodeText
        std::string gbkAfter;      // for kGbkText
    };
    const std::vector<Case> cases = {
        {SelectionTransform::Upper, "A😀한𠀀é\u00a0\u2028中\r\nX\rY\n", "青篁笺，中文ABC\r\n"},
        {SelectionTransform::Lower, kUnicodeText, kGbkText},
        {SelectionTransform::FullWidth, "ａ😀한𠀀é\u00a0\u2028中\r\nｘ\rｙ\n", "青篁笺，中文ａｂｃ\r\n"},
        {SelectionTransform::HalfWidth, kUnicodeText, "青篁笺,中文abc\r\n"},
        {SelectionTransform::Pinyin, kUnicodeText + "zhong", kGbkText + "qinghuangjianzhongwen"},
        {SelectionTransform::SimplifiedToTraditional, kUnicodeText, "青篁箋，中文abc\r\n"},
        {SelectionTransform::TraditionalToSimplified, kUnicodeText, kGbkText},
        // Bytes the user named: Base64 of a text GBK holds stays its ANSI bytes.
        {SelectionTransform::Base64Encode, "YfCfmIDtlZzwoICAw6nCoOKAqOS4rQ0KeA15Cg==", "x+Dz8rzjo6zW0M7EYWJjDQo="},
        {SelectionTransform::HexFromUtf8,
         "61 F0 9F 98 80 ED 95 9C F0 A0 80 80 C3 A9 C2 A0 E2 80 A8 E4 B8 AD 0D 0A 78 0D 79 0A",
         "E9 9D 92 E7 AF 81 E7 AC BA EF BC 8C E4 B8 AD E6 96 87 61 62 63 0D 0A"},
    };
    for (const Case& c : cases) {
        for (const auto& [before, after] : {std::pair{kUnicodeText, c.unicodeAfter}, std::pair{kGbkText, c.gbkAfter}}) {
            load("<" + before + ">");
            editor.selectRange(1, static_cast<EditorPos>(before.size() + 1));
            ASSERT_TRUE(run(c.transform)) << before;
            EXPECT_EQ(text(), "<" + after + ">") << static_cast<int>(c.transform) << " " << before;
        }
    }
    // And back: every encoding item undone by its decoding item gives the text again.
    const std::pair<SelectionTransform, SelectionTransform> pairs[] = {
        {SelectionTransform::Base64Encode, SelectionTransform::Base64Decode},
        {SelectionTransform::HexFromUtf8, SelectionTransform::HexToUtf8},
        {SelectionTransform::HexFromUtf16Le, SelectionTransform::HexToUtf16Le},
        {SelectionTransform::HexFromUtf16Be, SelectionTransform::HexToUtf16Be},
    };
    for (const auto& [there, back] : pairs) {
        for (const std::string& original : {kUnicodeText, kGbkText}) {
            load(original);
            editor.selectAll();
            ASSERT_TRUE(run(there));
            editor.selectAll();
            ASSERT_TRUE(run(back));
            EXPECT_EQ(text(), original) << static_cast<int>(there);
        }
    }
}

TEST_F(SelectionTransformsTest, OnlyTheAnsiHexItemCanRefuseAndThenLeavesTheSelection) {
    // Strict and conservative: the ANSI bytes the user asked for do not exist.
    settings.setInteger(SettingKey::EncodingStrategy, 2);
    settings.setFlag(SettingKey::ConservativeCodec, true);
    policy = settings.codecPolicy();
    load("\xF0\x9F\x98\x80");
    editor.selectAll();
    EXPECT_FALSE(run(SelectionTransform::HexFromAnsi));
    EXPECT_EQ(text(), "\xF0\x9F\x98\x80");
    // The other items keep the character whatever the strategy.
    load("a\xF0\x9F\x98\x80");
    editor.selectAll();
    EXPECT_TRUE(run(SelectionTransform::Upper));
    EXPECT_EQ(text(), "A\xF0\x9F\x98\x80");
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
