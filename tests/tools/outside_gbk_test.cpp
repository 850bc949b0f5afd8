// Every tool works on the document's UTF-8 text: a character that GBK lacks
// (𠀀 outside the BMP, 한) or that a lossy round trip could spoil (é) is in
// every result that carries its line.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tools/BatchGenerator.h"
#include "tools/ColumnSelector.h"
#include "tools/LineCombiner.h"
#include "tools/SequenceCheck.h"

namespace qm {
namespace {

// Each line of kText holds all three characters, so any tool that keeps at least one whole line
// keeps all of them.
const char* const kForeign[] = {"𠀀", "é", "한"};
// Three CR LF lines, each starting with a number and holding an "=", with commas in the last line.
// This gives the sequence, cut, pivot and piece tools something to act on.
const std::string kText = "2 𠀀é한=x\r\n1 한é𠀀=y\r\n3 é,𠀀,한=z";

// Only checks that each character is present somewhere, not where it is or how often.
void expectAllSurvive(const std::string& name, const std::string& result) {
    for (const char* c : kForeign) EXPECT_NE(result.find(c), std::string::npos) << name << " lost " << c;
}

// Each entry pairs a name with a callable, so a failure is reported under the tool that lost the
// character.
TEST(OutsideGbk, EveryToolKeepsTheCharacters) {
    struct Tool {
        const char* name;
        std::function<std::string()> run;
    } tools[] = {
        {"batch", [] { return BatchGenerator::generate("𠀀é한◤◢", "3", BatchType::ChineseNumerals); }},
        {"batch merge", [] { return BatchGenerator::mergeIntoLines(kText, "1\r\n2", false); }},
        {"merge", [] { return LineCombiner::merge(kText, "𠀀\r\n한", "é"); }},
        {"cut left by separator", [] { return LineCombiner::cut(kText, CutRule::Separator, "=", 0).left; }},
        {"cut left by count", [] { return LineCombiner::cut(kText, CutRule::FromLeft, "", 4).left; }},
        {"cut right by count", [] { return LineCombiner::cut(kText, CutRule::FromRight, "", 6).right; }},
        {"reverse lines", [] { return LineCombiner::sort(kText, {.reverseLines = true}); }},
        {"reverse characters", [] { return LineCombiner::sort(kText, {.reverseCharacters = true}); }},
        {"sort lines", [] { return LineCombiner::sort(kText, {.sortLines = true}); }},
        {"sort pieces", [] { return LineCombiner::sort(kText, {.sortPieces = true, .pieceSeparator = ","}); }},
        {"pivot",
         [] { return LineCombiner::sort(kText, {.pivot = SortOptions::Pivot::Position, .pivotPosition = 3}); }},
        {"pivot separator",
         [] { return LineCombiner::sort(kText, {.pivot = SortOptions::Pivot::Separator, .pivotSeparator = "="}); }},
        {"split by length", [] { return LineCombiner::splitByLength(kText, 3); }},
        {"split into lines", [] { return LineCombiner::splitIntoLines(kText, 7); }},
        {"column",
         [] {
             // The column tool takes separate lines without breaks, here the first two lines of
             // kText.
             return ColumnSelector::column({"2 𠀀é한=x", "1 한é𠀀=y"}, 2, 4);
         }},
        {"column export", [] { return ColumnSelector::replaceColumn("ab", 1, 1, "𠀀é한"); }},
        {"sequence rows",
         [] {
             // The rows' texts are joined so the check covers every line that run returns.
             std::string all;
             for (const SequenceLine& row : SequenceCheck::run(kText, {})) all += row.text;
             return all;
         }},
    };
    for (const Tool& tool : tools) expectAllSurvive(tool.name, tool.run());
}

// Checks the exact output, not just the presence of the characters.
TEST(OutsideGbk, ReversedAndSplitTextStaysValid) {
    // Whole characters only: the reversed line is the characters in reverse, not code units.
    EXPECT_EQ(LineCombiner::sort("a𠀀b", {.reverseCharacters = true}), "b𠀀a");
    // A length of 1 counts the four-byte 𠀀 as one character, and a CR LF follows each piece,
    // including the last one.
    EXPECT_EQ(LineCombiner::splitByLength("𠀀a", 1), "𠀀\r\na\r\n");
}

}  // namespace
}  // namespace qm
