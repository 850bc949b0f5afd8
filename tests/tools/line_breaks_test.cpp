// Line breaks as the file has them, through every tool that splits or joins
// lines: a document of LF, CR LF, lone CR or a mix (the first kind wins)
// keeps its kind on Enter, and sorting, combining, splitting, the
// generator's append, the sequence check, the bottom bar's line count,
// locating paragraphs and the search context all take each kind as a line
// break and write the document's own kind back, the final line break
// staying at the end.

#include <QTest>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "base/LineBreaks.h"
#include "document/StatusLineStatistics.h"
#include "search/LocateList.h"
#include "search/SearchAll.h"
#include "settings/HabitStore.h"
#include "support/SessionRig.h"
#include "support/TempDir.h"
#include "tools/BatchGenerator.h"
#include "tools/LineCombiner.h"
#include "tools/SequenceCheck.h"

namespace qm {
namespace {

struct Style {
    const char* name;
    std::string first;  // the kind a tool writes back
    std::string later;  // the kind of every further line break
    LineBreakKind kind;
    bool mixed;
};

const std::vector<Style>& styles() {
    static const std::vector<Style> all = {
        {"LF", "\n", "\n", LineBreakKind::Unix, false},
        {"CR LF", "\r\n", "\r\n", LineBreakKind::Windows, false},
        {"CR", "\r", "\r", LineBreakKind::Mac, false},
        {"mixed, LF first", "\n", "\r\n", LineBreakKind::Unix, true},
        {"mixed, CR first", "\r", "\r\n", LineBreakKind::Mac, true},
    };
    return all;
}

// The lines written in the style: the first break of its first kind, all
// others of the later kind; with a final line break when `final`.
std::string written(const Style& style, const std::vector<std::string>& lines, bool final) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || final) text += i == 0 ? style.first : style.later;
    }
    return text;
}

// The lines as a tool writes them back: all in the first kind.
std::string expected(const Style& style, const std::vector<std::string>& lines, bool final) {
    std::string text = linebreaks::join(lines, style.first);
    if (final) text += style.first;
    return text;
}

class LineBreaksTest : public ::testing::Test, protected test::SessionRig {
protected:
    test::TempDir dir;
};

TEST_F(LineBreaksTest, TheDocumentKeepsItsKindAndEnterContinuesIt) {
    for (const Style& style : styles()) {
        SCOPED_TRACE(style.name);
        const std::string text = written(style, {"第一行😀", "second", "三"}, true);
        const std::filesystem::path file = dir / "doc.txt";
        ASSERT_TRUE(writeFileAtomic(file, text));
        ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
        EXPECT_EQ(editorText(), text) << "opening changes no line break";
        EXPECT_EQ(session.lineBreakKind(), style.kind);
        EXPECT_EQ(session.lineBreaksMixed(), style.mixed) << "the bottom bar says 混合";

        editor.setCaretPos(editor.textLength());
        QTest::keyClick(&widget, Qt::Key_Return);
        EXPECT_EQ(editorText(), text + style.first);
        ASSERT_TRUE(session.save());
        std::string saved;
        ASSERT_TRUE(readFile(file, saved));
        EXPECT_EQ(saved, text + style.first);

        // The bottom bar's count of selected lines counts every kind.
        editor.selectAll();
        StatusLineStatisticsTracker statistics;
        statistics.refresh(editor);
        EXPECT_EQ(statistics.current().selectionLines, 5);
    }
}

TEST_F(LineBreaksTest, LineToolsTakeEveryKindAndWriteTheFirstBack) {
    for (const Style& style : styles()) {
        SCOPED_TRACE(style.name);
        // Sort: the final line break stays at the end.
        EXPECT_EQ(LineCombiner::sort(written(style, {"b", "c", "a"}, true), SortOptions{.sortLines = true}),
                  expected(style, {"a", "b", "c"}, true));
        EXPECT_EQ(LineCombiner::sort(written(style, {"b", "c", "a"}, true), SortOptions{.reverseLines = true}),
                  expected(style, {"a", "c", "b"}, true));
        // Combine.
        EXPECT_EQ(LineCombiner::merge(written(style, {"1", "2", "3"}, true), written(style, {"a", "b"}, false), ","),
                  expected(style, {"1,a", "2,b", "3"}, true));
        // Split: the inserted line breaks are the text's own kind; the
        // breaks already there count as characters.
        const std::string unsplit = "ab" + style.first + "cdefghij";
        const std::string split = LineCombiner::splitByLength(unsplit, 4);
        std::string wanted;
        for (size_t at = 0; at < unsplit.size(); at += 4)
            wanted += unsplit.substr(at, 4) + (at + 4 <= unsplit.size() ? style.first : "");
        EXPECT_EQ(split, wanted);
        // The generator's "追加": each document line gets its number.
        const std::string numbers = BatchGenerator::generate("<◤◢>", "3", BatchType::Number);
        EXPECT_EQ(BatchGenerator::mergeIntoLines(written(style, {"L1", "L2", "L3"}, true), numbers, true),
                  expected(style, {"L1<1>", "L2<2>", "L3<3>"}, true));
        EXPECT_EQ(BatchGenerator::mergeIntoLines(written(style, {"L1", "L2"}, false), numbers, false),
                  expected(style, {"<1>L1", "<2>L2", "<3>"}, false));
    }
}

TEST_F(LineBreaksTest, AnalysisLocateAndSearchSeeEveryKindAsALineBreak) {
    for (const Style& style : styles()) {
        SCOPED_TRACE(style.name);
        // Sequence check: five lines, the final line break is no sixth.
        const std::vector<SequenceLine> rows =
            SequenceCheck::run(written(style, {"1", "2", "3", "5", "6"}, true), SequenceOptions{});
        ASSERT_EQ(rows.size(), 5u);
        const SequenceReport report = SequenceCheck::report(rows);
        EXPECT_EQ(report.rangeText(), "1 ~ 6");
        EXPECT_EQ(report.missing, std::vector<long long>{4});

        // Locate: the blank line between two paragraphs.
        const std::string paragraphs = written(style, {"甲", "", "乙"}, true);
        LocateList list(LocatePage::Paragraphs);
        list.refresh(paragraphs);
        ASSERT_EQ(list.entries().size(), 2u);
        const auto blankLine = static_cast<std::int64_t>(std::string("甲").size() + style.first.size());
        EXPECT_EQ(list.jumpSelection(1)->caret, blankLine);

        // Search context: one row, every line break one space.
        const std::string text = written(style, {"before", "match", "after"}, false);
        const size_t at = text.find("match");
        EXPECT_EQ(searchContext(text, at, at + 5), "before match after");
    }
}

}  // namespace
}  // namespace qm
