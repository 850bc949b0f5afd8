/*
 * Checks the line-break helpers against a table of texts. For each text it checks the split at
 * every CR, LF or CR LF, the lines with the final break held apart, the break kind reported and
 * whether breaks are mixed, and that an unmixed text joins back to itself. A second test feeds a
 * Survey piece by piece and checks the first break it reports and its mixed flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LineBreaks.h"

namespace qm {
namespace {

using Views = std::vector<std::string_view>;

TEST(LineBreaks, SplitTakesEveryKindAndLinesOfKeepsTheFinalBreakApart) {
    // split keeps an empty last piece after a final break, while lines drops it and sets
    // finalBreak. For example, "a\nb\n" gives split {"a","b",""} but lines {"a","b"}. A text with
    // no break expects lineBreak "\r\n".
    struct Case {
        std::string text;
        Views split;
        Views lines;
        std::string_view lineBreak;
        bool finalBreak;
        bool mixed;
    };
    const std::vector<Case> cases = {
        {"", {""}, {""}, "\r\n", false, false},
        {"a", {"a"}, {"a"}, "\r\n", false, false},
        {"a\nb\n", {"a", "b", ""}, {"a", "b"}, "\n", true, false},
        {"a\r\nb", {"a", "b"}, {"a", "b"}, "\r\n", false, false},
        {"a\rb\r", {"a", "b", ""}, {"a", "b"}, "\r", true, false},
        {"a\n\r\nb\rc", {"a", "", "b", "c"}, {"a", "", "b", "c"}, "\n", false, true},
        {"\r\r\n", {"", "", ""}, {"", ""}, "\r", true, true},
        {"\n", {"", ""}, {""}, "\n", true, false},
        {"a\n\n", {"a", "", ""}, {"a", ""}, "\n", true, false},
    };
    for (const Case& c : cases) {
        // Prints the text so that a failed expectation names its case.
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(linebreaks::split(c.text), c.split);
        const linebreaks::Lines lines = linebreaks::linesOf(c.text);
        EXPECT_EQ(lines.lines, c.lines);
        EXPECT_EQ(lines.lineBreak, c.lineBreak);
        EXPECT_EQ(lines.finalBreak, c.finalBreak);
        EXPECT_EQ(linebreaks::mixed(c.text), c.mixed);
        // Only unmixed texts are checked for a round trip. For "\r\r\n" the reported break is
        // "\r", so joining with it alone could not rebuild the CR LF.
        if (!c.mixed) {
            EXPECT_EQ(linebreaks::joinAs(lines.lines, lines), c.text) << "lines join back to the text";
        }
    }
    // convert rewrites all three kinds, the lone CR too, into the target break.
    EXPECT_EQ(linebreaks::convert("a\r\nb\nc\rd", "\n"), "a\nb\nc\nd");
}

// A CR at the end of one piece and an LF at the start of the next are one
// CR LF, not a CR and an LF.
TEST(LineBreaks, ASurveyInPiecesSeesACrLfAcrossTheirBorder) {
    struct Case {
        std::vector<std::string_view> pieces;
        std::string_view first;
        bool mixed;
    };
    // The empty middle piece in {"a\r", "", "\nb"} must not split the CR from the LF. {"a", "b"}
    // holds no break, so first() returns the "\r\n" fallback.
    const std::vector<Case> cases = {
        {{"a\r", "\nb\r\n"}, "\r\n", false}, {{"a\r", "b\r"}, "\r", false},
        {{"a\r", "", "\nb"}, "\r\n", false}, {{"a\r"}, "\r", false},
        {{"a\n", "b\r"}, "\n", true},        {{"a", "b"}, "\r\n", false},  // none: the fallback
    };
    for (const Case& c : cases) {
        // Each case gets a fresh Survey so that a trailing CR from one case cannot pair with the
        // next.
        linebreaks::Survey survey;
        for (std::string_view piece : c.pieces) survey.add(piece);
        EXPECT_EQ(survey.first(), c.first) << testing::PrintToString(c.pieces);
        EXPECT_EQ(survey.mixed(), c.mixed) << testing::PrintToString(c.pieces);
    }
}

}  // namespace
}  // namespace qm
