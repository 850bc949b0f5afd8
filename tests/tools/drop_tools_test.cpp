// The drop converter and the drop overwriter on temporary folders. Expected
// bytes are written out by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/FileIO.h"
#include "support/FileContent.h"
#include "support/TempDir.h"
#include "support/ZhongwenBytes.h"
#include "tools/DropConverter.h"

using namespace qm;
using test::contentOf;
namespace fs = std::filesystem;

namespace {

// References into the shared support bytes rather than copies, so every case compares against the
// same constants; expected output is built by concatenation, e.g. kUtf8Mark + kUtf8 for UTF-8 with
// a mark.
const std::string& kGbk = test::kZhGbk;
const std::string& kUtf8 = test::kZhUtf8;
const std::string& kUtf8Mark = test::kUtf8Mark;
const std::string& kUtf16Le = test::kZhUtf16Le;
const std::string& kUtf16Be = test::kZhUtf16Be;

// Builds converter options in one call so that each table row fits on a line; with source left
// empty the rows show the converter recognising GBK, UTF-8 and both UTF-16 orders by itself, while
// a given source is used as stated.
DropConverterOptions options(TextEncoding target, bool safeMode = false,
                             std::optional<TextEncoding> source = std::nullopt) {
    DropConverterOptions o;
    o.target = target;
    o.safeMode = safeMode;
    o.source = source;
    return o;
}

}  // namespace

// Each row writes one file into a fresh folder and converts it; a failed row must leave the bytes
// exactly as written and count one failure, and with safeMode off no backup appears whether the
// row succeeds or fails.
TEST(DropConverter, EachFile) {
    struct Case {
        const char* what;
        std::string bytes;
        DropConverterOptions options;
        std::string expected;
        bool succeeded;
    };
    // The explicit length 6 keeps the embedded NUL bytes, which the C-string constructor would cut
    // off; these leading bytes make the file not text even though GBK text follows.
    const std::string binary = std::string(
                                   "\x7F"
                                   "ELF\0\0",
                                   6) +
                               kGbk;
    // The empty file gains only the UTF-8 mark, and converting UTF-16LE to itself rewrites the
    // same bytes and still counts as a success.
    const Case cases[] = {
        {"GBK to UTF-8", kGbk, options(TextEncoding::Utf8), kUtf8Mark + kUtf8, true},
        {"UTF-8 without a mark to ANSI", kUtf8, options(TextEncoding::Ansi), kGbk, true},
        {"UTF-16LE kept UTF-16LE with its mark", kUtf16Le, options(TextEncoding::Utf16Le), kUtf16Le, true},
        {"UTF-16LE to Unicode BE", kUtf16Le, options(TextEncoding::Utf16Be), kUtf16Be, true},
        {"UTF-16BE to ANSI", kUtf16Be, options(TextEncoding::Ansi), kGbk, true},
        {"a chosen source encoding", kGbk, options(TextEncoding::Utf16Le, false, TextEncoding::Ansi), kUtf16Le, true},
        {"a chosen source the bytes do not fit", kGbk, options(TextEncoding::Ansi, false, TextEncoding::Utf8), kGbk,
         false},
        {"not text", binary, options(TextEncoding::Utf8), binary, false},
        {"a character ANSI lacks", "x\xF0\x9F\x98\x80", options(TextEncoding::Ansi), "x\xF0\x9F\x98\x80", false},
        {"an empty file to UTF-8", "", options(TextEncoding::Utf8), kUtf8Mark, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path file = dir / "b.txt";
        ASSERT_TRUE(writeFileAtomic(file, c.bytes));
        // convert takes a list of paths and returns a report; a temporary converter is enough
        // because nothing is kept between calls.
        const auto report = DropConverter().convert({file}, c.options);
        EXPECT_EQ(contentOf(file), c.expected);
        EXPECT_EQ(report.files, 1u);
        EXPECT_EQ(report.succeeded, c.succeeded ? 1u : 0u);
        EXPECT_EQ(report.failures.size(), c.succeeded ? 0u : 1u);
        EXPECT_FALSE(fs::exists(dir / "b_备份_.txt"));
    }
}

TEST(DropConverter, SafeModeKeepsTheOldBytesBeside) {
    test::TempDir dir;
    const fs::path file = dir / "b.txt";
    ASSERT_TRUE(writeFileAtomic(file, kGbk));
    // A mode the default would not give, so the check below can tell a file written over in place
    // from one created anew.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    std::vector<std::string> counters;
    // The callback gets one "index/total" counter per input file, called as each file is handled.
    const auto report = DropConverter().convert({file}, options(TextEncoding::Utf8, true),
                                                [&](const std::string& counter) { counters.push_back(counter); });
    EXPECT_EQ(contentOf(dir / "b_备份_.txt"), kGbk);
    EXPECT_EQ(contentOf(file), kUtf8Mark + kUtf8);
    // Written over, not created anew: the file keeps its permissions.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(counters, std::vector<std::string>{"1/1"});
    EXPECT_EQ(report.summary(), "转换 1 文件，全部完成！");
    // The backup must carry the same mode as the file it was taken from.
    EXPECT_EQ(fs::status(dir / "b_备份_.txt").permissions(), fs::status(file).permissions())
        << "the old bytes are as private as the file";
}

// An owner-only file must not get a backup that others can read.
TEST(DropConverter, TheBackupOfAPrivateFileIsPrivate) {
    test::TempDir dir;
    const fs::path diary = dir / "diary.txt";
    ASSERT_TRUE(writeFileAtomic(diary, kGbk));
    fs::permissions(diary, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(DropConverter().convert({diary}, options(TextEncoding::Utf8, true)).succeeded, 1u);
    EXPECT_EQ(contentOf(dir / "diary_备份_.txt"), kGbk);
    EXPECT_EQ(fs::status(dir / "diary_备份_.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Five inputs fail in different ways: gone.txt is missing, c's backup path is blocked, d cannot be
// written, and the folder is not a file; only a converts, so succeeded is 1 and failures 4.
TEST(DropConverter, FailuresAreCountedAndTheOthersConverted) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomic(dir / "a.txt", kGbk));
    ASSERT_TRUE(writeFileAtomic(dir / "c.txt", kGbk));
    ASSERT_TRUE(writeFileAtomic(dir / "d.txt", kGbk));
    // In safe mode a backup that cannot be written means c is left unconverted, as checked below.
    fs::create_directory(dir / "c_备份_.txt");              // c's backup cannot be written
    fs::permissions(dir / "d.txt", fs::perms::owner_read);  // d is read-only
    std::vector<std::string> counters;
    const auto report = DropConverter().convert(
        {dir / "a.txt", dir / "gone.txt", dir / "c.txt", dir / "d.txt", dir.path()}, options(TextEncoding::Utf8, true),
        [&](const std::string& counter) { counters.push_back(counter); });
    EXPECT_EQ(contentOf(dir / "a.txt"), kUtf8Mark + kUtf8);
    EXPECT_EQ(contentOf(dir / "c.txt"), kGbk);
    EXPECT_EQ(contentOf(dir / "d.txt"), kGbk);
    EXPECT_FALSE(fs::exists(dir / "gone.txt"));
    EXPECT_EQ(report.succeeded, 1u);
    EXPECT_EQ(report.failures.size(), 4u);
    // Every input gets a counter, failures included, so the counters run 1/5 through 5/5.
    EXPECT_EQ(counters, (std::vector<std::string>{"1/5", "2/5", "3/5", "4/5", "5/5"}));
    // Only the summary's first line is compared; the failure details after the first CR LF are not
    // checked here.
    EXPECT_EQ(report.summary().substr(0, report.summary().find("\r\n")), "转换 5 文件，失败4个。");
}

// The overwriter works in two steps: setTarget picks the file once, and each overwrite copies one
// source over it; overwrite before a target is set returns false.
TEST(DropOverwriter, CopiesOneFileOverTheTarget) {
    test::TempDir dir;
    const fs::path target = dir / "left.txt";
    const fs::path source = dir / "right.bin";
    ASSERT_TRUE(writeFileAtomic(target, "old"));
    // Length 9 keeps the NUL, showing that the source is copied as raw bytes and not as text.
    ASSERT_TRUE(writeFileAtomic(source, std::string("new\0bytes", 9)));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    DropOverwriter overwriter;
    EXPECT_FALSE(overwriter.overwrite({source}));  // no target yet
    EXPECT_TRUE(overwriter.setTarget({target}));
    EXPECT_EQ(overwriter.targetName(), "left.txt");
    EXPECT_TRUE(overwriter.overwrite({source}));
    EXPECT_EQ(contentOf(target), std::string("new\0bytes", 9));
    // The target keeps its group-read mode, so its bytes are written over in place rather than by
    // replacing the file.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(DropOverwriter, LeavesTheTargetAloneOnAnyFailure) {
    test::TempDir dir;
    const fs::path target = dir / "left.txt";
    ASSERT_TRUE(writeFileAtomic(target, "old"));
    ASSERT_TRUE(writeFileAtomic(dir / "a.txt", "a"));
    ASSERT_TRUE(writeFileAtomic(dir / "b.txt", "b"));
    DropOverwriter overwriter;
    // setTarget takes exactly one regular file; two files or a folder are refused.
    EXPECT_FALSE(overwriter.setTarget({dir / "a.txt", dir / "b.txt"}));  // two files: not taken
    EXPECT_FALSE(overwriter.setTarget({dir.path()}));                    // a folder neither
    // After both refusals no target is held, so a refused call does not leave a partial target
    // behind.
    EXPECT_FALSE(overwriter.target());
    ASSERT_TRUE(overwriter.setTarget({target}));

    EXPECT_FALSE(overwriter.overwrite({dir / "a.txt", dir / "b.txt"}));  // two sources
    EXPECT_FALSE(overwriter.overwrite({dir / "gone.txt"}));              // unreadable source
    EXPECT_FALSE(overwriter.overwrite({dir.path()}));                    // a folder as source
    EXPECT_EQ(contentOf(target), "old");

    // A read-only target is not made writable to force the copy.
    fs::permissions(target, fs::perms::owner_read);  // read-only: the user protected it
    EXPECT_FALSE(overwriter.overwrite({dir / "a.txt"}));
    EXPECT_EQ(contentOf(target), "old");

    fs::permissions(target, fs::perms::owner_all);
    // With full rights restored, only the file's absence can cause the next failure, and overwrite
    // does not recreate it.
    fs::remove(target);  // vanished: not created anew
    EXPECT_FALSE(overwriter.overwrite({dir / "a.txt"}));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(DropOverwriter::failureText(), "替换失败！");
}
