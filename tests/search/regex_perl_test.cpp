// RegexDialect against Perl on the same UTF-8 text: the match offsets, in
// characters, of a table of expressions (zero-length ones included) must be
// those of perl -CSD with //gmsi, Perl's spelling of the dialect's fixed
// options on a text whose lines end in LF.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileIO.h"
#include "search/RegexDialect.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

using namespace qm;

namespace {

const char* const kText =
    "第一章 开端\n"
    "天气很好，aaa bbb 123 和 4567。\n"
    "\n"
    "Hello World! hello 世界 abcABC\n"
    "邮箱 tolvan@example.com 网址 http://x.cn/a?b=1 \n"
    "第二章 天天向上 99\n"
    "x";

// Perl prints "start end" per match, in characters.
std::string perlOffsets(const test::TempDir& dir, const std::string& pattern) {
    static const std::string script =
        "my $p = shift; local $/; my $t = <STDIN>; print \"$-[0] $+[0]\\n\" while $t =~ /$p/gmsi;";
    const auto output = test::runProgram({"perl", "-CSDA", "-e", script, pattern}, (dir / "text.txt").string());
    return output ? *output : "perl failed";
}

std::string ourOffsets(const std::string& pattern) {
    const std::string text = kText;
    std::string out;
    for (const RegexSpan& span : RegexDialect(pattern).findAll(text)) {
        out += std::to_string(utf8CharCount(text.substr(0, span.offset))) + " " +
               std::to_string(utf8CharCount(text.substr(0, span.end()))) + "\n";
    }
    return out;
}

}  // namespace

TEST(RegexDialectAgainstPerl, SameMatchesInCharacters) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomic(dir / "text.txt", kText));
    const std::vector<std::string> patterns = {
        // zero-length and possibly-empty expressions
        "^",
        "$",
        "a*",
        "x*",
        "(?=天)",
        "\\b",
        "b*|a",
        "(?:)",
        "^$",
        "天*?",
        // characters, classes and quantifiers
        "天",
        "天+",
        "第.章",
        "..",
        "[0-9]+",
        "\\d+",
        "\\w+",
        "\\s+",
        "[^\\s]+",
        "\\p{Han}+",
        "[a-z]+",
        "hello",
        "ABC",
        "a{2,}",
        "(a|b)+",
        "世界|World",
        // anchors, dots across lines, groups and look-arounds
        "^第",
        "章$",
        "^.*$",
        "\\n.",
        "章.*?向",
        "(?<=天)天",
        "\\S+@\\S+",
        "http://[^\\s]+",
        "[\\w.]+\\.com",
        "(\\d)(\\d)",
        "\\d(?!\\d)",
        "\\+?[0-9]+",
        "\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*",
    };
    for (const std::string& pattern : patterns) {
        const std::string perl = perlOffsets(dir, pattern);
        ASSERT_NE(perl, "perl failed") << pattern;
        EXPECT_EQ(ourOffsets(pattern), perl) << "pattern " << pattern;
    }
}
