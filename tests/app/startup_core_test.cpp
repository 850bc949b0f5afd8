/*
 * Tests the start-up helpers: the daily sentence, calendar dates, and the update check.
 * DailySentence::textFor takes a date and a random source; the source is asked for an index below
 * the number of texts, fixed dates replace the picked text, and the closing line follows every
 * text. UpdateCheck::due judges a stored date against today, and UpdateCheck::run writes today's
 * date to the habit file and calls fetch only when the check is due. versionFrom and
 * announcesNewVersion read a server answer as a version number.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/DailySentence.h"
#include "app/LocalDate.h"
#include "app/UpdateCheck.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "support/TempDir.h"

namespace qm {
namespace {

// Kept as UTF-8 so it can be compared with textFor's result after ansiToUtf8 converts that result.
const std::string kClosing = "\r\n\\\\这是日行一句 设置中可以关闭\\\\";

// texts() and textFor give ANSI bytes, so they are converted before being compared with the UTF-8
// literals here.
std::string utf8(const std::string& ansi) {
    return ansiToUtf8(ansi);
}

TEST(DailySentence, FiftyTwoDistinctNonEmptyTexts) {
    const auto& texts = DailySentence::texts();
    ASSERT_EQ(texts.size(), 52u);
    std::set<std::string> distinct(texts.begin(), texts.end());
    EXPECT_EQ(distinct.size(), 52u);
    for (const std::string& text : texts) {
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("<>"), std::string::npos);
    }
}

TEST(DailySentence, DatesReplaceThePickedTextAndTheClosingLineFollows) {
    const struct {
        int month, day;
        const char* expected;  // nullptr: the picked text
    } cases[] = {
        {6, 1, "祝我儿童节快乐吧。"},
        {1, 1, "新年快乐！"},
        {4, 22, "4月22日 纪念一下！^_^"},
        {4, 1, "本软件其实一直在记录你的隐私，如果不想让我把你的隐私发网上去的话，快把这台电脑上浇255毫升的水。"},
        {11, 11, "根据本软件精确计算，这是你最后一个光棍节。"},
        {12, 25, "圣诞老人为什么穿红衣？其实是因为可口可乐的功劳，不信？Google一下吧。"},
        {6, 2, nullptr},
        {1, 6, nullptr},
    };
    for (const auto& c : cases) {
        int asked = -1;
        // The source is handed the count of texts, 52, and answers 7, so an undated day shows
        // texts()[7]; a dated day still asks but shows its own text.
        const std::string text = DailySentence::textFor({2026, c.month, c.day}, [&](int count) {
            asked = count;
            return 7;
        });
        EXPECT_EQ(asked, 52);
        const std::string expected = c.expected ? std::string(c.expected) : utf8(DailySentence::texts()[7]);
        EXPECT_EQ(utf8(text), expected + kClosing) << c.month << "-" << c.day;
    }
}

TEST(DailySentence, TheRandomSourcePicksTheText) {
    std::set<std::string> seen;
    // On an undated day, the three indexes give three different sentences, so the source's answer
    // alone chooses the text.
    for (int i : {0, 25, 51}) seen.insert(DailySentence::textFor({2026, 3, 3}, [i](int) { return i; }));
    EXPECT_EQ(seen.size(), 3u);
    // Over 200 draws with 52 as the bound, every value stays in [0, 52).
    const RandomBelow random = clockSeededRandom();
    for (int i = 0; i < 200; ++i) {
        const int picked = random(52);
        ASSERT_GE(picked, 0);
        ASSERT_LT(picked, 52);
    }
}

TEST(LocalDate, ParsesTheStoredFormsAndRefusesOthers) {
    // Both dash and slash forms parse, with unpadded month and day, and text() writes the date
    // back as zero-padded year-month-day.
    EXPECT_EQ(LocalDate::parse("2026-12-13")->daysSince({2026, 12, 13}), 0);
    EXPECT_EQ(LocalDate::parse("2026/1/2")->text(), "2026-01-02");
    for (const char* bad : {"", "2026-13-01", "2026-02-30", "2026-12", "yesterday", "2026-12-13x", "--"})
        EXPECT_FALSE(LocalDate::parse(bad)) << bad;
    // daysSince counts calendar days: Dec 28 to Jan 3 is 6, and Feb 28 to Mar 1 in 2024 is 2
    // because of Feb 29.
    EXPECT_EQ(LocalDate({2027, 1, 3}).daysSince({2026, 12, 28}), 6);  // across the year
    EXPECT_EQ(LocalDate({2024, 3, 1}).daysSince({2024, 2, 28}), 2);   // leap year
}

// Against Dec 13, Dec 8 is five days back and not due while Dec 7 is six and due; a later date, as
// after a clock set back, is also due.
TEST(UpdateCheck, DueWhenEmptyUnreadableOrMoreThanFiveDaysOld) {
    const LocalDate today{2026, 12, 13};
    const struct {
        const char* stored;
        bool due;
    } cases[] = {
        {"", true},           {"2026-12-13", false}, {"2026-12-08", false}, {"2026-12-07", true},
        {"2025-12-13", true}, {"nonsense", true},    {"2026-12-20", true},  // a clock set back
    };
    for (const auto& c : cases) EXPECT_EQ(UpdateCheck::due(c.stored, today), c.due) << c.stored;
}

class UpdateCheckRun : public ::testing::Test {
protected:
    // run keeps the date of the last check in the habit file under this section and key.
    std::string stored() const { return habits.read(ansiLiteral("QUILLMERE"), ansiLiteral("检查更新时间")); }
    void store(const std::string& date) const {
        habits.write(ansiLiteral("QUILLMERE"), ansiLiteral("检查更新时间"), date);
    }

    test::TempDir dir;
    HabitStore habits{dir / "Habit.ini"};
    const LocalDate today{2026, 12, 13};
    int fetches = 0;
    // Counts the calls, so a test can show that run fetches only when the check is due.
    std::function<void()> fetch = [this] { ++fetches; };
};

TEST_F(UpdateCheckRun, TodayFetchesNothingAndKeepsTheDate) {
    store("2026-12-13");
    // When the check is not due, run returns false and leaves the stored date as it was.
    EXPECT_FALSE(UpdateCheck::run(habits, today, fetch));
    EXPECT_EQ(fetches, 0);
    EXPECT_EQ(stored(), "2026-12-13");
}

TEST_F(UpdateCheckRun, SixDaysAgoWritesTodayAndFetchesOnce) {
    store("2026-12-07");
    // A due run stores today's date and fetches once, so a second run on the same day is not due.
    EXPECT_TRUE(UpdateCheck::run(habits, today, fetch));
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(stored(), "2026-12-13");
    // The next start on the same day does not fetch again.
    EXPECT_FALSE(UpdateCheck::run(habits, today, fetch));
    EXPECT_EQ(fetches, 1);
}

TEST_F(UpdateCheckRun, AMissingDateFetchesAndTheAddressDefaultsToEmpty) {
    EXPECT_TRUE(UpdateCheck::run(habits, today, fetch));
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(stored(), "2026-12-13");
    // address gives an empty string when nothing is stored, and trims the spaces around a stored
    // address.
    EXPECT_EQ(UpdateCheck::address(habits), "");
    habits.write(ansiLiteral("QUILLMERE"), ansiLiteral("更新地址"), " https://example.org/v.txt ");
    EXPECT_EQ(UpdateCheck::address(habits), "https://example.org/v.txt");
}

TEST(UpdateCheck, AnswersReadAsVersionNumbersAndUnreadableAsZero) {
    const struct {
        const char* answer;
        int version;
        bool announces;
    } cases[] = {
        {"2701", 2701, true},
        {"2700", 2700, false},
        {" 2800\r\n", 2800, true},
        {"\xEF\xBB\xBF"
         "3000",
         3000, true},
        {"", 0, false},
        {"<html>", 0, false},
        {"2701abc", 0, false},
        {"99999999999999", 0, false},
    };
    // Spaces, a line end or a BOM around the number are accepted, but trailing text or a number
    // too large reads as 0; in these cases only answers above 2700 announce a new version.
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateCheck::versionFrom(c.answer), c.version) << c.answer;
        EXPECT_EQ(UpdateCheck::announcesNewVersion(c.answer), c.announces) << c.answer;
    }
}

}  // namespace
}  // namespace qm
