/*
 * Tests CharacterTally and TallyTable. CharacterTally counts how often each CRLF-separated list
 * entry occurs in a text, sorts the list and its counts together, and writes a report. TallyTable
 * keeps named lists as text files in one folder, choosing GBK or marked UTF-8 per list. The table
 * tests work in a temporary folder, except the last, which reads the shipped default folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/FileIO.h"
#include "support/TempDir.h"
#include "tools/CharacterTally.h"

namespace qm {
namespace {

TEST(CharacterTally, CountTable) {
    struct Case {
        const char* list;
        const char* text;
        const char* counts;
        long long found;
        long long total;
    } cases[] = {
        {"苹果\r\n梨", "苹果梨苹果", "2\r\n1", 2, 3},
        {"a\r\n\r\nb", "aaa", "3\r\n0\r\n0", 1, 3},  // an empty line counts 0
        {"aa", "aaaaa", "2", 1, 2},                  // non-overlapping
        {"A", "aaa", "0", 0, 0},                     // exact
        {"", "text", "0", 0, 0},
    };
    for (const Case& c : cases) {
        // found is the number of entries with a nonzero count, and total is the sum of all counts:
        // "a", "", "b" over "aaa" gives counts 3, 0, 0, found 1 and total 3.
        const TallyResult result = CharacterTally::count(c.list, c.text);
        EXPECT_EQ(result.countsText(), c.counts) << c.list;
        EXPECT_EQ(result.found, c.found) << c.list;
        EXPECT_EQ(result.total, c.total) << c.list;
    }
    const TallyResult fruit = CharacterTally::count("苹果\r\n梨", "苹果梨苹果");
    EXPECT_EQ(fruit.foundText(), "2个存在");
    EXPECT_EQ(fruit.totalText(), "总数3");
}

TEST(CharacterTally, SortByCountIsStable) {
    std::string list = "a\r\nb\r\nc\r\nd", counts = "1\r\n3\r\n1\r\n3";
    // Entries move with their counts into descending order, and ties keep list order (b before d,
    // a before c).
    ASSERT_TRUE(CharacterTally::sortByCount(list, counts));
    EXPECT_EQ(list, "b\r\nd\r\na\r\nc");
    EXPECT_EQ(counts, "3\r\n3\r\n1\r\n1");
    std::string shortCounts = "1";
    // A counts text with fewer lines than the list is refused, and the list is left as it was.
    EXPECT_FALSE(CharacterTally::sortByCount(list, shortCounts));
    EXPECT_EQ(list, "b\r\nd\r\na\r\nc");
}

TEST(CharacterTally, Report) {
    const TallyResult result = CharacterTally::count("苹果\r\n梨\r\n桃", "苹果梨苹果");
    // The header gives the number of entries found and the total; each line then pairs an entry
    // with its count after two tabs, zero counts included.
    EXPECT_EQ(CharacterTally::report("水果", "苹果\r\n梨\r\n桃", result),
              "批量统计字符出现次数：（水果)\r\n共有：2个字符出现过。 出现总数：3\r\n\r\n"
              "苹果\t\t次数:2\r\n梨\t\t次数:1\r\n桃\t\t次数:0");
}

TEST(TallyTable, ListsSavesLoadsAndDeletes) {
    test::TempDir dir;
    const std::filesystem::path folder = dir / "常用批量统计表";
    TallyTable tables(folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));  // created when missing
    ASSERT_TRUE(writeFileAtomic(folder / "B.TXT", "x"));
    ASSERT_TRUE(writeFileAtomic(folder / "notes.md", "x"));
    // Only files with a .txt extension, in either letter case, are listed, by name without the
    // extension; notes.md is skipped.
    EXPECT_EQ(tables.names(), (std::vector<std::string>{"B"}));

    // A list the code page holds is written as ANSI (GBK) text, like the shipped table.
    EXPECT_EQ(tables.save("标点", "，\r\n。"), TallyTable::SaveOutcome::Saved);
    std::string bytes;
    ASSERT_TRUE(readFile(folder / "标点.txt", bytes));
    EXPECT_EQ(bytes, "\xA3\xAC\r\n\xA1\xA3");
    EXPECT_EQ(tables.load("标点"), "，\r\n。");

    // One it does not hold keeps every character, behind a UTF-8 mark.
    EXPECT_EQ(tables.save("外字", "𠀀\r\n한\r\né"), TallyTable::SaveOutcome::Saved);
    ASSERT_TRUE(readFile(folder / "外字.txt", bytes));
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(tables.load("外字"), "𠀀\r\n한\r\né");

    // The three command items come first, then the table names, here in byte order.
    EXPECT_EQ(tables.entries(),
              (std::vector<std::string>{"[新建......]", "[保存当前]", "[删除当前]", "B", "外字", "标点"}));
    EXPECT_EQ(tables.load("B"), "x");  // the upper-case extension is the same table
    EXPECT_EQ(tables.save("", "x"), TallyTable::SaveOutcome::NoName);
    // A name with a path step is refused as a write failure, and nothing is written outside the
    // folder.
    EXPECT_EQ(tables.save("../escape", "x"), TallyTable::SaveOutcome::WriteFailed);
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt"));

    EXPECT_TRUE(tables.remove("B"));
    EXPECT_FALSE(std::filesystem::exists(folder / "B.TXT"));
    // Removing a table that is gone returns false, and loading one that is missing returns an
    // empty string.
    EXPECT_FALSE(tables.remove("B"));
    EXPECT_EQ(tables.load("missing"), "");
    EXPECT_EQ(TallyTable::deleteQuestion("标点"), "确认删除 标点 吗？");
}

TEST(TallyTable, ShippedExampleLoads) {
    TallyTable tables(std::filesystem::path(QM_TEST_DATA_DIR) / ".." / ".." / "defaults" / "UserData" /
                      "常用批量统计表");
    const std::vector<std::string> names = tables.names();
    ASSERT_FALSE(names.empty());
    // Only the first shipped table is checked: finding a UTF-8 full stop in it shows the file was
    // converted on loading.
    const std::string list = tables.load(names.front());
    EXPECT_NE(list.find("。"), std::string::npos);
}

}  // namespace
}  // namespace qm
