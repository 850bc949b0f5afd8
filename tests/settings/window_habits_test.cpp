/*
 * Tests how WindowHabits reads and writes window geometry, transparency and a mini-button offset
 * through a HabitStore kept in an ini file in a scratch folder. The fixture writes that file
 * directly, converting UTF-8 literals to the ANSI code page as the program stores them, and reads
 * it back the same way. The cases check three rules: a missing or non-numeric key keeps its
 * default, a write leaves the other keys alone, and typed percentages are clamped to 10..100.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/WindowHabits.h"
#include "support/TempDir.h"

namespace qm {
namespace {

// The settings file holds ANSI bytes, so test text goes through utf8ToAnsi to match what the store
// reads.
std::string gbk(const char* utf8) {
    return utf8ToAnsi(utf8);
}

class WindowHabitsTest : public ::testing::Test {
protected:
    // Replaces the whole file, keeping the section header and the CRLF endings exactly as each
    // test spells them.
    void store(const char* utf8Lines) { ASSERT_TRUE(writeFileAtomic(dir / "Habit.ini", gbk(utf8Lines)).ok); }
    // The readFile result is ignored, so a missing file reads back as an empty string; converting
    // back to UTF-8 lets find() take UTF-8 literals.
    std::string stored() {
        std::string bytes;
        readFile(dir / "Habit.ini", bytes);
        return ansiToUtf8(bytes);
    }

    test::TempDir dir;
    // Member order matters: dir is initialised first, so habits and window are built on its path,
    // and window is built from habits so both use the same file.
    HabitStore habits{dir / "Habit.ini"};
    WindowHabits window{habits};
};

TEST_F(WindowHabitsTest, GeometryKeepsTheDesignedValueForEachKeyThatIsMissingOrNotANumber) {
    EXPECT_EQ(window.geometry(), (WindowGeometry{240, 120, 900, 640})) << "no file";
    store("[QUILLMERE]\r\n窗口左边=15\r\n窗口顶边=abc\r\n窗口宽度= 1000 \r\n窗口高度=7.5\r\n");
    // Only the left value 15 and the space-padded width 1000 are taken; "abc" and "7.5" are not
    // whole numbers, so top and height keep 120 and 640.
    EXPECT_EQ(window.geometry(), (WindowGeometry{15, 120, 1000, 640}));
    store("[quillmere]\r\n窗口左边=-30\r\n窗口顶边=0\r\n");
    // Negative and zero values count as valid numbers; the keys left out fall back to 900 and 640.
    EXPECT_EQ(window.geometry(), (WindowGeometry{-30, 0, 900, 640})) << "section names ignore case";
}

TEST_F(WindowHabitsTest, WritingGeometryLeavesTheOtherKeysAlone) {
    store("[QUILLMERE]\r\n窗口透明度=85\r\nzervaMINI窗口相对左边=7\r\n");
    // The transparency and offset keys stored above must survive a geometry write; the offset's
    // second component is missing, so it reads as 0.
    ASSERT_TRUE(window.write({10, 20, 1024, 600}));
    EXPECT_EQ(window.geometry(), (WindowGeometry{10, 20, 1024, 600}));
    EXPECT_EQ(window.transparencyPercent(), 85);
    EXPECT_EQ(window.miniButtonOffset(), (ButtonOffset{7, 0}));
    ASSERT_TRUE(window.writeMiniButtonOffset({-4, 12}));
    EXPECT_EQ(window.miniButtonOffset(), (ButtonOffset{-4, 12}));
    // The width is written back with no spaces around '='.
    EXPECT_NE(stored().find("窗口宽度=1024"), std::string::npos) << stored();
}

TEST_F(WindowHabitsTest, TransparencyPercentAndOpacity) {
    struct Case {
        const char* stored;
        int percent;
        int opacity;
    };
    // Opacity of 255 is percent x 2.55 truncated.
    const Case cases[] = {{"100", 100, 255}, {"98", 98, 249}, {"85", 85, 216}, {"10", 10, 25},
                          {"5", 10, 25},     {"-3", 10, 25},  {"", 100, 255},  {"x", 100, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(WindowHabits::percentFrom(c.stored), c.percent);
        EXPECT_EQ(WindowHabits::opacityOf(c.percent), c.opacity);
    }
    ASSERT_TRUE(window.writeTransparencyPercent(95));
    EXPECT_EQ(window.transparencyPercent(), 95);
}

TEST_F(WindowHabitsTest, TypedPercentTakesWholeNumbersWithinTenToHundred) {
    EXPECT_EQ(WindowHabits::typedPercent("50"), 50);
    EXPECT_EQ(WindowHabits::typedPercent(" 70 "), 70);
    EXPECT_EQ(WindowHabits::typedPercent("3"), 10);
    EXPECT_EQ(WindowHabits::typedPercent("250"), 100);
    // Unlike percentFrom, typedPercent gives nullopt for a fraction or empty text instead of a
    // default; it trims spaces and clamps 3 to 10 and 250 to 100.
    EXPECT_EQ(WindowHabits::typedPercent("5.5"), std::nullopt);
    EXPECT_EQ(WindowHabits::typedPercent(""), std::nullopt);
}

}  // namespace
}  // namespace qm
