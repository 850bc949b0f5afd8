// Whole scans under the engine's limits: texts on which an expression is
// too complex stop the scan and say where, for search-all, replace-all,
// RegexFindAll, extraction and locate; long runs of a repeated group grow
// the JIT stack instead of stopping; \C is refused; a whole scan's budget
// and its cancel; the engine's windows of start positions change no result.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "search/LocateList.h"
#include "search/RegexDialect.h"
#include "search/RegexTools.h"
#include "search/ReplaceEngine.h"
#include "search/SearchAll.h"

using namespace qm;

namespace {

std::string repeated(std::string_view piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

ReplaceOptions regexOptions() {
    ReplaceOptions o;
    o.regex = true;
    return o;
}

// Thirty letters a and a b: "(a+)+$" needs about 2^30 steps at the first place.
const std::string kNestedText = std::string(30, 'a') + "b\nxyz aaa\n";
const std::string kLongRun = "x" + repeated("ab", 100000) + "c\n第一章 abc\n";

}  // namespace

// Each text with its expression, through every kind of whole scan: either
// the scan goes through and finds what perl finds, or it stops and says at
// which line, and nothing partial passes for whole.
TEST(ScanLimits, HostileTextsStopAndSaySoOrFindEverything) {
    struct Case {
        const char* what;
        std::string text;
        const char* expression;
        bool finishes;
        size_t stopLine;                  // 1-based, when it stops
        std::vector<std::string> before;  // matches found before the stop (or all of them)
    };
    const Case cases[] = {
        {"nested repeat at the first line", kNestedText, "(a+)+$", false, 1, {}},
        {"a match, then the nested repeat on line 2",
         "x1\n" + std::string(30, 'a') + "b\nx2\n",
         "x\\d|(a+)+$",
         false,
         2,
         {"x1"}},
        {"a long run of a repeated group grows the JIT stack",
         kLongRun,
         "(?:a|b)*c",
         true,
         0,
         {repeated("ab", 100000) + "c", "abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stop = "表达式过于复杂，在第 " + std::to_string(c.stopLine) + " 行停止";

        ScanOutcome outcome;
        const std::vector<SearchHit> hits = searchAll(c.text, {c.expression, true, false}, {}, nullptr, &outcome);
        EXPECT_EQ(outcome.finished(), c.finishes);
        std::vector<std::string> matched;
        for (const SearchHit& hit : hits) matched.push_back(c.text.substr(hit.start, hit.end - hit.start));
        EXPECT_EQ(matched, c.before);
        const SearchResults results(std::make_shared<const std::string>(c.text), hits, outcome);
        if (c.finishes) {
            EXPECT_EQ(results.counterText(), resultCounter(c.before.size()));
        } else {
            EXPECT_EQ(outcome.end, ScanEnd::TooComplex);
            EXPECT_EQ(results.counterText(), stop + "，只列出此前的 " + std::to_string(c.before.size()) + " 个结果");
        }

        ScanGuard guard(c.text.size());
        const ReplaceOutcome replaced = ReplaceEngine::replaceAll(c.text, c.expression, "Y", regexOptions(), guard);
        EXPECT_EQ(replaced.finished(), c.finishes);
        if (c.finishes) {
            EXPECT_EQ(replaced.text, "xY\n第一章 Y\n");
        } else {
            EXPECT_EQ(replaced.text, c.text);  // never half a replacement
            EXPECT_EQ(replaced.stopMessage, stop);
        }
        // The plain call cannot report: it leaves the text alone rather than replace part of it.
        EXPECT_EQ(ReplaceEngine::replaceAll(c.text, c.expression, "Y", regexOptions()),
                  c.finishes ? replaced.text : c.text);

        ScanOutcome found;
        const std::vector<RegexFound> all = regexFindAll(c.text, c.expression, nullptr, &found);
        EXPECT_EQ(found.finished(), c.finishes);
        EXPECT_EQ(all.size(), c.before.size());
        ScanOutcome extracted;
        std::string expected;
        for (const std::string& m : c.before) expected += m + "\r\n";
        EXPECT_EQ(extractMatches(c.text, c.expression, nullptr, &extracted), expected);
        EXPECT_EQ(extracted.finished(), c.finishes);

        LocateList custom(LocatePage::Custom);
        custom.expression = c.expression;
        const ScanOutcome located = custom.refresh(c.text);
        EXPECT_EQ(located.finished(), c.finishes);
        EXPECT_EQ(custom.entries().size(), c.before.size());
        if (!c.finishes)
            EXPECT_EQ(LocateModel::refreshNotice(located, c.text, custom.entries().size()),
                      stop + "，只列出此前的 " + std::to_string(c.before.size()) + " 项");
    }
}

TEST(ScanLimits, ListReplaceStoppedOnAnyLineChangesNothing) {
    const std::string text = "x1\n" + std::string(30, 'a') + "b\n";
    ScanGuard guard(text.size());
    const ReplaceOutcome outcome = ReplaceEngine::replaceList(text, {"x", "(a+)+$"}, {"z", "Y"}, regexOptions(), guard);
    EXPECT_EQ(outcome.scan.end, ScanEnd::TooComplex);
    EXPECT_EQ(outcome.text, text);  // the first line's replacement is dropped too
    EXPECT_EQ(outcome.stopMessage, "表达式过于复杂，在第 2 行停止");
}

TEST(ScanLimits, BackslashCIsRefusedSoNoCharacterIsCut) {
    const RegexDialect byte("^\\C");
    EXPECT_FALSE(byte.valid());
    EXPECT_EQ(ReplaceEngine::replaceAll("中文", "^\\C", "", regexOptions()), "中文");
    EXPECT_EQ(ReplaceEngine::fillReplace("中文", "\\C", "x", false, true), "中文");
    EXPECT_TRUE(regexFindAll("中文", "\\C").empty());
}

// A budget that runs out after a known number of engine calls: the scan
// stops there and says so, whatever each single match attempt costs.
TEST(ScanLimits, OneBudgetForTheWholeScan) {
    // Each line costs a little under the per-attempt limit: without a whole-scan budget
    // the scan would take minutes; the call budget ends it early.
    const std::string text = repeated(std::string(21, 'a') + "!\n", 1000);
    ScanGuard guard(ScanGuard::CallBudget{40});
    ScanOutcome outcome;
    const std::vector<SearchHit> hits = searchAll(text, {"(a+)+$|!", true, false}, {}, &guard, &outcome);
    EXPECT_EQ(outcome.end, ScanEnd::TooComplex);
    ASSERT_LT(outcome.offset, text.size());
    // What was found lies before the stop, and is every "!" there.
    const size_t linesBefore = outcome.offset / 23;
    EXPECT_GE(hits.size(), linesBefore);
    for (const SearchHit& hit : hits) {
        EXPECT_LE(hit.end, outcome.offset + 23);
        EXPECT_EQ(text[hit.start], '!');
    }
}

TEST(ScanLimits, CancelStopsEveryKindOfScan) {
    std::atomic<bool> cancel = true;
    const std::string text = repeated("甲乙 abc\n", 10000);
    for (const bool regex : {true, false}) {
        ScanGuard guard(text.size(), &cancel);
        ScanOutcome outcome;
        // A plain search looks at the flag every 4096 hits.
        searchAll(text, {regex ? "b" : "a", regex, false}, {}, &guard, &outcome);
        EXPECT_EQ(outcome.end, ScanEnd::Cancelled) << regex;
    }
    ScanGuard guard(text.size(), &cancel);
    const ReplaceOutcome replaced = ReplaceEngine::replaceAll(text, "b", "Y", regexOptions(), guard);
    EXPECT_EQ(replaced.scan.end, ScanEnd::Cancelled);
    EXPECT_EQ(replaced.text, text);
    EXPECT_TRUE(replaced.stopMessage.empty());
}

// The engine is handed a window of start positions at a time; matches that
// look behind, ahead and at line starts across the windows' edges, and
// empty ones, are the same as one walk of the whole text finds.
TEST(ScanLimits, WindowsOfStartPositionsChangeNoResult) {
    std::string text;
    std::vector<size_t> lineStarts, targets, afterX;
    for (int i = 0; i < 30000; ++i) {
        lineStarts.push_back(text.size());
        text += "第" + std::to_string(i) + "行";
        if (i % 997 == 0) {
            targets.push_back(text.size());
            text += "目标";
        }
        text += "x";
        afterX.push_back(text.size());
        text += "y\n";
    }
    auto offsets = [&](std::string_view pattern) {
        std::vector<size_t> out;
        for (const RegexSpan& span : RegexDialect(pattern).findAll(text)) out.push_back(span.offset);
        return out;
    };
    EXPECT_EQ(offsets("目标"), targets);
    EXPECT_EQ(offsets("(?<=x)y"), afterX);
    EXPECT_EQ(offsets("^"), lineStarts);
    std::vector<size_t> ends = lineStarts;
    ends.erase(ends.begin());
    for (size_t& at : ends) --at;  // each "\n"
    ends.push_back(text.size() - 1);
    ends.push_back(text.size());  // "$" at the very end too
    EXPECT_EQ(offsets("$"), ends);
}
