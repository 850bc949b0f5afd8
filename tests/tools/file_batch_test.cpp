/*
 * Runs the batch file tool end to end on temporary folders: FileBatchList holds the dropped paths
 * and their display rows, FileBatchJob takes options and a path list and runs replace, backup,
 * merge and split, and returns a FileBatchOutcome of counters and messages, and
 * FileBatchWindowModel ties list, options and job together for the window. Each job test writes
 * real bytes, runs the job once and reads the files back with contentOf, so every expectation is a
 * byte string and not decoded text. Fault tests cause failures with read-only modes, folders
 * placed where output must go and a process file-size limit, then check which files changed, which
 * survived and the exact messages. A Recorder observer and an atomic flag check the order of
 * progress events and that cancelling stops the job between files.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "support/FileContent.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "tools/FileBatchJob.h"
#include "tools/FileBatchList.h"
#include "tools/FileBatchWindowModel.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::contentOf;

// Byte strings spelled out, so that no expectation goes through the codec.
const std::string kGbkZhongWen = "\xD6\xD0\xCE\xC4";  // 中文 in GBK
const std::string kGbkJiu = "\xBE\xC9";               // 旧
const std::string kGbkXin = "\xD0\xC2";               // 新
// Marks are prepended by hand; files that start with one must keep it after being rewritten.
const std::string kUtf8Bom = "\xEF\xBB\xBF";
const std::string kUtf16LeBom = "\xFF\xFE";
const std::string kUtf16BeBom = "\xFE\xFF";
// Splits each 16-bit unit into low byte then high byte, e.g. 0x65E7 gives E7 65; the casts drop
// anything above 16 bits, so each unit must fit in 16 bits.
std::string le(std::initializer_list<unsigned> units) {
    std::string bytes;
    for (unsigned u : units) bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return bytes;
}
// Same as le but high byte first, e.g. 0x65E7 gives 65 E7.
std::string be(std::initializer_list<unsigned> units) {
    std::string bytes;
    for (unsigned u : units) bytes += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    return bytes;
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT only works in void functions; a failed
// write is recorded and the path is still returned.
fs::path fileWith(const test::TempDir& dir, const std::string& name, const std::string& bytes) {
    const fs::path path = dir / name;
    EXPECT_TRUE(writeFileAtomic(path, bytes));
    return path;
}

// Gathers only the texts so that one EXPECT_EQ compares every message in order and prints them
// readably on failure.
std::vector<std::string> messageTexts(const FileBatchOutcome& outcome) {
    std::vector<std::string> texts;
    for (const auto& m : outcome.messages) texts.push_back(m.text);
    return texts;
}

// A file-size limit makes writes fail as on a full disk, even for root.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first because a write past the limit would otherwise kill the test
    // process instead of failing with an error; only the soft limit is lowered, and ok_ records
    // whether setrlimit accepted it so the test can ASSERT on it.
    explicit FileSizeLimit(rlim_t bytes) {
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit tight = saved_;
        tight.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    // Restores both the old limit and the old handler so later tests in the same process write
    // normally; the scope of the object sets how long the limit lasts.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    bool ok() const { return ok_; }

private:
    // The whole previous limit, soft and hard, kept for the destructor.
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool ok_ = false;
};

// ---------------------------------------------------------------- the list

TEST(FileSizeText, RoundsToThreeDecimalsThenCutsTheFraction) {
    // Sizes are divided down to KB or MB, rounded to three decimals and then the fraction cut off;
    // below 1 KB the exact byte count is shown.
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 字节"},
        {1023, "1023 字节"},  // 0.999 KB
        {1024, "1 KB"},
        {1048051, "1023 KB"},  // 0.9994993 MB rounds to 0.999
        {1048052, "1 MB"},     // 0.9995003 MB rounds to 1.000
        {5 * 1048576 + 1000, "5 MB"},
        {2684354560ULL, "2560 MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileSizeText(c.bytes), c.text) << c.bytes;
}

// drop returns how many paths it took: the missing path is skipped, a folder is kept as a row with
// the folder type text, and the name is split at the last dot, so a.tar.gz shows as a.tar of type
// gz.
TEST(FileBatchList, DropsKeepOrderSkipMissingPathsAndAppendOnlyWhenAsked) {
    test::TempDir dir;
    const fs::path b = fileWith(dir, "b.txt", std::string(2048, 'x'));
    const fs::path a = fileWith(dir, "a.tar.gz", "abc");
    fs::create_directory(dir / "sub.d");
    FileBatchList list;
    EXPECT_EQ(list.drop({b, dir / "missing.txt", a, dir / "sub.d"}, false), 3u);
    ASSERT_EQ(list.rows().size(), 3u);
    EXPECT_EQ(list.rows()[0].name, "b");
    EXPECT_EQ(list.rows()[0].type, "txt");
    EXPECT_EQ(list.rows()[0].size, "2 KB");
    EXPECT_EQ(list.rows()[1].name, "a.tar");
    EXPECT_EQ(list.rows()[1].type, "gz");
    EXPECT_EQ(list.rows()[1].size, "3 字节");
    EXPECT_EQ(list.rows()[2].name, "sub.d");
    EXPECT_EQ(list.rows()[2].type, "文件夹");

    // With append set the path is added at the end even though it is already listed; without it
    // the whole list is replaced.
    list.drop({a}, true);
    EXPECT_EQ(list.paths(), (std::vector<fs::path>{b, a, dir / "sub.d", a}));
    list.drop({a}, false);
    EXPECT_EQ(list.paths(), (std::vector<fs::path>{a}));
}

// Moves at either end return false and change nothing; tracing [a, b, c], moveUp(2) gives [a, c,
// b] and moveDown(0) gives [c, a, b].
TEST(FileBatchList, MovesRemovesAndRefreshesFromTheSamePaths) {
    test::TempDir dir;
    const fs::path a = fileWith(dir, "a.txt", "1"), b = fileWith(dir, "b.txt", "2"), c = fileWith(dir, "c.txt", "3");
    FileBatchList list;
    list.drop({a, b, c}, false);
    EXPECT_FALSE(list.moveUp(0));
    EXPECT_TRUE(list.moveUp(2));
    EXPECT_FALSE(list.moveDown(2));
    EXPECT_TRUE(list.moveDown(0));
    EXPECT_EQ(list.paths(), (std::vector<fs::path>{c, a, b}));
    list.remove(1);
    EXPECT_EQ(list.paths(), (std::vector<fs::path>{c, b}));

    // refresh rereads the same paths from disk: c is gone and dropped, and b, rewritten to 3,072
    // bytes, now shows 3 KB.
    fs::remove(c);
    ASSERT_TRUE(writeFileAtomic(b, std::string(3072, 'y')));
    list.refresh();
    ASSERT_EQ(list.paths(), (std::vector<fs::path>{b}));
    EXPECT_EQ(list.rows()[0].size, "3 KB");
    list.removeAll();
    EXPECT_TRUE(list.rows().empty());
}

// ---------------------------------------------------------------- replace

TEST(FileBatchReplace, EachFileKeepsItsEncodingAndMark) {
    // Each file's encoding is found separately and the file is written back in that encoding, with
    // its mark or without one as before.
    const struct {
        const char* name;
        std::string before, after;
    } cases[] = {
        {"gbk.txt", "a" + kGbkJiu + kGbkZhongWen, "a" + kGbkXin + kGbkZhongWen},
        {"utf8mark.txt", kUtf8Bom + "\xE6\x97\xA7 x", kUtf8Bom + "\xE6\x96\xB0 x"},
        // UTF-8 without a mark stays so; a character GBK lacks (U+20000) survives.
        {"utf8.txt", "\xF0\xA0\x80\x80\xE6\x97\xA7", "\xF0\xA0\x80\x80\xE6\x96\xB0"},
        {"le.txt", kUtf16LeBom + le({0x65E7, 'z'}), kUtf16LeBom + le({0x65B0, 'z'})},
        {"be.txt", kUtf16BeBom + be({'z', 0x65E7}), kUtf16BeBom + be({'z', 0x65B0})},
    };
    test::TempDir dir;
    std::vector<fs::path> files;
    for (const auto& c : cases) files.push_back(fileWith(dir, c.name, c.before));
    FileBatchOptions options;
    options.find = "旧";
    options.replacement = "新";
    // The job is built from the options and the path list and run once; the outcome holds the
    // counters and any messages.
    const FileBatchOutcome outcome = FileBatchJob(options, files).run();
    EXPECT_EQ(outcome.replaced, std::size(cases));
    // gtest only evaluates the streamed text when the check fails, so front() is not called on the
    // empty vector when the test passes.
    EXPECT_TRUE(outcome.messages.empty()) << messageTexts(outcome).front();
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(contentOf(files[i]), cases[i].after) << cases[i].name;
}

// With regex and variables on, the counter variable in the replacement takes 1 for the first match
// and 2 for the second, and the file stays UTF-16LE with its mark.
TEST(FileBatchReplace, VariablesOnAUtf16LeFileKeepItUtf16LeWithItsMark) {
    test::TempDir dir;
    const fs::path file = fileWith(dir, "le.txt", kUtf16LeBom + le({0x7532, '-', 0x7532}));  // 甲-甲
    FileBatchOptions options;
    options.find = "甲";
    options.replacement = "%计数%乙";  // the count runs in regex mode only
    options.regex = true;
    options.variables = true;
    FileBatchJob(options, {file}).run();
    EXPECT_EQ(contentOf(file), kUtf16LeBom + le({'1', 0x4E59, '-', '2', 0x4E59}));
}

// In list mode the find and replacement lines pair up by position: one goes to 1, the empty find
// line uses up the dash without matching anything, two goes to 2, and three has no line of its own
// so it takes the last one, 2.
TEST(FileBatchReplace, ListModeTakesTheLastReplacementForMissingLines) {
    test::TempDir dir;
    const fs::path file = fileWith(dir, "a.txt", "one two three");
    FileBatchOptions options;
    options.list = true;
    options.find = "one\r\n\r\ntwo\r\nthree";
    options.replacement = "1\r\n-\r\n2";
    FileBatchJob(options, {file}).run();
    EXPECT_EQ(contentOf(file), "1 2 2");
}

// Files 0 and 7 are listed twice; the second pass reads the bytes written by the first, so "a"
// becomes "aa" and then "aaaa", giving 10 replacements over 10 entries.
TEST(FileBatchReplace, AFileListedTwiceIsReadAgainAfterItsFirstWrite) {
    test::TempDir dir;
    std::vector<fs::path> files;
    for (int i = 0; i < 8; ++i) files.push_back(fileWith(dir, std::to_string(i) + ".txt", "a"));
    files.push_back(files[0]);
    files.push_back(files[7]);
    FileBatchOptions options;
    options.find = "a";
    options.replacement = "aa";
    const FileBatchOutcome outcome = FileBatchJob(options, files).run();
    EXPECT_EQ(outcome.replaced, 10u);
    EXPECT_EQ(contentOf(files[0]), "aaaa");
    EXPECT_EQ(contentOf(files[1]), "aa");
    EXPECT_EQ(contentOf(files[7]), "aaaa");
}

// The backup name is the whole file name plus the suffix; a file with no extension gets the suffix
// without .txt.
TEST(FileBatchReplace, BackupHoldsTheOldBytesBesideTheFile) {
    test::TempDir dir;
    const std::string before = "a" + kGbkJiu;
    const fs::path file = fileWith(dir, "b.txt", before);
    const fs::path bare = fileWith(dir, "noext", "old");
    FileBatchOptions options;
    options.find = "旧";
    options.replacement = "新";
    options.backup = true;
    FileBatchJob(options, {file, bare}).run();
    EXPECT_EQ(contentOf(dir / "b.txt_备份_.txt"), before);
    EXPECT_EQ(contentOf(file), "a" + kGbkXin);
    EXPECT_EQ(contentOf(dir / "noext_备份_"), "old");
}

// A folder in the backup's place makes that backup fail; the job skips only that file's
// replacement and goes on with the next.
TEST(FileBatchReplace, AFailedBackupSkipsTheReplacementOfThatFileOnly) {
    test::TempDir dir;
    const fs::path blocked = fileWith(dir, "b.txt", "old");
    fs::create_directory(dir / "b.txt_备份_.txt");  // a folder where the backup would go
    const fs::path other = fileWith(dir, "c.txt", "old");
    FileBatchOptions options;
    options.find = "old";
    options.replacement = "new";
    options.backup = true;
    const FileBatchOutcome outcome = FileBatchJob(options, {blocked, other}).run();
    EXPECT_EQ(contentOf(blocked), "old");
    EXPECT_EQ(contentOf(other), "new");
    ASSERT_EQ(outcome.messages.size(), 1u);
    // The message names the backup path that could not be created.
    EXPECT_EQ(outcome.messages[0].text,
              "在创建备份文件:" + (dir / "b.txt_备份_.txt").string() + "\r\n时出错，将跳过这个未备份的文件。");
    EXPECT_EQ(outcome.messages[0].title, "处理批量文件");
}

// Default options have no find text, so the job only walks the files: done counts the file,
// nothing is replaced and nothing is written.
TEST(FileBatchReplace, AnEmptyFindOnlyGoesThroughTheFiles) {
    test::TempDir dir;
    const fs::path file = fileWith(dir, "a.txt", "abc");
    const auto before = fs::last_write_time(file);
    const FileBatchOutcome outcome = FileBatchJob({}, {file}).run();
    EXPECT_EQ(outcome.done, 1u);
    EXPECT_EQ(outcome.replaced, 0u);
    EXPECT_EQ(contentOf(file), "abc");
    // An unchanged write time shows the file was not rewritten, not even with the same bytes, and
    // the folder's first entry is still the file itself.
    EXPECT_EQ(fs::last_write_time(file), before);
    EXPECT_EQ(fs::directory_iterator(dir.path())->path(), file);
}

// The replacement cannot be encoded in the file's GBK, so the file keeps its bytes, one failure is
// counted and the message names the file.
TEST(FileBatchReplace, AReplacementTheFileEncodingCannotHoldLeavesTheFile) {
    test::TempDir dir;
    const std::string before = "a" + kGbkJiu;
    const fs::path file = fileWith(dir, "gbk.txt", before);
    FileBatchOptions options;
    options.find = "旧";
    options.replacement = "\xF0\xA0\x80\x80";  // U+20000, not in GBK
    const FileBatchOutcome outcome = FileBatchJob(options, {file}).run();
    EXPECT_EQ(contentOf(file), before);
    EXPECT_EQ(outcome.failures, 1u);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_NE(outcome.messages[0].text.find(file.string()), std::string::npos);
}

// An expression too complex for a line of one file: that file keeps its
// bytes (not the part replaced before the stop), the message says where it
// stopped, and the other files are replaced.
TEST(FileBatchReplace, AScanThatStopsLeavesItsFileAndSaysWhere) {
    test::TempDir dir;
    const std::string hostile = "x1\n" + std::string(30, 'a') + "b\nx2\n";
    const fs::path stopped = fileWith(dir, "stopped.txt", hostile);
    const fs::path plain = fileWith(dir, "plain.txt", "x3\n");
    FileBatchOptions options;
    options.find = "x\\d|(a+)+$";
    options.replacement = "Y";
    options.regex = true;
    const FileBatchOutcome outcome = FileBatchJob(options, {stopped, plain}).run();
    EXPECT_EQ(contentOf(stopped), hostile);
    EXPECT_EQ(contentOf(plain), "Y\n");
    EXPECT_EQ(outcome.tooComplex, 1u);
    EXPECT_EQ(outcome.replaced, 1u);
    EXPECT_EQ(messageTexts(outcome),
              (std::vector<std::string>{"表达式过于复杂，在第 2 行停止，文件未改写：\r\n" + stopped.string()}));
}

// Each row breaks text differently: a NUL, a NUL placed after 8,000 ordinary bytes, invalid GBK,
// UTF-8 cut short after its mark, a NUL unit in UTF-16 and a lone surrogate; each is left as it
// was and gets one message.
TEST(FileBatchReplace, FilesThatAreNotTextAreSkippedWithAMessage) {
    const struct {
        const char* name;
        std::string bytes;
    } skipped[] = {
        {"nul.dat", std::string("old\0old", 7)},
        {"late-nul.dat", std::string(8000, 'o') + std::string("\0", 1) + "old"},
        {"bad-gbk.txt", "old\x80\xFF"},
        {"bad-utf8.txt",
         "\xEF\xBB\xBF"
         "old\xC3"},
        {"nul-unit.txt", kUtf16LeBom + le({0, 'o'})},
        {"lone-surrogate.txt", kUtf16LeBom + le({'o', 0xD800})},
    };
    test::TempDir dir;
    std::vector<fs::path> files;
    for (const auto& c : skipped) files.push_back(fileWith(dir, c.name, c.bytes));
    const fs::path text = fileWith(dir, "good.txt", "old");
    // NUL bytes in UTF-16 are part of ordinary characters, so this file is treated as text and
    // replaced.
    const fs::path utf16 = fileWith(dir, "le.txt", kUtf16LeBom + le({'o', 'l', 'd'}));  // NUL bytes, but text
    files.push_back(text);
    files.push_back(utf16);
    FileBatchOptions options;
    options.find = "old";
    options.replacement = "new";
    const FileBatchOutcome outcome = FileBatchJob(options, files).run();
    EXPECT_EQ(contentOf(text), "new");
    EXPECT_EQ(contentOf(utf16), kUtf16LeBom + le({'n', 'e', 'w'}));
    EXPECT_EQ(outcome.notText, std::size(skipped));
    ASSERT_EQ(outcome.messages.size(), std::size(skipped));
    for (size_t i = 0; i < std::size(skipped); ++i) {
        EXPECT_EQ(contentOf(files[i]), skipped[i].bytes) << skipped[i].name;
        // rfind with position 0 is a starts-with test: the message must begin with the path and
        // the not-text notice.
        EXPECT_EQ(outcome.messages[i].text.rfind(files[i].string() + "\r\n不是文本文件", 0), 0u) << skipped[i].name;
    }
}

// ---------------------------------------------------------------- merge

TEST(FileBatchMerge, NamesAndTextsInTheFirstFilesEncoding) {
    // The merged file takes its encoding from the first source: a is UTF-16LE, so the output is
    // UTF-16LE with its mark, b's GBK is decoded and re-encoded, and c's UTF-8 mark is not carried
    // over.
    test::TempDir dir;
    const fs::path a = fileWith(dir, "a.txt", kUtf16LeBom + le({0x4E2D}));  // 中
    const fs::path b = fileWith(dir, "b.txt", kGbkZhongWen);                // 中文 in GBK
    const fs::path c = fileWith(dir, "c.txt", kUtf8Bom + "z");
    // The target folder is created before the run, since a missing folder makes the merge refused,
    // as a later test shows.
    const fs::path target = dir / "out" / "合并文件_.txt";
    fs::create_directory(dir / "out");
    FileBatchOptions options;
    options.merge = true;
    options.mergeTarget = target;
    options.mergeNames = true;
    const FileBatchOutcome outcome = FileBatchJob(options, {a, b, c}).run();
    EXPECT_TRUE(outcome.mergeWritten);
    // With names on, each part is the file name, CR LF and its text, and parts after the first
    // start with a blank line (CR LF twice).
    const std::string expected = kUtf16LeBom + le({'a', '.', 't', 'x', 't', '\r', '\n', 0x4E2D}) +
                                 le({'\r', '\n', '\r', '\n', 'b', '.', 't', 'x', 't', '\r', '\n', 0x4E2D, 0x6587}) +
                                 le({'\r', '\n', '\r', '\n', 'c', '.', 't', 'x', 't', '\r', '\n', 'z'});
    EXPECT_EQ(contentOf(target), expected);
    EXPECT_TRUE(fs::exists(a) && fs::exists(b) && fs::exists(c));
}

// Without names the texts are joined directly, the merge takes each text after its replacement,
// and the sources are deleted only once the merged file exists.
TEST(FileBatchMerge, WithoutNamesTheTextsFollowEachOtherAndSourcesGoOnlyAfterTheWrite) {
    test::TempDir dir;
    const fs::path a = fileWith(dir, "a.txt", "A" + kGbkJiu);
    const fs::path b = fileWith(dir, "b.txt", "B");
    const fs::path target = dir / "m.txt";
    FileBatchOptions options;
    options.find = "旧";
    options.replacement = "新";
    options.merge = true;
    options.mergeTarget = target;
    options.mergeDeleteSources = true;
    const FileBatchOutcome outcome = FileBatchJob(options, {a, b}).run();
    EXPECT_EQ(contentOf(target), "A" + kGbkXin + "B");  // the replaced text is merged
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(outcome.deleted, 2u);
}

// Each target is unusable in its own way; find and replace are both "o", so "old" stays the same
// either way and checking it only proves a was not deleted.
TEST(FileBatchMerge, AnUnusableTargetTurnsMergingOffAndDeletesNothing) {
    test::TempDir dir;
    const fs::path a = fileWith(dir, "a.txt", "old");
    const struct {
        const char* label;
        fs::path target;
    } cases[] = {
        {"missing folder", dir / "none" / "m.txt"},
        {"a folder", dir.path()},
        {"one of the sources", a},
    };
    for (const auto& c : cases) {
        FileBatchOptions options;
        options.find = "o";
        options.replacement = "o";
        options.merge = true;
        options.mergeTarget = c.target;
        options.mergeDeleteSources = true;
        const FileBatchOutcome outcome = FileBatchJob(options, {a}).run();
        EXPECT_TRUE(outcome.mergeRefused) << c.label;
        EXPECT_FALSE(outcome.mergeWritten) << c.label;
        EXPECT_EQ(contentOf(a), "old") << c.label;
        ASSERT_EQ(outcome.messages.size(), 1u) << c.label;
        // The message names the refused target and says merging is off for this run.
        EXPECT_EQ(outcome.messages[0].text, "检测到完成写出合并文件到：" + c.target.string() +
                                                "\r\n这次处理将不进行合并，请选择正确的保存路径。");
        EXPECT_EQ(outcome.messages[0].title, "批量文件处理-合并");
    }
}

// The first source makes the merge GBK and b holds a character GBK cannot encode; the merged file
// is still written, but neither source is deleted and one message reports it.
TEST(FileBatchMerge, ALossyMergeKeepsEverySource) {
    test::TempDir dir;
    const fs::path a = fileWith(dir, "a.txt", kGbkZhongWen);        // the merge is GBK
    const fs::path b = fileWith(dir, "b.txt", "\xF0\xA0\x80\x80");  // UTF-8 only
    FileBatchOptions options;
    options.merge = true;
    options.mergeTarget = dir / "m.txt";
    options.mergeDeleteSources = true;
    const FileBatchOutcome outcome = FileBatchJob(options, {a, b}).run();
    EXPECT_TRUE(outcome.mergeWritten);
    EXPECT_TRUE(fs::exists(a));
    EXPECT_EQ(contentOf(b), "\xF0\xA0\x80\x80");
    EXPECT_EQ(outcome.messages.size(), 1u);
}

// ---------------------------------------------------------------- split

std::string numberedLines(int from, int to, bool finalBreak) {
    // Builds numbered lines joined by CR LF with a break after the last only if finalBreak is set,
    // e.g. (1, 2, false) gives line1, CR LF, line2.
    std::string text;
    for (int i = from; i <= to; ++i) {
        text += "line" + std::to_string(i);
        if (i < to || finalBreak) text += "\r\n";
    }
    return text;
}

// Parts are named after the whole source name with a running index; a file that fits in one part
// is not split at all, and only the last part keeps or lacks a final break as the source did.
TEST(FileBatchSplit, ByLines) {
    const struct {
        int lines;
        std::uint64_t perPart;
        bool finalBreak;
        std::vector<std::pair<int, int>> parts;  // line ranges of the parts
    } cases[] = {
        {25, 10, false, {{1, 10}, {11, 20}, {21, 25}}},
        {25, 10, true, {{1, 10}, {11, 20}, {21, 25}}},
        {8, 10, false, {}},
        {10, 10, true, {}},  // a final line break starts no eleventh line
        {20, 10, true, {{1, 10}, {11, 20}}},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const fs::path file = fileWith(dir, "s.txt", numberedLines(1, c.lines, c.finalBreak));
        FileBatchOptions options;
        options.split = true;
        options.splitMode = SplitMode::Lines;
        options.splitValue = c.perPart;
        const FileBatchOutcome outcome = FileBatchJob(options, {file}).run();
        const std::string label = std::to_string(c.lines) + " by " + std::to_string(c.perPart);
        EXPECT_EQ(outcome.partsWritten, c.parts.size()) << label;
        for (size_t k = 0; k < c.parts.size(); ++k) {
            const bool last = k + 1 == c.parts.size();
            EXPECT_EQ(contentOf(dir / ("s.txt_[" + std::to_string(k + 1) + "]_.txt")),
                      numberedLines(c.parts[k].first, c.parts[k].second, !last || c.finalBreak))
                << label << " part " << k + 1;
        }
        // The part after the last expected one must not exist, so no empty extra part is written.
        EXPECT_FALSE(fs::exists(dir / ("s.txt_[" + std::to_string(c.parts.size() + 1) + "]_.txt"))) << label;
    }
}

// LF, a lone CR and a mix end lines as CR LF does, each part keeping the
// line breaks it had.
TEST(FileBatchSplit, LinesEndingInLfOrALoneCrAreLinesToo) {
    // splitMode is left at its default, and these cases show that default splitting by lines, two
    // per part.
    struct Case {
        std::string text;
        std::string first;
        std::string second;
    };
    const Case cases[] = {
        {"a\nb\nc\n", "a\nb\n", "c\n"},
        {"a\rb\rc\r", "a\rb\r", "c\r"},
        {"a\rb\r\nc", "a\rb\r\n", "c"},
        {"a\r\nb\nc\rd", "a\r\nb\n", "c\rd"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const fs::path file = fileWith(dir, "u.txt", c.text);
        FileBatchOptions options;
        options.split = true;
        options.splitValue = 2;
        FileBatchJob(options, {file}).run();
        EXPECT_EQ(contentOf(dir / "u.txt_[1]_.txt"), c.first) << testing::PrintToString(c.text);
        EXPECT_EQ(contentOf(dir / "u.txt_[2]_.txt"), c.second) << testing::PrintToString(c.text);
        EXPECT_FALSE(fs::exists(dir / "u.txt_[3]_.txt"));
    }
}

// Size and count are measured in UTF-16 units whatever the file's encoding; every part repeats the
// source's mark and the source itself is untouched.
TEST(FileBatchSplit, BySizeAndByCountInUtf16Units) {
    const std::string utf8Marked5000 = kUtf8Bom + std::string(5000, 'x');  // 10,000 bytes of UTF-16
    // 8,000 UTF-16 bytes split into exactly two parts, with no empty third part.
    const std::string utf8Marked4000 = kUtf8Bom + std::string(4000, 'x');  // 8,000 bytes
    std::string gbk1500;
    for (int i = 0; i < 1500; ++i) gbk1500 += kGbkJiu;  // Ansi: 1 KB means 2,000 bytes = 1,000 characters
    const struct {
        const char* label;
        std::string bytes;
        SplitMode mode;
        std::uint64_t value;
        std::string mark;
        std::vector<std::string> parts;  // without the mark
    } cases[] = {
        {"4 KB of 10,000",
         utf8Marked5000,
         SplitMode::Size,
         4,
         kUtf8Bom,
         {std::string(2000, 'x'), std::string(2000, 'x'), std::string(1000, 'x')}},
        {"4 KB of 8,000",
         utf8Marked4000,
         SplitMode::Size,
         4,
         kUtf8Bom,
         {std::string(2000, 'x'), std::string(2000, 'x')}},
        {"1 KB of Ansi", gbk1500, SplitMode::Size, 1, "", {gbk1500.substr(0, 2000), gbk1500.substr(2000)}},
        // 6 characters, 14 bytes with the mark: 14 / 4 = 3, made even 4: three parts of two.
        {"6 into 4",
         kUtf16LeBom + le({'a', 'b', 'c', 'd', 'e', 'f'}),
         SplitMode::Count,
         4,
         kUtf16LeBom,
         {le({'a', 'b'}), le({'c', 'd'}), le({'e', 'f'})}},
        {"more parts than characters", "ab", SplitMode::Count, 9, "", {"a", "b"}},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const fs::path file = fileWith(dir, "p.txt", c.bytes);
        FileBatchOptions options;
        options.split = true;
        options.splitMode = c.mode;
        options.splitValue = c.value;
        const FileBatchOutcome outcome = FileBatchJob(options, {file}).run();
        EXPECT_EQ(outcome.partsWritten, c.parts.size()) << c.label;
        for (size_t k = 0; k < c.parts.size(); ++k)
            EXPECT_EQ(contentOf(dir / ("p.txt_[" + std::to_string(k + 1) + "]_.txt")), c.mark + c.parts[k])
                << c.label << " part " << k + 1;
        EXPECT_FALSE(fs::exists(dir / ("p.txt_[" + std::to_string(c.parts.size() + 1) + "]_.txt"))) << c.label;
        EXPECT_EQ(contentOf(file), c.bytes) << c.label;
    }
}

// The character outside the BMP is two UTF-16 units; a split of one unit per piece would cut it,
// so it goes whole into part 2 and there are three parts, not four.
TEST(FileBatchSplit, ACharacterOutsideTheBmpIsNeverCut) {
    test::TempDir dir;
    const fs::path file = fileWith(dir, "p.txt",
                                   "a\xF0\xA0\x80\x80"
                                   "b");  // 4 units
    FileBatchOptions options;
    options.split = true;
    options.splitMode = SplitMode::Count;
    options.splitValue = 5;  // (8 + 2) / 5 = 2 bytes: one unit per piece
    FileBatchJob(options, {file}).run();
    EXPECT_EQ(contentOf(dir / "p.txt_[1]_.txt"), "a");
    EXPECT_EQ(contentOf(dir / "p.txt_[2]_.txt"), "\xF0\xA0\x80\x80");
    EXPECT_EQ(contentOf(dir / "p.txt_[3]_.txt"), "b");
}

// With splitDeleteSources on, a source is deleted only after its parts are written; b fits in one
// part, so it is neither split nor deleted.
TEST(FileBatchSplit, TheSourceGoesOnlyWhenItsPartsAreWritten) {
    test::TempDir dir;
    const fs::path split = fileWith(dir, "a.txt", "1\r\n2\r\n3");
    const fs::path whole = fileWith(dir, "b.txt", "1\r\n2");  // no more lines than a part: nothing written
    FileBatchOptions options;
    options.split = true;
    options.splitValue = 2;
    options.splitDeleteSources = true;
    const FileBatchOutcome outcome = FileBatchJob(options, {split, whole}).run();
    EXPECT_FALSE(fs::exists(split));
    // Joined back together, the parts give the source's exact bytes.
    EXPECT_EQ(contentOf(dir / "a.txt_[1]_.txt") + contentOf(dir / "a.txt_[2]_.txt"), "1\r\n2\r\n3");
    EXPECT_EQ(contentOf(whole), "1\r\n2");
    EXPECT_EQ(outcome.deleted, 1u);
}

// ---------------------------------------------------------------- faults

TEST(FileBatchFaults, AReadOnlyFileIsReportedAndTheOthersAreProcessed) {
    // A file with mode 0444 cannot be written, so only that file fails; the files before and after
    // it are still replaced.
    test::TempDir dir;
    const fs::path a = fileWith(dir, "a.txt", "old");
    const fs::path locked = fileWith(dir, "locked.txt", "old");
    const fs::path c = fileWith(dir, "c.txt", "old");
    ::chmod(locked.c_str(), 0444);
    FileBatchOptions options;
    options.find = "old";
    options.replacement = "new";
    const FileBatchOutcome outcome = FileBatchJob(options, {a, locked, c}).run();
    EXPECT_EQ(contentOf(a), "new");
    EXPECT_EQ(contentOf(locked), "old");
    EXPECT_EQ(contentOf(c), "new");
    EXPECT_EQ(outcome.failures, 1u);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0].text.rfind("写出文件出错：" + locked.string(), 0), 0u);
}

// The file vanishes after it was dropped: it is counted as unreadable and still counted in done,
// and the merge holds only the other two texts.
TEST(FileBatchFaults, AVanishedFileIsCountedAndTheOthersAreProcessed) {
    test::TempDir dir;
    const fs::path a = fileWith(dir, "a.txt", "old");
    const fs::path gone = fileWith(dir, "gone.txt", "old");
    const fs::path c = fileWith(dir, "c.txt", "old");
    FileBatchList list;
    list.drop({a, gone, c}, false);
    fs::remove(gone);
    FileBatchOptions options;
    options.find = "old";
    options.replacement = "new";
    options.merge = true;
    options.mergeTarget = dir / "m.txt";
    options.mergeDeleteSources = true;
    const FileBatchOutcome outcome = FileBatchJob(options, list.paths()).run();
    EXPECT_EQ(outcome.unreadable, 1u);
    EXPECT_EQ(outcome.done, 3u);
    EXPECT_EQ(contentOf(dir / "m.txt"), "newnew");
    EXPECT_FALSE(fs::exists(gone));
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0].text, "有 1 个文件无法读取，已跳过：\r\n" + gone.string());
    // Both readable sources were deleted after the merge, so refresh leaves the list empty.
    list.refresh();
    EXPECT_TRUE(list.rows().empty());  // both sources went into the merged file
}

// A 100-byte limit lets the small files through but not big.txt's 203 bytes, its part or the
// merged file.
TEST(FileBatchFaults, AFullDiskLosesNothing) {
    test::TempDir dir;
    const std::string small = "old";
    const std::string large = std::string(200, 'y') + "old";
    const fs::path a = fileWith(dir, "a.txt", small);
    const fs::path big = fileWith(dir, "big.txt", large);
    const fs::path c = fileWith(dir, "c.txt", small);
    FileBatchOptions options;
    options.find = "old";
    options.replacement = "new";
    options.merge = true;
    options.mergeTarget = dir / "m.txt";
    options.mergeDeleteSources = true;
    options.split = true;
    options.splitMode = SplitMode::Size;
    options.splitValue = 1;  // one part per file: the big file's part cannot be written
    options.splitDeleteSources = true;
    FileBatchOutcome outcome;
    {
        // The block ends the limit before the files are read back and the temporary folder is
        // removed.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.ok());
        outcome = FileBatchJob(options, {a, big, c}).run();
    }
    EXPECT_EQ(contentOf(big), large);         // neither replaced nor deleted
    EXPECT_FALSE(fs::exists(dir / "m.txt"));  // 209 bytes: over the limit
    // a.txt's part was written before any part failed, so a.txt went; c.txt
    // came after the failure and stays.
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(contentOf(dir / "a.txt_[1]_.txt"), "new");
    EXPECT_EQ(contentOf(c), "new");
    EXPECT_EQ(contentOf(dir / "c.txt_[1]_.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / "big.txt_[1]_.txt"));
    const std::vector<std::string> texts = messageTexts(outcome);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].rfind("写出文件出错：" + big.string(), 0), 0u);
    // The second message reports big.txt's part and skipping of the current split, under the
    // size-split title checked next.
    EXPECT_EQ(texts[1], "写出文件失败：" + (dir / "big.txt_[1]_.txt").string() + "\r\n将跳过当前分割操作。");
    EXPECT_EQ(outcome.messages[1].title, "批量文件操作-分割(按大小)");
    EXPECT_EQ(texts[2], "写出文件出错：" + (dir / "m.txt").string());
    // The three failures are big.txt's rewrite, its part and the merged file.
    EXPECT_EQ(outcome.failures, 3u);
}

// ---------------------------------------------------------------- progress, cancel

struct Recorder : FileBatchObserver {
    // When set, the flag is raised after the first finished file, so the job sees the cancel
    // request before starting the second.
    std::vector<std::string> events;
    std::atomic<bool>* cancelAfterFirst = nullptr;
    // Stage events are recorded as index/total plus the stage text, which carries its own leading
    // space.
    void stage(size_t index, size_t total, FileBatchStage stage) override {
        events.push_back(std::to_string(index) + "/" + std::to_string(total) + std::string(stageText(stage)));
    }
    void fileDone(size_t done, size_t total) override {
        events.push_back("done " + std::to_string(done) + "/" + std::to_string(total));
        if (cancelAfterFirst) cancelAfterFirst->store(true);
    }
};

// The mode of backups, parts and the merged file must be no wider than their most private source:
// diary is 0600, open.txt 0644.
TEST(FileBatchPrivacy, BackupsPartsAndMergedFilesAreNeverReadableByMoreThanTheirSources) {
    // Gives the permission bits, or 07777 when stat fails, so a missing file cannot match any
    // expected mode.
    const auto modeOf = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 07777u;
    };
    test::TempDir dir;
    const std::string before = "1\r\n2\r\n3\r\n" + kGbkJiu;
    const fs::path diary = fileWith(dir, "diary.txt", before);
    const fs::path open = fileWith(dir, "open.txt", "shared");
    ::chmod(diary.c_str(), 0600);
    ::chmod(open.c_str(), 0644);
    // A merge target left readable by all from before is narrowed as well.
    const fs::path merged = fileWith(dir, "merged.txt", "old merge");
    ::chmod(merged.c_str(), 0644);
    FileBatchOptions options;
    options.find = "旧";
    options.replacement = "新";
    options.backup = true;
    options.merge = true;
    options.mergeTarget = merged;
    options.split = true;
    options.splitMode = SplitMode::Lines;
    options.splitValue = 2;
    // diary has four lines and splits into two parts; open.txt has one line and is not split, so
    // partsWritten is 2.
    const FileBatchOutcome outcome = FileBatchJob(options, {diary, open}).run();
    ASSERT_TRUE(outcome.mergeWritten);
    ASSERT_EQ(outcome.partsWritten, 2u);
    EXPECT_EQ(contentOf(dir / "diary.txt_备份_.txt"), before);
    EXPECT_EQ(modeOf(dir / "diary.txt_备份_.txt"), 0600u);
    EXPECT_EQ(modeOf(dir / "diary.txt_[1]_.txt"), 0600u);
    EXPECT_EQ(modeOf(dir / "diary.txt_[2]_.txt"), 0600u);
    EXPECT_EQ(modeOf(merged), 0600u) << "as private as its most private source";
    EXPECT_EQ(modeOf(diary), 0600u) << "the replaced file keeps its own";
}

// The first file runs through replace, save and merge, then fileDone raises the cancel flag; the
// job stops before b, writes no merged file and deletes nothing.
TEST(FileBatchJob, ReportsEachStepAndStopsBetweenFilesWhenCancelled) {
    test::TempDir dir;
    const fs::path a = fileWith(dir, "a.txt", "old"), b = fileWith(dir, "b.txt", "old");
    FileBatchOptions options;
    options.find = "old";
    options.replacement = "new";
    options.merge = true;
    options.mergeTarget = dir / "m.txt";
    options.mergeDeleteSources = true;
    std::atomic<bool> cancel = false;
    Recorder recorder;
    recorder.cancelAfterFirst = &cancel;
    const FileBatchOutcome outcome = FileBatchJob(options, {a, b}).run(&recorder, &cancel);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"0/2 替换......", "0/2 保存......", "0/2 合并......", "done 1/2"}));
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(contentOf(a), "new");
    EXPECT_EQ(contentOf(b), "old");
    EXPECT_FALSE(fs::exists(dir / "m.txt"));  // a cancelled run writes no merged file and deletes no source
    EXPECT_EQ(outcome.deleted, 0u);
}

// ---------------------------------------------------------------- the window's model

TEST(FileBatchWindowModel, DropsAppendOnlyWithTheBoxChecked) {
    // append starts out off, so the second drop replaces the list; the proposed merge target lies
    // in the listed files' folder.
    test::TempDir dir;
    const fs::path a = fileWith(dir, "a.txt", "1"), b = fileWith(dir, "b.txt", "2");
    FileBatchWindowModel model;
    model.drop({a});
    model.drop({b});
    EXPECT_EQ(model.list.paths(), (std::vector<fs::path>{b}));
    model.append = true;
    model.drop({a});
    EXPECT_EQ(model.list.paths(), (std::vector<fs::path>{b, a}));
    EXPECT_EQ(model.proposedMergeTarget(), dir / "合并文件_.txt");
}

TEST(FileBatchWindowModel, CounterSwapAndARefusedMergeTarget) {
    // The counter is done/total, and a stage adds its text with the exact spacing these strings
    // fix.
    EXPECT_EQ(FileBatchWindowModel::counterText(3, 10), "3/10");
    EXPECT_EQ(FileBatchWindowModel::counterText(3, 10, FileBatchStage::Split), "3/10  分割......");
    EXPECT_EQ(FileBatchWindowModel::counterText(0, 2, FileBatchStage::Replace), "0/2 替换......");

    test::TempDir dir;
    const fs::path a = fileWith(dir, "a.txt", "old");
    FileBatchWindowModel model;
    model.drop({a});
    model.options.find = "old";
    model.options.replacement = "new";
    // swapBoxes exchanges the find and replacement texts; the second call puts them back.
    model.swapBoxes();
    EXPECT_EQ(model.options.find, "new");
    model.swapBoxes();
    model.options.merge = true;
    model.options.mergeTarget = dir / "none" / "m.txt";
    EXPECT_TRUE(model.mergeTargetEnabled());
    // The model builds the job from its own list and options; finished reads the outcome and,
    // after the refused target, turns merging off and disables the target box.
    const FileBatchOutcome outcome = model.job().run();
    model.finished(outcome);
    EXPECT_FALSE(model.options.merge);
    EXPECT_FALSE(model.mergeTargetEnabled());
    ASSERT_EQ(model.list.rows().size(), 1u);
    EXPECT_EQ(model.list.rows()[0].size, "3 字节");
    EXPECT_EQ(contentOf(a), "new");
}

// setTables points the model at a folder of tables and gives it a prompt; the boxes are only used
// in list mode, and this run never asks the prompt anything.
TEST(FileBatchWindowModel, CommonTablesFillTheTwoBoxes) {
    test::TempDir dir;
    ScriptedPrompt prompt;
    FileBatchWindowModel model;
    EXPECT_TRUE(model.tableEntries().empty());
    model.setTables(dir / "常用替换表", prompt);
    model.options.list = true;
    EXPECT_TRUE(model.tablesEnabled());
    model.options.find = "甲\r\n乙";
    model.options.replacement = "1\r\n2";
    model.tableName = "表一";
    model.chooseTable("[保存当前]");
    // The table is saved in Ansi as the find lines, a separator line and then the replacement
    // lines.
    EXPECT_EQ(contentOf(dir / "常用替换表" / "表一.txt"),
              "\xBC\xD7\r\n\xD2\xD2\r\n" + std::string(6, '\\') + "1-2/////\r\n1\r\n2");  // Ansi
    model.chooseTable("[新建......]");
    EXPECT_TRUE(model.options.find.empty());
    // The entries are the three command items followed by the names of the saved tables.
    EXPECT_EQ(model.tableEntries(), (std::vector<std::string>{"[新建......]", "[保存当前]", "[删除当前]", "表一"}));
    // Choosing a table by name loads both boxes from its file.
    model.chooseTable("表一");
    EXPECT_EQ(model.options.find, "甲\r\n乙");
    EXPECT_EQ(model.options.replacement, "1\r\n2");
    EXPECT_TRUE(prompt.asked().empty());
}

}  // namespace
}  // namespace qm
