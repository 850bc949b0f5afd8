/*
 * Tests HistoryList, which keeps an INI section as a list numbered by keys "1" up to the limit,
 * newest first. push puts a value at the front, drops an older copy of it, and lets the oldest
 * entry fall off a full list. read returns the list at its full length, with empty strings for
 * unused slots. The fixture gives each test a fresh INI file in a temporary directory, together
 * with helpers to seed the numbered keys and to read one raw key.
 */
#include <gtest/gtest.h>

#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "support/TempDir.h"

namespace qm {
namespace {

class HistoryListTest : public ::testing::Test {
protected:
    test::TempDir dir;
    IniFile ini{dir / "Habit.ini"};
    const std::string section = utf8ToAnsi("搜索历史");

    // All values go in through one update call; value i lands under key i+1.
    void seed(std::vector<std::string> values) {
        ini.update([&](IniDocument& doc) {
            for (size_t i = 0; i < values.size(); ++i) doc.write(section, std::to_string(i + 1), values[i]);
        });
    }
    // The "<absent>" default tells a missing key apart from one written empty.
    std::string key(int n) const { return ini.read(section, std::to_string(n), "<absent>"); }
};

TEST_F(HistoryListTest, NewestFirstWithoutDuplicates) {
    HistoryList::push(ini, section, 10, "a");
    HistoryList::push(ini, section, 10, "b");
    HistoryList::push(ini, section, 10, "c");
    HistoryList::push(ini, section, 10, "a");
    auto list = HistoryList::read(ini, section, 10);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 4), (std::vector<std::string>{"a", "c", "b", ""}));
    // push writes one key beyond the limit as well, and leaves it empty.
    EXPECT_EQ(key(11), "") << "the key past the end is written and ends empty";
}

TEST_F(HistoryListTest, PushingTheFrontValueAgainChangesNothing) {
    seed({"same", "other"});
    HistoryList::push(ini, section, 10, "same");
    EXPECT_EQ(key(1), "same");
    EXPECT_EQ(key(2), "other");
    // Even when nothing moves, keys 3 through 11 end up written as empty strings rather than left
    // absent.
    for (int k = 3; k <= 11; ++k) EXPECT_EQ(key(k), "") << k;
}

TEST_F(HistoryListTest, AFullListDropsTheOldest) {
    seed({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    HistoryList::push(ini, section, 10, "new");
    auto list = HistoryList::read(ini, section, 10);
    EXPECT_EQ(list.front(), "new");
    EXPECT_EQ(list.back(), "9");
}

TEST_F(HistoryListTest, ADuplicateInTheMiddleMovesToTheFront) {
    // The shift runs before the gap closes, so a full list still loses its
    // last entry and the closed gap leaves the end empty.
    seed({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    HistoryList::push(ini, section, 10, "5");
    auto list = HistoryList::read(ini, section, 10);
    // Moving "5" forward shifts everything down first, so "10" is lost, and closing the gap where
    // "5" stood leaves slot 10 empty.
    EXPECT_EQ(list, (std::vector<std::string>{"5", "1", "2", "3", "4", "6", "7", "8", "9", ""}));
    seed({"1", "2", "3"});
    // The second seed rewrites only keys 1 to 3, so keys 4 to 11 from the first seed are blanked
    // by hand.
    for (int k = 4; k <= 11; ++k) ini.write(section, std::to_string(k), "");
    HistoryList::push(ini, section, 10, "2");
    list = HistoryList::read(ini, section, 10);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 4), (std::vector<std::string>{"2", "1", "3", ""}));
}

TEST_F(HistoryListTest, LineBreaksTravelAsTheMarker) {
    const std::string twoLines = utf8ToAnsi("甲\r\n乙");
    HistoryList::push(ini, section, 20, twoLines);
    // CRLF inside a value is stored as the marker text, so the value stays on one INI line, and
    // read turns the marker back into CRLF.
    EXPECT_EQ(key(1), utf8ToAnsi("甲//*换行符*//乙"));
    EXPECT_EQ(HistoryList::read(ini, section, 20).front(), twoLines);
}

}  // namespace
}  // namespace qm
