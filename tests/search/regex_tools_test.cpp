// RegexFindAll, the extraction presets and the wizard's lists and builder.

#include <gtest/gtest.h>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "search/RegexTools.h"
#include "support/TempDir.h"

using namespace qm;

// Positions are byte offsets into the UTF-8 text, while lengths count UTF-16 units: the second
// match starts at byte 13 (a 1, 😀 4, 中 3, 文 3, space 1, b 1), and the first is 4 units long
// because 😀 takes two and each Chinese character one.
TEST(RegexFindAll, EditorPositionsAndUtf16Lengths) {
    const auto found = regexFindAll("a😀中文 b中", "[😀\\u4e00-\\u9fa5]+");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (RegexFound{"😀中文", 1, 4}));  // 😀 is two UTF-16 units
    EXPECT_EQ(found[1], (RegexFound{"中", 13, 1}));
    // An expression that does not compile yields no matches rather than an error.
    EXPECT_TRUE(regexFindAll("abc", "(").empty());
}

// Each match comes out followed by CRLF, including the last one, so an empty result is an empty
// string.
TEST(RegexExtractor, PresetsLabelsAndTypedExpressions) {
    // The number preset keeps a leading plus sign with the digits but leaves a minus sign out, so
    // "-3" comes out as "3".
    EXPECT_EQ(extractMatches("a+12 b-3", "(预置)取所有数字"), "+12\r\n3\r\n");
    EXPECT_EQ(extractMatches("a+12 b-3", "[a-z]-"), "b-\r\n");  // not a label: used unchanged
    // A bad expression extracts nothing, just as regexFindAll finds nothing.
    EXPECT_EQ(extractMatches("abc", "("), "");
    EXPECT_EQ(extractMatches("见 tolvan.txt 和 a.md", "(预置)取所有文件名（如tolvan.txt）"), "tolvan.txt\r\na.md\r\n");
    EXPECT_EQ(extractMatches("mail a.b@c.com!", "(预置)取所有取电子邮箱"), "a.b@c.com\r\n");
    EXPECT_EQ(extractMatches("see http://x.cn/a?b \"", "(预置)取所有网址（http://开头）"), "http://x.cn/a?b\r\n");
    EXPECT_EQ(extractMatches("他说 \"好\" 和 'ok'", "(预置)取所有引号内容"), "\"好\"\r\n'ok'\r\n");
    // The extractor list holds exactly four preset labels, in a fixed order, starting with the www
    // preset and ending with the file-name one.
    const auto labels = extractorListLabels();
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0], "(预置)取所有网址（www开头）");
    EXPECT_EQ(labels[3], "(预置)取所有文件名（如tolvan.txt）");
}

// The indices below follow the order the user sees; some entries are separators rather than usable
// expressions.
TEST(RegexWizard, PresetListAsTheUserSeesIt) {
    const auto& presets = wizardPresets();
    ASSERT_EQ(presets.size(), 20u);
    EXPECT_EQ(presets[7].name, "取中文单词");
    EXPECT_EQ(presets[7].expression, "[\\u4e00-\\u9fa5]+");
    EXPECT_EQ(presets[11].expression, "d{15}|d{}18$");  // kept as listed
    EXPECT_TRUE(presets[13].separator());
    EXPECT_FALSE(presets[12].separator());
    // The other-types list is separate from the twenty presets and is indexed on its own.
    EXPECT_EQ(wizardOtherTypes()[2].name, "取http网址URL");
    // The Chinese-word preset does what its name says.
    EXPECT_EQ(extractMatches("ab中文cd汉字", presets[7].expression), "中文\r\n汉字\r\n");
}

// Odd lines are names and the even line after each is its expression; a row whose name line is
// empty is dropped together with its expression.
TEST(RegexWizard, LinePairsFollowTheOddEvenRule) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    // A line holding only a space gives an empty expression, LF alone also ends a line, a trailing
    // break adds no row, and empty text gives no rows.
    const Case cases[] = {
        {"n1\r\ne1\r\nn2\r\ne2", {{"n1", "e1"}, {"n2", "e2"}}},
        {"\r\norphan\r\nfirst\r\nexpr", {{"first", "expr"}}},  // the even line has no row to join
        {"n1\r\n \r\nn2\r\ne2", {{"n1", ""}, {"n2", "e2"}}},   // a line of one space still counts
        {"n1\ne1\n", {{"n1", "e1"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const WizardRow& row : parseLinePairs(c.text)) rows.emplace_back(row.name, row.expression);
        EXPECT_EQ(rows, c.rows) << c.text;
    }
    // Joining puts CRLF between every line but none after the last, the inverse of the parse
    // above.
    EXPECT_EQ(joinLinePairs({{"a", "1"}, {"b", "2"}}), "a\r\n1\r\nb\r\n2");
}

// save writes the rows GBK-encoded as name and expression lines joined by CRLF, with no trailing
// break, and replaces whatever the file held.
TEST(RegexWizard, UserFileIsAnsiAndRewrittenWhole) {
    test::TempDir dir;
    UserExpressions user(dir / "ReUser.txt");
    EXPECT_TRUE(user.load().empty());  // a missing file is an empty list
    ASSERT_TRUE(user.save({{"中文", "[\\u4e00-\\u9fa5]+"}, {"数", "\\d+"}}));
    std::string bytes;
    ASSERT_TRUE(readFile(dir / "ReUser.txt", bytes));
    EXPECT_EQ(bytes, utf8ToAnsi("中文\r\n[\\u4e00-\\u9fa5]+\r\n数\r\n\\d+"));
    // appendBuilt adds one row whose name is the expression itself and keeps the rows already in
    // the file.
    ASSERT_TRUE(user.appendBuilt("(ab){2}"));
    const auto rows = user.load();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].name, "(ab){2}");
    EXPECT_EQ(rows[2].expression, "(ab){2}");
    EXPECT_EQ(rows[0].name, "中文");
    // An expression GBK cannot hold turns the file into UTF-8 with its mark; nothing is lost.
    ASSERT_TRUE(user.appendBuilt("😀한+"));
    ASSERT_TRUE(readFile(dir / "ReUser.txt", bytes));
    // The file then starts with the UTF-8 byte-order mark, and load still reads back the earlier
    // GBK-range rows unchanged.
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
    const auto after = user.load();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0].name, "中文");
    EXPECT_EQ(after[3].expression, "😀한+");
}

// "保存" appends a row whose name and expression are both the built
// expression, whatever the file held: none (a fresh UserData), rows, a
// trailing line break, or a name whose expression line is missing.
TEST(RegexWizard, SavedRowsEachYieldTheirOwnExpression) {
    // Each case starts from its own empty directory, so no file carries over between cases.
    struct Case {
        const char* what;
        const char* before;  // nullptr: no file
        std::vector<std::pair<std::string, std::string>> rows;
    };
    const Case cases[] = {
        {"no file", nullptr, {{"(ab){2}", "(ab){2}"}, {"(cd)+", "(cd)+"}}},
        {"empty file", "", {{"(ab){2}", "(ab){2}"}, {"(cd)+", "(cd)+"}}},
        {"a row", "甲\r\n1", {{"甲", "1"}, {"(ab){2}", "(ab){2}"}, {"(cd)+", "(cd)+"}}},
        {"a row and a line break", "甲\r\n1\r\n", {{"甲", "1"}, {"(ab){2}", "(ab){2}"}, {"(cd)+", "(cd)+"}}},
        {"a row, a name alone", "甲\r\n1\r\n乙", {{"甲", "1"}, {"乙", ""}, {"(ab){2}", "(ab){2}"}, {"(cd)+", "(cd)+"}}},
        {"one line break", "\r\n", {{"(ab){2}", "(ab){2}"}, {"(cd)+", "(cd)+"}}},
    };
    // SCOPED_TRACE attaches the case's name to every failure inside the loop body.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        UserExpressions user(dir / "ReUser.txt");
        // Seeded contents are written GBK-encoded, the same form save produces.
        if (c.before) ASSERT_TRUE(writeFileAtomic(dir / "ReUser.txt", utf8ToAnsi(c.before)));
        ASSERT_TRUE(user.appendBuilt("(ab){2}"));
        ASSERT_TRUE(user.appendBuilt("(cd)+"));
        std::vector<std::pair<std::string, std::string>> rows;
        for (const WizardRow& row : user.load()) rows.emplace_back(row.name, row.expression);
        // A dangling name is kept with an empty expression, and the built rows still follow it as
        // rows of their own rather than filling its gap.
        EXPECT_EQ(rows, c.rows);
    }
}

// A count choice yields braces around a plain number, the leading quantifier token of a labelled
// choice ("+", "?", "{3,}") with the words after the space dropped, and {0} for anything else.
TEST(RegexWizard, PartBuilder) {
    EXPECT_EQ(quantified("ab", "2"), "(ab){2}");
    EXPECT_EQ(quantified("ab", "1"), "(ab){1}");
    EXPECT_EQ(quantified("ab", "+ 至少一次"), "(ab)+");
    EXPECT_EQ(quantified("ab", "+"), "(ab)+");
    EXPECT_EQ(quantified("ab", "? 0或1"), "(ab)?");
    EXPECT_EQ(quantified("ab", "{3,} 至少3次"), "(ab){3,}");
    EXPECT_EQ(quantified("ab", "x"), "(ab){0}");
    // excludeParts adds or removes a caret just inside the first bracket, depending on its flag.
    EXPECT_EQ(excludeParts("[a-z]", true), "[^a-z]");
    EXPECT_EQ(excludeParts("[^a-z][0-9]", false), "[a-z][0-9]");
    EXPECT_EQ(countChoices().size(), 5u);
}
