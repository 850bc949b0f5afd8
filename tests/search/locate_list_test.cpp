// The locate window's lists: every page's entries and jumps as one table
// (positions counted by hand in UTF-8 bytes), and the marker actions over
// a recorded editor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/LocateList.h"
#include "search/RegexTools.h"

using namespace qm;

namespace {

// An editor that is a string and a selection, and counts its changes.
class RecordedEditor : public LocateTarget {
public:
    // The whole document as UTF-8. Every position in these tests is a byte offset into it, and a
    // Chinese character takes three bytes.
    std::string text;
    // anchor is the fixed end of the selection and caret the moving end. Either one may be the
    // smaller, which is how a backwards selection looks.
    std::int64_t anchor = 0, caret = 0;
    // changes counts every edit. wholeTextChanges counts only calls to setWholeTextUtf8, so a test
    // can tell one bulk rewrite from many replacements.
    int changes = 0, wholeTextChanges = 0;

    std::string_view textUtf8() override { return text; }
    std::int64_t selectionStart() override { return std::min(anchor, caret); }
    void select(std::int64_t a, std::int64_t c) override { anchor = a, caret = c; }
    // The bytes between the two ends are replaced and a caret is left just after the inserted
    // text. For example, "甲乙丙" with ends 6 and 3 and the text "X" becomes "甲X丙", with the caret at
    // 3 + 1 = 4.
    void replaceSelectionUtf8(std::string_view utf8) override {
        const auto start = static_cast<size_t>(std::min(anchor, caret));
        const auto end = static_cast<size_t>(std::max(anchor, caret));
        text.replace(start, end - start, utf8);
        anchor = caret = static_cast<std::int64_t>(start + utf8.size());
        ++changes;
    }
    void setWholeTextUtf8(std::string_view utf8) override {
        text = utf8;
        // Replacing the whole text moves the caret back to 0.
        anchor = caret = 0;
        ++changes;
        ++wholeTextChanges;
    }
    // Returns the bytes between the two ends, whichever way the selection runs.
    std::string selected() const {
        return text.substr(static_cast<size_t>(std::min(anchor, caret)), static_cast<size_t>(std::abs(caret - anchor)));
    }
};

}  // namespace

TEST(LocateList, PagesAndJumps) {
    struct Case {
        const char* what;
        LocatePage page;
        const char* expression;  // custom page only
        const char* text;
        std::vector<LocateEntry> entries;
        std::vector<LocateSelection> jumps;  // one per entry
    };
    // Worked offsets for the paragraph cases. In "甲\r\n\r\n乙" the entry sits at 4, the LF of the
    // first break, and the jump lands one byte later at 5. For chapters, "第十二章" spans 0..12. "第3节"
    // starts at 20: 12 for the title, 1 for the space, 6 for "开始" and 1 for the LF. It ends at 27
    // because 3 + 1 + 3 bytes. In the marker cases the jump selects only the name. "<<:" spans
    // 3..5, so "名字" is 6..12.
    const Case cases[] = {
        {"no blank line: only the text start",
         LocatePage::Paragraphs,
         "",
         "无空行\r\n第二行",
         {{"段落:1", 0}},
         {{0, 0}}},
        {"CR LF blank line",
         LocatePage::Paragraphs,
         "",
         "甲\r\n\r\n乙",
         {{"段落:1", 0}, {"段落:2", 4}},
         {{0, 0}, {5, 5}}},
        {"LF blank line", LocatePage::Paragraphs, "", "甲\n\n乙", {{"段落:1", 0}, {"段落:2", 3}}, {{0, 0}, {4, 4}}},
        {"CR blank line", LocatePage::Paragraphs, "", "甲\r\r乙", {{"段落:1", 0}, {"段落:2", 3}}, {{0, 0}, {4, 4}}},
        {"a run of blank lines is one paragraph",
         LocatePage::Paragraphs,
         "",
         "a\r\n\r\n\r\nb\r\n\r\nc",
         {{"段落:1", 0}, {"段落:2", 2}, {"段落:3", 9}},
         {{0, 0}, {3, 3}, {10, 10}}},
        {"blank line of spaces",
         LocatePage::Paragraphs,
         "",
         "a\n  \nb\n",
         {{"段落:1", 0}, {"段落:2", 1}},
         {{0, 0}, {2, 2}}},
        {"a line break alone is no paragraph", LocatePage::Paragraphs, "", "a\nb\r\nc\rd", {{"段落:1", 0}}, {{0, 0}}},
        {"chapters, numerals run whole",
         LocatePage::Chapters,
         "",
         "第十二章 开始\n第3节\n第三十四章",
         {{"第十二章", 0}, {"第3节", 20}, {"第三十四章", 28}},
         {{0, 12}, {20, 27}, {28, 43}}},
        {"chapter needs its word", LocatePage::Chapters, "", "第十二 第5页 第八回", {{"第八回", 18}}, {{18, 27}}},
        {"numbered items",
         LocatePage::Numbers,
         "",
         "12. 甲 7： 3.5",
         {{"12", 0}, {"7", 8}, {"3", 13}},
         {{0, 2}, {8, 9}, {13, 14}}},
        {"number with semicolons and colons",
         LocatePage::Numbers,
         "",
         "1;2:3；",
         {{"1", 0}, {"2", 2}, {"3", 4}},
         {{0, 1}, {2, 3}, {4, 5}}},
        {"leading zeros dropped", LocatePage::Numbers, "", "007.", {{"7", 0}}, {{0, 1}}},
        {"markers, the name selected",
         LocatePage::Markers,
         "",
         "前<<:名字>后<<: >",
         {{"<<:名字>", 3}, {"<<: >", 16}},
         {{6, 12}, {19, 20}}},
        {"no marker without a name", LocatePage::Markers, "", "<<:> <<x>", {}, {}},
        {"custom ignores case", LocatePage::Custom, "abc", "abc ABC", {{"abc", 0}, {"ABC", 4}}, {{0, 3}, {4, 7}}},
        {"custom matches characters", LocatePage::Custom, "[\\u4e00-\\u9fa5]+", "ab汉字cd", {{"汉字", 2}}, {{2, 8}}},
        {"custom bad expression", LocatePage::Custom, "(", "((", {}, {}},
    };
    // The expression is set before refresh because only the custom page reads it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocateList list(c.page);
        list.expression = c.expression;
        list.refresh(c.text);
        EXPECT_EQ(list.entries(), c.entries);
        for (size_t i = 0; i < c.jumps.size(); ++i) EXPECT_EQ(list.jumpSelection(i), c.jumps[i]) << i;
        // An index one past the last entry must give no selection.
        EXPECT_FALSE(list.jumpSelection(c.entries.size()));
    }
}

TEST(LocateList, ParagraphsSitAtTheSamePlacesInEveryLineBreak) {
    // The same text with each kind of line break: the blank line after the
    // first paragraph starts right after the break's last byte.
    for (const char* lineBreak : {"\n", "\r\n", "\r"}) {
        // The SCOPED_TRACE label turns the break into a readable name.
        SCOPED_TRACE(std::string(lineBreak) == "\n" ? "LF" : std::string(lineBreak) == "\r" ? "CR" : "CR LF");
        const std::string br = lineBreak;
        const std::string first = "第一段" + br + "还是第一段" + br;
        // With LF, first.size() is 9 + 1 + 15 + 1 = 26. The second paragraph's jump must land
        // there, at the first break of the blank run.
        const std::string text = first + br + br + "第二段" + br + "   " + br + "第三段";
        LocateList list(LocatePage::Paragraphs);
        list.refresh(text);
        ASSERT_EQ(list.entries().size(), 3u);
        EXPECT_EQ(list.jumpSelection(1)->caret, static_cast<std::int64_t>(first.size()));
        // The line of spaces counts as blank. The third paragraph's jump lands on the first space
        // of that line, not after it.
        const size_t third = text.find("   ");
        EXPECT_EQ(list.jumpSelection(2)->caret, static_cast<std::int64_t>(third));
    }
}

TEST(LocateList, CrLfParagraphsAreWhereTheCrLfExpressionPutsThem) {
    // In CR LF text the paragraph list keeps the positions "\n\s*\r" gives.
    const char* texts[] = {
        "a\r\n\r\nb",         "a\r\n \r\n\t\r\nb\r\n\r\n", "\r\n\r\n\r\n",
        "甲\r\n　\r\n乙\r\n", "a\r\n  b\r\n\r\n  \r\nc",   "a\r\nb\r\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        LocateList list(LocatePage::Paragraphs);
        list.refresh(text);
        std::vector<std::int64_t> ours, crlf;
        // Entry 0 is the text start, so only entries 1 onward are compared with the match starts
        // of "\n\s*\r". Where the text has no blank line, both lists are empty.
        for (size_t i = 1; i < list.entries().size(); ++i) ours.push_back(list.entries()[i].position);
        for (const RegexFound& found : regexFindAll(text, "\\n\\s*\\r"))
            crlf.push_back(static_cast<std::int64_t>(found.start));
        EXPECT_EQ(ours, crlf);
    }
}

// The two entries for "b" in "abcb" stay after the box is cleared. With the box empty, "bbbbbb"
// still gives two entries, not six.
TEST(LocateList, CustomPageKeepsItsListWhileTheBoxIsEmpty) {
    LocateList list(LocatePage::Custom);
    list.expression = "b";
    list.refresh("abcb");
    ASSERT_EQ(list.entries().size(), 2u);
    list.expression.clear();
    list.refresh("bbbbbb");
    EXPECT_EQ(list.entries().size(), 2u);
}

TEST(LocateList, ChapterTotal) {
    LocateList list(LocatePage::Chapters);
    // totalCaption counts the entries, so before any refresh it reads "总数:0".
    EXPECT_EQ(list.totalCaption(), "总数:0");
    list.refresh("第一章\n第二章");
    EXPECT_EQ(list.totalCaption(), "总数:2");
}

TEST(LocateModel, AddMarkerReplacesTheSelectionAndSelectsItsSpace) {
    RecordedEditor editor;
    editor.text = "甲乙丙";
    // The backward selection covers 乙, bytes 3..6. After the marker goes in, "<<:" occupies 3..5
    // and the space sits at 6, so the selection becomes 6..7.
    editor.select(6, 3);  // 乙, selected backwards
    LocateModel model(editor);
    model.addMarker();
    EXPECT_EQ(editor.text, "甲<<: >丙");
    EXPECT_EQ(editor.selected(), " ");
    EXPECT_EQ(editor.anchor, 6);
    // Not listed until "刷新"; then it is, nameless.
    EXPECT_TRUE(model.list(LocatePage::Markers).entries().empty());
    // addMarker does not refresh the marker page. The new marker appears, at byte 3, only after
    // model.refresh.
    model.refresh(LocatePage::Markers);
    EXPECT_EQ(model.list(LocatePage::Markers).entries(), (std::vector<LocateEntry>{{"<<: >", 3}}));
}

TEST(LocateModel, AddMarkerAtTheCaret) {
    RecordedEditor editor;
    editor.text = "ab";
    editor.select(1, 1);
    LocateModel model(editor);
    // With an empty selection at byte 1, "<<:" fills 1..3. The space is at 4, so the selection
    // becomes 4..5.
    model.addMarker();
    EXPECT_EQ(editor.text, "a<<: >b");
    EXPECT_EQ(editor.anchor, 4);
    EXPECT_EQ(editor.caret, 5);
}

TEST(LocateModel, DeleteMarkers) {
    RecordedEditor editor;
    editor.text = "一<<:甲>二<<:乙>三<<:丙>";
    LocateModel model(editor);
    // Until the marker page is refreshed there is nothing to delete, and an index outside 0..2 is
    // also refused. None of these calls may touch the editor.
    EXPECT_FALSE(model.deleteMarker(0));  // nothing listed yet
    model.refresh(LocatePage::Markers);
    EXPECT_FALSE(model.deleteMarker(-1));
    EXPECT_FALSE(model.deleteMarker(3));
    EXPECT_EQ(editor.changes, 0);

    // A successful delete refreshes the list itself, so two entries remain without calling
    // refresh.
    EXPECT_TRUE(model.deleteMarker(1));
    EXPECT_EQ(editor.text, "一<<:甲>二三<<:丙>");
    EXPECT_EQ(model.list(LocatePage::Markers).entries().size(), 2u);  // refreshed

    model.deleteAllMarkers();
    EXPECT_EQ(editor.text, "一二三");
    EXPECT_EQ(editor.wholeTextChanges, 1);  // one change for all of them
    EXPECT_TRUE(model.list(LocatePage::Markers).entries().empty());
}

TEST(LocateModel, DeleteAllLeavesMarkersThatMovedSinceTheRefresh) {
    RecordedEditor editor;
    editor.text = "<<:a>x<<:b>";
    LocateModel model(editor);
    model.refresh(LocatePage::Markers);
    // The added "y" shifts every marker one byte later than listed. deleteAllMarkers then finds
    // none of them in place and changes nothing, leaving both entries.
    editor.text = "y" + editor.text;  // typed after the refresh
    model.deleteAllMarkers();
    EXPECT_EQ(editor.text, "y<<:a>x<<:b>");
    EXPECT_EQ(editor.changes, 0);
    EXPECT_EQ(model.list(LocatePage::Markers).entries().size(), 2u);
}

// A list older than the text (typed "X" at the start after "刷新"): a delete
// or a jump at the listed place would select whatever lies there now, half
// of 中 and the marker without its ">" (a saved file then holds broken
// UTF-8). Both are refused with a notice and change nothing; after a
// refresh the same entry works.
TEST(LocateModel, StaleEntriesAreRefusedNeverCut) {
    struct Case {
        const char* what;
        LocatePage page;
        const char* expression;  // custom page only
        const char* text;
        size_t index;
        bool deleteIt;
        const char* selectedAfterRefresh;  // by the jump; "" for a caret
    };
    // The field index is the entry to act on. The paragraph case uses entry 1 because entry 0 is
    // the text start.
    const Case cases[] = {
        {"delete a marker", LocatePage::Markers, "", "中<<:名>文\n", 0, true, ""},
        {"jump to a marker", LocatePage::Markers, "", "中<<:名>文\n", 0, false, "名"},
        {"jump to a chapter", LocatePage::Chapters, "", "中第三章\n", 0, false, "第三章"},
        {"jump to a numbered item", LocatePage::Numbers, "", "中12. 文", 0, false, "12"},
        {"jump to a paragraph", LocatePage::Paragraphs, "", "中\n\n文", 1, false, ""},
        {"jump to a custom match", LocatePage::Custom, "文+", "中文文", 0, false, "文文"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedEditor editor;
        editor.text = c.text;
        LocateModel model(editor);
        model.list(c.page).expression = c.expression;
        model.refresh(c.page);
        ASSERT_GT(model.list(c.page).entries().size(), c.index);
        // With "X" in front, a marker listed at 3 now starts at 4. Byte 3 is now the last byte of
        // 中.
        editor.text = "X" + editor.text;
        // The caret is parked at 1, so a refused call that moved the selection would show up in
        // anchor and caret.
        editor.select(1, 1);
        const std::string before = editor.text;
        const bool done =
            c.deleteIt ? model.deleteMarker(static_cast<long long>(c.index)) : model.jump(c.page, c.index);
        EXPECT_FALSE(done);
        EXPECT_EQ(editor.text, before);
        EXPECT_EQ(editor.changes, 0);
        EXPECT_EQ(editor.anchor, 1);
        EXPECT_EQ(editor.caret, 1);
        // A refusal sets the stale notice. The successful call after the refresh must clear it, as
        // checked at the end of the loop.
        EXPECT_EQ(model.notice(), LocateModel::staleNotice());

        model.refresh(c.page);
        if (c.deleteIt) {
            EXPECT_TRUE(model.deleteMarker(static_cast<long long>(c.index)));
            // "X中<<:名>文\n" with the marker removed leaves "X中文\n".
            EXPECT_EQ(editor.text, "X中文\n");
        } else {
            EXPECT_TRUE(model.jump(c.page, c.index));
            EXPECT_EQ(editor.selected(), c.selectedAfterRefresh);
        }
        EXPECT_TRUE(model.notice().empty());
    }
}

TEST(LocateModel, JumpSelectsInTheEditor) {
    RecordedEditor editor;
    editor.text = "第一章\n第二章";
    LocateModel model(editor);
    model.refresh(LocatePage::Chapters);
    // "第二章" starts at byte 10, after 9 bytes and an LF. The jump selects the whole chapter title,
    // and index 2 is past the list, so that jump is refused.
    EXPECT_TRUE(model.jump(LocatePage::Chapters, 1));
    EXPECT_EQ(editor.selected(), "第二章");
    EXPECT_FALSE(model.jump(LocatePage::Chapters, 2));
}

TEST(LocateModel, HelpHasAPagePerList) {
    // For each page below kLocatePageCount, the help text must not be empty. The help button's
    // caption must contain the first three bytes of the page's caption, which is one character if
    // the caption starts with a Chinese character.
    for (int i = 0; i < kLocatePageCount; ++i) {
        EXPECT_FALSE(LocateModel::helpTexts()[static_cast<size_t>(i)].empty());
        EXPECT_NE(LocateModel::helpButtonCaptions()[static_cast<size_t>(i)].find(
                      LocateModel::pageCaptions()[static_cast<size_t>(i)].substr(0, 3)),
                  std::string::npos);
    }
}
