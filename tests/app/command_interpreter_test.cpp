// The command interpreter on real files in the four encodings, with an
// in-memory clipboard and a host that records the window requests.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "CommandFiles.h"
#include "RecordingCommandHost.h"
#include "app/CommandInterpreter.h"
#include "app/CommandText.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kText = "简体中文\r\n第二行：Hello\r\n";
constexpr std::string_view kTraditional = "簡體中文\r\n第二行：Hello\r\n";
// Base64 of kText's GBK bytes (an ANSI file) and of its UTF-8 bytes (a
// Unicode file: its text never goes through GBK).
constexpr std::string_view kBase64 = "vPLM5dbQzsQNCrXatv7Q0KO6SGVsbG8NCg==";
constexpr std::string_view kBase64Utf8 = "566A5L2T5Lit5paHDQrnrKzkuozooYzvvJpIZWxsbw0K";

using test::contentOf;
using test::encoded;
using test::entriesIn;
constexpr auto& kEncodings = test::kAllEncodings;

const char* fixtureName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Ansi:
            return "gbk.txt";
        case TextEncoding::Utf8:
            return "utf8.txt";
        case TextEncoding::Utf16Le:
            return "utf16le.txt";
        case TextEncoding::Utf16Be:
            return "utf16be.txt";
    }
    return "";
}

std::string withPath(std::string_view command, const fs::path& file) {
    std::string text(command);
    size_t at = text.find("{}");
    if (at != std::string::npos) text.replace(at, 2, file.string());
    return text;
}

class CommandInterpreterTest : public ::testing::Test {
protected:
    fs::path fixture(TextEncoding encoding, const std::string& name = "doc.txt") {
        fs::path target = dir / name;
        fs::copy_file(fs::path(QM_TEST_DATA_DIR) / "commands" / fixtureName(encoding), target,
                      fs::copy_options::overwrite_existing);
        return target;
    }
    fs::path fileWith(std::string_view bytes, const std::string& name = "doc.txt") {
        fs::path target = dir / name;
        EXPECT_TRUE(writeFileAtomic(target, bytes).ok);
        return target;
    }
    int run(std::string_view command, const fs::path& file) { return interpreter.executeUtf8(withPath(command, file)); }

    test::TempDir dir;
    SettingsStore settings = SettingsStore::withDefaults();
    test::RecordingCommandHost host;
    HabitStore habits{dir / "Habit.ini"};
    CommandInterpreter interpreter{settings, host, &habits};
};

// ---- every verb on every encoding ---------------------------------------

struct EncodingCase {
    const char* label;
    const char* command;  // "{}" stands for the file's path
    const char* clipboardBefore;
    // The file's bytes afterwards, from its encoding and its bytes before.
    std::function<std::string(TextEncoding, const std::string&)> file;
    const char* clipboardAfter;  // nullptr: unchanged
};

std::string unchanged(TextEncoding, const std::string& before) {
    return before;
}

const EncodingCase kEncodingCases[] = {
    {"code to UTF-8", "code:1.{}", "", [](TextEncoding, auto&) { return encoded(kText, TextEncoding::Utf8); }},
    {"code to ANSI", "code:0.{}", "", [](TextEncoding, auto&) { return encoded(kText, TextEncoding::Ansi); }},
    {"code to Unicode", "code:2.{}", "", [](TextEncoding, auto&) { return encoded(kText, TextEncoding::Utf16Le); }},
    {"upper-case verb", "CODE:3.{}", "", [](TextEncoding, auto&) { return encoded(kText, TextEncoding::Utf16Be); }},
    {"quotes removed", "code:1.\"{}\"", "", [](TextEncoding, auto&) { return encoded(kText, TextEncoding::Utf8); }},
    {"empt keeps the mark", "empt:{}", "", [](TextEncoding e, auto&) { return std::string(byteOrderMark(e)); }},
    {"dbom", "dbom:{}", "", [](TextEncoding e, auto&) { return encoded(kText, e, false); }},
    {"bmu8 prepends", "bmu8:{}", "", [](TextEncoding, auto& before) { return "\xEF\xBB\xBF" + before; }},
    {"bmun prepends", "bmun:{}", "", [](TextEncoding, auto& before) { return "\xFF\xFE" + before; }},
    {"bmub prepends", "Bmub:{}", "", [](TextEncoding, auto& before) { return "\xFE\xFF" + before; }},
    {"totw", "totw:{}", "", [](TextEncoding e, auto&) { return encoded(kTraditional, e); }},
    {"ba64", "ba64:{}", "",
     [](TextEncoding e, auto&) { return encoded(e == TextEncoding::Ansi ? kBase64 : kBase64Utf8, e); }},
    {"copy", "copy:{}", "旧内容", unchanged, "简体中文\r\n第二行：Hello\r\n"},
    {"copp", "copp:{}", "前文：", unchanged, "前文：简体中文\r\n第二行：Hello\r\n"},
    {"past", "past:{}", "剪贴板", [](TextEncoding e, auto&) { return encoded("剪贴板", e); }},
    {"paed", "paed:{}", "剪贴板", [](TextEncoding e, auto& before) { return before + encoded("剪贴板", e, false); }},
    {"parw", "parw:{}", "甲\r\n乙", [](TextEncoding e, auto&) { return encoded("简体中文甲\r\n第二行：Hello乙", e); }},
};

TEST_F(CommandInterpreterTest, EveryVerbOnEveryEncoding) {
    for (const EncodingCase& c : kEncodingCases) {
        for (TextEncoding encoding : kEncodings) {
            SCOPED_TRACE(std::string(c.label) + " on " + fixtureName(encoding));
            const fs::path file = fixture(encoding);
            const std::string before = contentOf(file);
            host.clipboard = c.clipboardBefore;
            EXPECT_EQ(run(c.command, file), 1);
            EXPECT_EQ(contentOf(file), c.file(encoding, before));
            EXPECT_EQ(host.clipboard, c.clipboardAfter ? c.clipboardAfter : c.clipboardBefore);
            EXPECT_FALSE(interpreter.endRequested());
        }
    }
}

TEST_F(CommandInterpreterTest, RoundTripsGiveTheFileBack) {
    for (TextEncoding encoding : kEncodings) {
        SCOPED_TRACE(fixtureName(encoding));
        const fs::path file = fixture(encoding);
        const std::string original = contentOf(file);
        EXPECT_EQ(run("ba64:{}", file), 1);
        EXPECT_EQ(run("ex64:{}", file), 1);
        EXPECT_EQ(contentOf(file), original);
        EXPECT_EQ(run("totw:{}", file), 1);
        EXPECT_EQ(contentOf(file), encoded(kTraditional, encoding));
        EXPECT_EQ(run("tosi:{}", file), 1);
        EXPECT_EQ(contentOf(file), original);
    }
}

// ---- single verbs and edge cases -----------------------------------------

TEST_F(CommandInterpreterTest, CodeIsConvertsWithoutDetecting) {
    // A GBK file read as UTF-8 ("codeis:12") is not valid UTF-8: refused, left alone.
    const fs::path gbk = fileWith(encoded(kText, TextEncoding::Ansi));
    EXPECT_EQ(run("codeis:12.{}", gbk), 404);
    EXPECT_EQ(contentOf(gbk), encoded(kText, TextEncoding::Ansi));
    EXPECT_NE(interpreter.lastProblem().find("UTF-8"), std::string::npos);
    // Read as what it is, it converts.
    EXPECT_EQ(run("codeis:02.{}", gbk), 1);
    EXPECT_EQ(contentOf(gbk), encoded(kText, TextEncoding::Utf16Le));
}

TEST_F(CommandInterpreterTest, UnmarkedUtf8IsToldByItsContentUnlessTurnedOff) {
    // The everyday Linux file: UTF-8 without a mark.
    const std::string linux = encoded("这是一个普通的UTF-8文件，没有BOM。\n第二行\n", TextEncoding::Utf8, false);
    const std::string simplified = "这是一个普通的UTF-8文件，没有BOM。\n第二行\n";
    const std::string traditional = "這是一個普通的UTF-8文件，沒有BOM。\n第二行\n";
    // tosi/totw keep the file's encoding, UTF-8, and its lack of a mark (a
    // "#!" script stays one); "code" writes the mark of the encoding it names.
    const struct {
        const char* command;
        std::string after;
    } cases[] = {
        {"code:1.{}", encoded(simplified, TextEncoding::Utf8)},
        {"code:2.{}", encoded(simplified, TextEncoding::Utf16Le)},
        {"code:0.{}", encoded(simplified, TextEncoding::Ansi)},
        {"totw:{}", encoded(traditional, TextEncoding::Utf8, false)},
        {"tosi:{}", linux},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const fs::path file = fileWith(linux);
        EXPECT_EQ(run(c.command, file), 1);
        EXPECT_EQ(contentOf(file), c.after);
    }
    host.clipboard.clear();
    EXPECT_EQ(run("copy:{}", fileWith(linux)), 1);
    EXPECT_EQ(host.clipboard, "这是一个普通的UTF-8文件，没有BOM。\n第二行\n");

    // Mark only: the same bytes are Ansi, and not valid GBK, so nothing is
    // converted; plain ASCII is Ansi either way.
    ASSERT_TRUE(setContentDetection(habits, false));
    const fs::path other = fileWith(encoded("中文", TextEncoding::Utf8, false), "other.txt");
    EXPECT_EQ(run("code:2.{}", other), 404);
    EXPECT_EQ(contentOf(other), encoded("中文", TextEncoding::Utf8, false));
    ASSERT_TRUE(setContentDetection(habits, true));
    EXPECT_EQ(run("code:2.{}", other), 1);
    EXPECT_EQ(contentOf(other), encoded("中文", TextEncoding::Utf16Le));
    const fs::path ascii = fileWith("plain", "ascii.txt");
    EXPECT_EQ(run("code:1.{}", ascii), 1);
    EXPECT_EQ(contentOf(ascii), "\xEF\xBB\xBFplain");
}

TEST_F(CommandInterpreterTest, ByteOrderMarkTwiceGivesTwoMarks) {
    const fs::path file = fixture(TextEncoding::Ansi);
    const std::string before = contentOf(file);
    EXPECT_EQ(run("bmu8:{}", file), 1);
    EXPECT_EQ(run("bmu8:{}", file), 1);
    EXPECT_EQ(contentOf(file), "\xEF\xBB\xBF\xEF\xBB\xBF" + before);
    // dbom takes off one of them.
    EXPECT_EQ(run("dbom:{}", file), 1);
    EXPECT_EQ(contentOf(file), "\xEF\xBB\xBF" + before);
}

TEST_F(CommandInterpreterTest, LineMergeKeepsTheLongerListsLines) {
    struct Case {
        const char* file;
        const char* clipboard;
        const char* merged;
    };
    const Case cases[] = {
        {"a\r\nb\r\nc", "X", "aX\r\nb\r\nc"},            // more file lines
        {"a", "1\r\n2\r\n3", "a1\r\n2\r\n3"},            // more clipboard lines
        {"a\r\nb\r\n", "1\r\n", "a1\r\nb"},              // trailing breaks are not lines
        {"", "1\r\n2", "1\r\n2"},                        // empty file
        {"a\r\n\r\nc", "1\r\n2\r\n3", "a1\r\n2\r\nc3"},  // an empty line is a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = fileWith(c.file);
        host.clipboard = c.clipboard;
        EXPECT_EQ(run("parw:{}", file), 1);
        EXPECT_EQ(contentOf(file), c.merged);
    }
}

TEST_F(CommandInterpreterTest, OnlyPasteVerbsCreateMissingFiles) {
    struct Case {
        const char* command;
        const char* clipboard;
        std::string created;
    };
    const Case pasting[] = {
        {"past:{}", "中文", "\xD6\xD0\xCE\xC4"},
        {"paed:{}", "abc", "abc"},
        {"parw:{}", "x\r\ny", "x\r\ny"},
    };
    for (const Case& c : pasting) {
        SCOPED_TRACE(c.command);
        const fs::path file = dir / "new.txt";
        fs::remove(file);
        host.clipboard = c.clipboard;
        EXPECT_EQ(run(c.command, file), 1);
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(contentOf(file), c.created);
    }
    for (const char* command :
         {"code:1.{}", "codeis:01.{}", "bmun:{}", "empt:{}", "dbom:{}", "tosi:{}", "ba64:{}", "ex64:{}", "gtob:{}"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(run(command, dir / "missing.txt"), 404);
        EXPECT_FALSE(fs::exists(dir / "missing.txt"));
        EXPECT_NE(interpreter.lastProblem().find("missing.txt"), std::string::npos);
    }
    // "copy" of a missing file puts empty text on the clipboard and creates nothing.
    host.clipboard = "old";
    EXPECT_EQ(run("copy:{}", dir / "none.txt"), 1);
    EXPECT_EQ(host.clipboard, "");
    EXPECT_FALSE(fs::exists(dir / "none.txt"));
}

TEST_F(CommandInterpreterTest, ChineseCharsetsReencodeTheText) {
    struct Case {
        const char* command;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"gtob:{}", "\xD6\xD0\xCE\xC4", "\xA4\xA4\xA4\xE5"},                      // 中文 GBK -> Big5
        {"btog:{}", "\xA4\xA4\xA4\xE5", "\xD6\xD0\xCE\xC4"},                      // and back
        {"gtos:{}", "\xD6\xD0\xCE\xC4", "\x92\x86\x95\xB6"},                      // GBK -> Shift-JIS
        {"stog:{}", "\x92\x86\x95\xB6", "\xD6\xD0\xCE\xC4"},                      // and back
        {"gtos:{}", "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87", "\x92\x86\x95\xB6"},  // a UTF-8 file's text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + (" " + c.after));
        const fs::path file = fileWith(c.before);
        EXPECT_EQ(run(c.command, file), 1);
        EXPECT_EQ(contentOf(file), c.after);
    }
}

// The window-less verbs on a Unicode file keep every character and the
// file's own mark state; gtob refuses what Big5 cannot hold and names it.
TEST_F(CommandInterpreterTest, VerbsOnUnicodeFilesKeepCharactersAndMarks) {
    const std::string simplified = "这😀x한\r\n";
    const std::string traditional = "這😀x한\r\n";
    struct Case {
        TextEncoding encoding;
        bool mark;
    };
    const Case files[] = {{TextEncoding::Utf8, false},
                          {TextEncoding::Utf8, true},
                          {TextEncoding::Utf16Le, true},
                          {TextEncoding::Utf16Be, true}};
    for (const Case& c : files) {
        SCOPED_TRACE(std::string(encodingLabel(c.encoding)) + (c.mark ? " with mark" : " without mark"));
        for (int strategy : {0, 1, 2}) {
            settings.setInteger(SettingKey::EncodingStrategy, strategy);
            const fs::path file = fileWith(encoded(simplified, c.encoding, c.mark));
            EXPECT_EQ(run("totw:{}", file), 1);
            EXPECT_EQ(contentOf(file), encoded(traditional, c.encoding, c.mark));
            EXPECT_EQ(run("ba64:{}", file), 1);
            EXPECT_EQ(run("ex64:{}", file), 1);
            EXPECT_EQ(contentOf(file), encoded(traditional, c.encoding, c.mark));
            EXPECT_EQ(run("tosi:{}", file), 1);
            EXPECT_EQ(contentOf(file), encoded(simplified, c.encoding, c.mark));

            EXPECT_EQ(run("gtob:{}", file), 404);
            EXPECT_EQ(contentOf(file), encoded(simplified, c.encoding, c.mark));
            EXPECT_NE(interpreter.lastProblem().find("😀"), std::string::npos) << interpreter.lastProblem();
            EXPECT_NE(interpreter.lastProblem().find("한"), std::string::npos);
        }
    }
    // An ANSI file with a character Big5 lacks is refused too, not written with "?".
    const fs::path gbkFile = fileWith("\xD6\xD0\xC3\xC7");  // 中们: 们 is not in Big5
    EXPECT_EQ(run("gtob:{}", gbkFile), 404);
    EXPECT_EQ(contentOf(gbkFile), "\xD6\xD0\xC3\xC7");
    EXPECT_NE(interpreter.lastProblem().find("们"), std::string::npos);
}

TEST_F(CommandInterpreterTest, EndSuffixIsLowerCaseOnly) {
    const fs::path file = fixture(TextEncoding::Ansi);
    const std::string before = contentOf(file);

    // "/END" stays part of the path: doc.txt/END cannot be written.
    EXPECT_EQ(run("code:1.{}/END", file), 404);
    EXPECT_FALSE(interpreter.endRequested());
    EXPECT_EQ(contentOf(file), before);

    EXPECT_EQ(run("code:1.{}/end", file), 1);
    EXPECT_TRUE(interpreter.endRequested());
    EXPECT_EQ(contentOf(file), encoded(kText, TextEncoding::Utf8));
}

TEST_F(CommandInterpreterTest, QuietPrefixAndEndSuffixTogether) {
    const fs::path file = fixture(TextEncoding::Utf16Be);
    EXPECT_EQ(run("NEcode:0.{}/end", file), 1);
    EXPECT_TRUE(interpreter.quiet());
    EXPECT_TRUE(interpreter.endRequested());
    EXPECT_EQ(contentOf(file), encoded(kText, TextEncoding::Ansi));
}

TEST_F(CommandInterpreterTest, QuietWordsToggleAndExitWordsEnd) {
    EXPECT_EQ(interpreter.executeUtf8("NE"), 1);
    EXPECT_TRUE(interpreter.quiet());
    EXPECT_EQ(interpreter.executeUtf8("LookSky"), 1);
    EXPECT_FALSE(interpreter.quiet());
    EXPECT_EQ(interpreter.executeUtf8("ne:"), 0);  // the prefix alone toggles too
    EXPECT_TRUE(interpreter.quiet());
    EXPECT_FALSE(interpreter.endRequested());

    for (const char* word : {"Exit", "game over", "OI", "end"}) {
        SCOPED_TRACE(word);
        CommandInterpreter fresh(settings, host);
        fresh.executeUtf8(word);
        EXPECT_TRUE(fresh.endRequested());
    }
    for (const char* other : {"exit:", "gameover", "ends", "quit"}) {
        SCOPED_TRACE(other);
        CommandInterpreter fresh(settings, host);
        EXPECT_EQ(fresh.executeUtf8(other), 0);
        EXPECT_FALSE(fresh.endRequested());
    }
}

TEST_F(CommandInterpreterTest, NonCommandsAndUnknownVerbs) {
    EXPECT_EQ(interpreter.executeUtf8("/home/user/a.txt"), 0);
    EXPECT_EQ(interpreter.executeUtf8("/tmp/a:b.txt"), 0);  // a path with a colon is no verb
    EXPECT_EQ(interpreter.executeUtf8("frob:x"), 0);
    EXPECT_FALSE(interpreter.endRequested());
    EXPECT_EQ(interpreter.executeUtf8("frob:x/end"), 0);
    EXPECT_TRUE(interpreter.endRequested());
    EXPECT_EQ(host.clipboardWrites, 0);
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(CommandInterpreterTest, WriteFailuresGive404AndLeaveTheFileWhole) {
    // The target's folder is missing.
    EXPECT_EQ(run("bmu8:{}", dir / "missing" / "a.txt"), 404);
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A folder stands where the file should be.
    fs::create_directory(dir / "folder.txt");
    EXPECT_EQ(run("code:1.{}", dir / "folder.txt"), 404);
    EXPECT_TRUE(fs::is_directory(dir / "folder.txt"));

    // A bad encoding digit writes nothing.
    const fs::path file = fixture(TextEncoding::Utf8);
    const std::string before = contentOf(file);
    EXPECT_EQ(run("code:7.{}", file), 404);
    EXPECT_EQ(run("codeis:1x.{}", file), 404);
    EXPECT_EQ(contentOf(file), before);

    // A strict conversion that cannot hold a character writes nothing.
    settings.setInteger(SettingKey::EncodingStrategy, 2);
    settings.setFlag(SettingKey::ConservativeCodec, true);
    const fs::path emoji = fileWith(encoded("😀", TextEncoding::Utf8), "emoji.txt");
    EXPECT_EQ(run("code:0.{}", emoji), 404);
    EXPECT_EQ(run("gtob:{}", emoji), 404);
    EXPECT_EQ(contentOf(emoji), encoded("😀", TextEncoding::Utf8));

    // "/end" ends the program whatever the outcome.
    EXPECT_EQ(run("bmu8:{}/end", dir / "missing" / "a.txt"), 404);
    EXPECT_TRUE(interpreter.endRequested());
}

TEST_F(CommandInterpreterTest, WriteFailingHalfwayLeavesNoPartialFile) {
    // The file-size limit makes the write fail after some bytes are out.
    const fs::path file = fileWith(std::string(3000, 'a'));
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = run("code:2.{}", file);  // 6002 bytes of UTF-16
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(result, 404);
    EXPECT_EQ(contentOf(file), std::string(3000, 'a'));
    EXPECT_EQ(entriesIn(dir.path()), 1u);  // no temporary file left behind
}

TEST_F(CommandInterpreterTest, RelativePathsAreTheCallersWorkingDirectory) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    fixture(TextEncoding::Ansi, "rel.txt");
    fixture(TextEncoding::Ansi, "rel2.txt");
    const int converted = interpreter.executeUtf8("code:1.rel.txt");
    // Positions count characters: "1中" are the two dropped before the path.
    const int counted = interpreter.executeUtf8("code:1中rel2.txt");
    const int opened = interpreter.executeUtf8("open:rel.txt");
    fs::current_path(previous);

    EXPECT_EQ(converted, 1);
    EXPECT_EQ(contentOf(dir / "rel.txt"), encoded(kText, TextEncoding::Utf8));
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(contentOf(dir / "rel2.txt"), encoded(kText, TextEncoding::Utf8));
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0].file, dir / "rel.txt");
}

TEST_F(CommandInterpreterTest, AnsiCommandsNameFilesInChinese) {
    const fs::path file = fixture(TextEncoding::Ansi, "中文.txt");
    // A line of start.txt: program text (GBK).
    std::string command = "code:1." + (dir.path() / "").string();
    command = utf8ToAnsi(command) + "\xD6\xD0\xCE\xC4.txt";
    EXPECT_EQ(interpreter.execute(command), 1);
    EXPECT_EQ(contentOf(file), encoded(kText, TextEncoding::Utf8));
}

TEST_F(CommandInterpreterTest, OpenWhatStartAndId) {
    const fs::path file = fixture(TextEncoding::Utf16Le, "报告.txt");

    EXPECT_EQ(run("Open:{}", file), 1);
    host.openSucceeds = false;
    interpreter.executeUtf8("ne");
    EXPECT_EQ(run("open:{}", dir / "gone.txt"), 101);
    ASSERT_EQ(host.opened.size(), 2u);
    EXPECT_EQ(host.opened[0].file, file);
    EXPECT_TRUE(host.opened[0].reportErrors);
    EXPECT_FALSE(host.opened[1].reportErrors);  // quiet: the loader does not complain
    interpreter.executeUtf8("ne");

    for (TextEncoding encoding : kEncodings) {
        const fs::path named = fixture(encoding, "报告.txt");
        EXPECT_EQ(run("what:{}", named), 0);
        ASSERT_FALSE(host.reports.empty());
        EXPECT_EQ(host.reports.back().first, utf8ToAnsi("报告.txt"));
        EXPECT_EQ(host.reports.back().second, encoding);
    }

    EXPECT_EQ(interpreter.executeUtf8("start:SET"), 1);
    EXPECT_EQ(interpreter.executeUtf8("start:setting"), 1);
    EXPECT_EQ(interpreter.executeUtf8("START:Apps"), 1);
    EXPECT_EQ(interpreter.executeUtf8("start:quik"), 1);
    EXPECT_EQ(interpreter.executeUtf8("start:ts"), 1);
    EXPECT_EQ(interpreter.executeUtf8("start:Wiki"), 1);
    EXPECT_EQ(interpreter.executeUtf8("start:help"), 1);
    EXPECT_EQ(interpreter.executeUtf8("start:zerva"), 1);
    EXPECT_EQ(interpreter.executeUtf8("start:nothing"), 0);
    ASSERT_EQ(host.starts.size(), 8u);
    const StartTarget expected[] = {StartTarget::Settings,   StartTarget::Settings, StartTarget::Extensions,
                                    StartTarget::Extensions, StartTarget::Toolbar,  StartTarget::Knowledge,
                                    StartTarget::Knowledge,  StartTarget::Archive};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(host.starts[i].target, expected[i]) << i;
    host.targetAvailable = false;  // a target this program has no window for yet
    EXPECT_EQ(interpreter.executeUtf8("start:zerva"), 0);

    EXPECT_EQ(interpreter.executeUtf8("id:1005/end"), 1);
    EXPECT_EQ(interpreter.executeUtf8("id:7002"), 1);
    EXPECT_EQ(host.extensions, (std::vector<int>{1005, 7002}));
    EXPECT_FALSE(interpreter.endRequested());  // "id" does not honour "/end"

    EXPECT_EQ(interpreter.executeUtf8("start:set/end"), 0);
    EXPECT_TRUE(host.starts.back().waitUntilClosed);
    EXPECT_TRUE(interpreter.endRequested());
}

TEST_F(CommandInterpreterTest, WhatAndOpenWithEndFinishTheProgram) {
    const fs::path file = fixture(TextEncoding::Utf8);
    EXPECT_EQ(run("what:{}/end", file), 0);
    EXPECT_EQ(host.reports.size(), 1u);
    EXPECT_TRUE(interpreter.endRequested());

    CommandInterpreter second(settings, host);
    EXPECT_EQ(second.executeUtf8(withPath("open:{}/end", file)), 1);
    EXPECT_EQ(host.opened.back().file, file);
    EXPECT_TRUE(second.endRequested());
}

// ---- parsing -------------------------------------------------------------

// ---- nothing lost: every verb on odd files, under every strategy ----------

// The oracle, built on iconv directly: the encoding a file is (mark, else
// valid UTF-8 with a byte >= 0x80, else GBK) and its text, strictly decoded.
const char* const kCharsets[] = {"GBK", "UTF-8", "UTF-16LE", "UTF-16BE"};

TextEncoding oracleEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return TextEncoding::Utf8;
    if (bytes.starts_with("\xFF\xFE")) return TextEncoding::Utf16Le;
    if (bytes.starts_with("\xFE\xFF")) return TextEncoding::Utf16Be;
    std::string ignored;
    const bool high = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    return high && codec::iconvConvert("UTF-8", "UTF-8", bytes, ignored) ? TextEncoding::Utf8 : TextEncoding::Ansi;
}

// Any one leading mark goes, as conversions drop it whatever the source encoding.
std::optional<std::string> strictText(std::string_view bytes, TextEncoding encoding) {
    std::string_view body = bytes;
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf16Be, TextEncoding::Utf16Le})
        if (body.starts_with(byteOrderMark(e))) {
            body.remove_prefix(byteOrderMark(e).size());
            break;
        }
    std::string out;
    if (!codec::iconvConvert(kCharsets[int(encoding)], "UTF-8", body, out)) return std::nullopt;
    return out;
}

bool gbkHolds(std::string_view utf8) {
    std::string ignored;
    return codec::iconvConvert("UTF-8", "GBK", utf8, ignored);
}

TEST_F(CommandInterpreterTest, EveryVerbSucceedsLosslesslyOrLeavesTheFile) {
    struct VerbCase {
        const char* command;
        std::optional<TextEncoding> source;  // none: detected
        std::optional<TextEncoding> target;  // none: the file's own (transforms)
        bool throughAnsi;                    // the text passes through the Ansi code page
    };
    using E = TextEncoding;
    const VerbCase verbs[] = {
        {"code:0.{}", std::nullopt, E::Ansi, true},      {"code:1.{}", std::nullopt, E::Utf8, false},
        {"code:2.{}", std::nullopt, E::Utf16Le, false},  {"code:3.{}", std::nullopt, E::Utf16Be, false},
        {"codeis:01.{}", E::Ansi, E::Utf8, false},       {"codeis:10.{}", E::Utf8, E::Ansi, true},
        {"codeis:23.{}", E::Utf16Le, E::Utf16Be, false}, {"tosi:{}", std::nullopt, std::nullopt, true},
        {"totw:{}", std::nullopt, std::nullopt, true},   {"ba64:{}", std::nullopt, std::nullopt, true},
        {"ex64:{}", std::nullopt, std::nullopt, true},   {"gtob:{}", std::nullopt, std::nullopt, true},
        {"gtos:{}", std::nullopt, std::nullopt, true},
    };
    int succeeded = 0, refused = 0;
    // The conservative flag only keeps the fallback away, which a charset
    // glibc knows never reaches; half the files run with it on.
    bool conservative = false;
    const fs::path file = dir / "doc.txt";
    const auto plant = [&](const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    for (const auto& entry : fs::directory_iterator(fs::path(QM_TEST_DATA_DIR) / "roundtrip")) {
        conservative = !conservative;
        const std::string original = contentOf(entry.path());
        const TextEncoding detected = oracleEncoding(original);
        for (const VerbCase& verb : verbs) {
            const TextEncoding source = verb.source.value_or(detected);
            const std::optional<std::string> text = strictText(original, source);
            for (int strategy : {0, 1, 2}) {
                {
                    SCOPED_TRACE(entry.path().filename().string() + " " + verb.command + " strategy " +
                                 std::to_string(strategy) + (conservative ? " conservative" : ""));
                    settings.setInteger(SettingKey::EncodingStrategy, strategy);
                    settings.setFlag(SettingKey::ConservativeCodec, conservative);
                    plant(original);
                    const int result = run(verb.command, file);
                    const std::string after = contentOf(file);
                    if (result != 1) {
                        ++refused;
                        EXPECT_EQ(result, 404);
                        EXPECT_EQ(after, original);
                        EXPECT_FALSE(interpreter.lastProblem().empty());
                        continue;
                    }
                    ++succeeded;
                    if (verb.target && *verb.target == source) {
                        // Nothing to convert: the bytes stay (only a Unicode mark is set).
                        EXPECT_TRUE(after.ends_with(TextCodec::stripBom(original)));
                        continue;
                    }
                    // Never from a file that is not valid in its own encoding.
                    ASSERT_TRUE(text.has_value());
                    // The transforms take a Unicode file's text as Unicode.
                    const bool viaAnsi = verb.throughAnsi && (verb.target || source == E::Ansi);
                    if (strategy == 2 && viaAnsi) EXPECT_TRUE(gbkHolds(*text));
                    if (verb.target) {
                        const std::optional<std::string> written = strictText(after, *verb.target);
                        ASSERT_TRUE(written.has_value());
                        // Lossless unless the user allowed skipping or look-alikes.
                        if (strategy == 2 || !viaAnsi) EXPECT_EQ(*written, *text);
                    }
                }
            }
            // A valid file whose text GBK holds converts under every strategy.
            if (verb.target && text && gbkHolds(*text)) {
                settings.setInteger(SettingKey::EncodingStrategy, 2);
                plant(original);
                EXPECT_EQ(run(verb.command, file), 1) << entry.path().filename() << " " << verb.command;
            }
        }
    }
    // The table exercises both outcomes.
    EXPECT_GT(succeeded, 100);
    EXPECT_GT(refused, 50);
}

TEST_F(CommandInterpreterTest, Ex64RefusesTextThatIsNotBase64) {
    for (const char* text : {"not base64!", "abcde", "QUJD=QUJD", "===="}) {
        SCOPED_TRACE(text);
        const fs::path file = fileWith(text);
        EXPECT_EQ(run("ex64:{}", file), 404);
        EXPECT_EQ(contentOf(file), text);
    }
    // Spaces, line breaks and missing padding are fine.
    const fs::path file = fileWith("QUJD\r\nREVG R0g");
    EXPECT_EQ(run("ex64:{}", file), 1);
    EXPECT_EQ(contentOf(file), "ABCDEFGH");
}

TEST_F(CommandInterpreterTest, ProtectedAndSpecialFilesAreRefusedAtOnce) {
    // Read-only: not replaced, whoever runs the verb.
    const fs::path locked = fixture(TextEncoding::Ansi, "locked.txt");
    ::chmod(locked.c_str(), 0444);
    EXPECT_EQ(run("code:1.{}", locked), 404);
    EXPECT_EQ(contentOf(locked), encoded(kText, TextEncoding::Ansi));
    EXPECT_NE(interpreter.lastProblem().find("只读"), std::string::npos);
    // A FIFO and a device: named, not read (a read would block or never end).
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& special : {fifo, fs::path("/dev/zero")}) {
        for (const char* command : {"code:1.{}", "copy:{}", "past:{}", "tosi:{}"}) {
            SCOPED_TRACE(special.string() + " " + command);
            EXPECT_EQ(run(command, special), 404);
            EXPECT_NE(interpreter.lastProblem().find("不是普通文件"), std::string::npos);
        }
    }
    EXPECT_NE(interpreter.lastProblem().find("字符设备"), std::string::npos);
    // A quote inside a name is part of it.
    const fs::path quoted = fixture(TextEncoding::Ansi, "a\"b.txt");
    const fs::path unquoted = fixture(TextEncoding::Ansi, "ab.txt");
    EXPECT_EQ(run("code:1.{}", quoted), 1);
    EXPECT_EQ(contentOf(quoted), encoded(kText, TextEncoding::Utf8));
    EXPECT_EQ(contentOf(unquoted), encoded(kText, TextEncoding::Ansi));
}

// A file far past the memory (a sparse one of 10 TiB): every verb that
// holds a file whole refuses it with 404 and a reason before reading it,
// where it used to end the run in std::bad_alloc; the file stays as it was.
TEST_F(CommandInterpreterTest, FilesLargerThanMemoryAreRefusedBeforeTheyAreRead) {
    const fs::path huge = fileWith("a", "huge.txt");
    if (::truncate(huge.c_str(), off_t{10} << 40) != 0) GTEST_SKIP() << "no 10 TiB sparse file here";
    for (const char* command : {"dbom:{}", "bmu8:{}", "tosi:{}", "empt:{}", "ba64:{}", "gtob:{}", "copy:{}"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(run(command, huge), 404);
        EXPECT_NE(interpreter.lastProblem().find("太大"), std::string::npos) << interpreter.lastProblem();
        EXPECT_NE(interpreter.lastProblem().find("TiB"), std::string::npos) << "the size is named";
        EXPECT_EQ(fs::file_size(huge), std::uintmax_t{10} << 40);
    }
}

TEST(CommandTextTest, CountsUtf16CodeUnits) {
    EXPECT_EQ(dropUtf16Units("12.a.txt", 3), "a.txt");
    EXPECT_EQ(dropUtf16Units("a中b", 2), "b");
    EXPECT_EQ(dropUtf16Units("1😀.txt", 3), ".txt");  // beyond the BMP: two units
    EXPECT_EQ(dropUtf16Units("😀x", 1), "x");         // a character cut in half goes whole
    EXPECT_EQ(dropUtf16Units("\xFFx", 1), "x");      // a stray byte is one unit
    EXPECT_EQ(dropUtf16Units("ab", 5), "");
}

TEST(CommandTextTest, ParsesVerbArgumentAndSuffixes) {
    ParsedCommand c = parseCommand("NeCoDe:1.\"/A B/c.txt\"/end");
    EXPECT_EQ(c.kind, ParsedCommand::Kind::Verb);
    EXPECT_EQ(c.verb, Verb::Code);
    EXPECT_TRUE(c.quietPrefix);
    EXPECT_TRUE(c.exitAfter);
    EXPECT_EQ(c.argument, "1.\"/A B/c.txt\"");
    EXPECT_EQ(withoutQuotes(dropUtf16Units(c.argument, 2)), "/A B/c.txt");
    // One pair of surrounding quotes only: a quote inside is part of the name.
    struct Quote {
        const char* in;
        const char* out;
    } quotes[] = {
        {"\"a.txt\"", "a.txt"}, {"a\"b.txt", "a\"b.txt"}, {"\"\"a\"\"", "\"a\""}, {"\"", "\""},
        {"\"\"", ""},           {"\"a.txt", "\"a.txt"},
    };
    for (const Quote& q : quotes) EXPECT_EQ(withoutQuotes(q.in), q.out) << q.in;

    c = parseCommand("copy:a:b/End");  // first colon only; "/End" kept
    EXPECT_EQ(c.verb, Verb::Copy);
    EXPECT_EQ(c.argument, "a:b/End");
    EXPECT_FALSE(c.exitAfter);

    EXPECT_EQ(parseCommand("no colon").kind, ParsedCommand::Kind::NotCommand);
    EXPECT_EQ(parseCommand("Game Over").kind, ParsedCommand::Kind::Exit);
    EXPECT_EQ(parseCommand("LOOKSKY").kind, ParsedCommand::Kind::ToggleQuiet);
}

}  // namespace
}  // namespace qm
