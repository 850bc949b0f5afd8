/*
 * Checks ReadingPositions, which keeps reading positions as text entries in one section of an
 * IniFile. Each entry is the Ansi file name, the file size, two backslashes and four numbers
 * joined by '|'. push adds an entry, and find returns the newest entry whose name and size both
 * match, or an empty result, passing over entries that do not parse. After twenty-five pushes only
 * the last twenty are found.
 */
#include <gtest/gtest.h>

#include "codec/TextCodec.h"
#include "document/ReadingPositions.h"
#include "support/TempDir.h"

namespace qm {
namespace {

class ReadingPositionsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    IniFile habits{dir / "Habit.ini"};
    // Converted to Ansi because that is how entries store names; its first character alone must
    // not match it.
    const std::string name = utf8ToAnsi("笔记");
};

TEST_F(ReadingPositionsTest, EntryFormatIsNameSizeTwoBackslashesAndFourNumbers) {
    EXPECT_EQ(ReadingPositions::entryText(name, 1234, {3, 40, 52, 1}), name + "1234\\\\3|40|52|1");
}

TEST_F(ReadingPositionsTest, FindsTheNewestEntryForNameAndSize) {
    ReadingPositions::push(habits, name, 100, {1, 2, 3, 0});
    ReadingPositions::push(habits, "other", 100, {9, 9, 9, 9});
    ReadingPositions::push(habits, name, 100, {5, 6, 7, 2});
    EXPECT_EQ(ReadingPositions::find(habits, name, 100), (ReadingPosition{5, 6, 7, 2}));
    EXPECT_FALSE(ReadingPositions::find(habits, name, 101)) << "a changed size is another file";
    EXPECT_FALSE(ReadingPositions::find(habits, utf8ToAnsi("笔"), 100));
}

TEST_F(ReadingPositionsTest, MalformedEntriesAreSkipped) {
    const auto& section = ReadingPositions::section();
    habits.write(section, "1", name + "100\\\\1|2|3");             // three numbers
    habits.write(section, "2", name + "100\\\\1|2|3|x");           // not a number
    habits.write(section, "3", name + "100\\\\1|2|3|4\\\\extra");  // three parts
    habits.write(section, "4", name + "100|1|2|3|4");              // no separator
    habits.write(section, "5", name + "100\\\\7|8|9|10");
    EXPECT_EQ(ReadingPositions::find(habits, name, 100), (ReadingPosition{7, 8, 9, 10}));
}

TEST_F(ReadingPositionsTest, KeepsTwentyEntries) {
    // Pushes f0 to f24, so f5 to f24 are the twenty kept and f4 is the newest one dropped.
    for (int i = 0; i < 25; ++i) ReadingPositions::push(habits, "f" + std::to_string(i), 1, {i, 0, 0, 0});
    EXPECT_TRUE(ReadingPositions::find(habits, "f24", 1));
    EXPECT_TRUE(ReadingPositions::find(habits, "f5", 1));
    EXPECT_FALSE(ReadingPositions::find(habits, "f4", 1));
}

}  // namespace
}  // namespace qm
