// The advanced selection tool over the real QScintilla widget (offscreen):
// its three modes and the export of the side editor as a column.

#include <gtest/gtest.h>

#include "support/ScintillaTestSupport.h"
#include "tools/ColumnSelector.h"

using namespace qm;
using namespace qm::test;

namespace {

class ColumnSelectorTest : public ::testing::Test {
protected:
    ColumnSelectorTest() { widget.resize(640, 400); }
    void load(std::string_view utf8) { widget.replaceAllUtf8(utf8, UndoMode::Reset); }
    // Selects [start, end) of the UTF-8 text by byte offsets.
    void select(EditorPos start, EditorPos end) { widget.selectRange(start, end); }
    std::string text() const { return std::string(widget.textUtf8()); }

    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess access{widget, settings};
    ColumnSelector tool;
};

TEST_F(ColumnSelectorTest, DoesNothingWhileDisabled) {
    load("abc");
    select(0, 2);
    tool.side = "kept";
    EXPECT_FALSE(tool.run(access));
    EXPECT_EQ(tool.side, "kept");
}

TEST_F(ColumnSelectorTest, ModesTable) {
    struct Case {
        ColumnSelector::Mode mode;
        bool separate;
        long long columnCount;
        const char* before;  // the side editor
        EditorPos start, end;
        const char* expected;
    } cases[] = {
        // Width 2 at column 1 over abcd, efgh, ijkl with 3 lines: bc, fg, jk.
        {ColumnSelector::Mode::Column, false, 3, "", 1, 3, "bc\r\nfg\r\njk"},
        {ColumnSelector::Mode::Column, false, 6, "old", 1, 3, "bc\r\nfg\r\njk"},  // cut to the lines left
        {ColumnSelector::Mode::Column, false, 2, "", 7, 9, "fg\r\njk"},
        {ColumnSelector::Mode::Column, false, 3, "old", 1, 1, ""},   // nothing selected
        {ColumnSelector::Mode::Sync, false, 6, "old", 1, 8, "bcd"},  // up to the first line's end
        {ColumnSelector::Mode::Collect, false, 6, "x", 1, 3, "xbc"},
        {ColumnSelector::Mode::Collect, true, 6, "x", 1, 3, "x\r\n\r\nbc"},
        {ColumnSelector::Mode::Collect, true, 6, "", 1, 3, "bc"},
    };
    load("abcd\r\nefgh\r\nijkl");
    for (const Case& c : cases) {
        tool.enabled = true;
        tool.mode = c.mode;
        tool.separate = c.separate;
        tool.columnCount = c.columnCount;
        tool.side = c.before;
        select(c.start, c.end);
        EXPECT_TRUE(tool.run(access));
        EXPECT_EQ(tool.side, c.expected) << ColumnSelector::modeCaption(c.mode) << " " << c.start;
    }
}

TEST_F(ColumnSelectorTest, ColumnsCountCharactersNotBytes) {
    load("中文字符\r\n𠀀é한x\r\nab");
    tool.enabled = true;
    tool.mode = ColumnSelector::Mode::Column;
    tool.columnCount = 3;
    select(3, 9);  // 文字: column 1, width 2
    ASSERT_TRUE(tool.run(access));
    // Line 2: 𠀀 is two code units, so column 1 falls inside it and the
    // column starts behind it; line 3 is shorter than the column.
    EXPECT_EQ(tool.side, "文字\r\né\r\nb");
}

TEST_F(ColumnSelectorTest, ExportReplacesTheColumnInOneChange) {
    load("abcd\r\nefgh\r\nijkl\r\nmnop");
    tool.enabled = true;
    tool.mode = ColumnSelector::Mode::Column;
    tool.columnCount = 3;
    select(1, 3);
    tool.side = "12\r\n𠀀한";  // fewer lines than the column: the third gets the empty text
    tool.exportTo(access);
    EXPECT_EQ(text(), "a12d\r\ne𠀀한h\r\nil\r\nmnop");
    access.undo();
    EXPECT_EQ(text(), "abcd\r\nefgh\r\nijkl\r\nmnop");
}

TEST(ColumnSelectorPure, FittedWidthAndModes) {
    EXPECT_EQ(ColumnSelector::fittedWidth(300, 1000), 425);  // 700 > 450
    EXPECT_EQ(ColumnSelector::fittedWidth(600, 1000), 700);  // 700 <= 750
    EXPECT_EQ(ColumnSelector::modeFromCaption("列选择"), ColumnSelector::Mode::Column);
    EXPECT_EQ(ColumnSelector::modeFromCaption("?"), ColumnSelector::Mode::Sync);
    EXPECT_EQ(ColumnSelector::firstLine("ab\r\ncd"), "ab");
}

}  // namespace
