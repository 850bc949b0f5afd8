#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "base/ZipArchive.h"
#include "codec/TextCodec.h"
#include "document/DocumentBookkeeping.h"
#include "document/DocumentSession.h"
#include "editor/EditorTimeTree.h"
#include "largefile/ChunkSet.h"
#include "largefile/ChunkedLargeFiles.h"
#include "recent/PathList.h"
#include "settings/HabitStore.h"
#include "support/DataHome.h"
#include "support/FileContent.h"
#include "support/ScintillaTestSupport.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionRig.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::gbk;

using test::contentOf;

std::vector<std::string> entriesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// UTF-16 code units as bytes, written out here rather than by the codec under test.
std::string utf16Bytes(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    for (char16_t u : units) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

class DocumentSessionTest : public ::testing::Test, protected test::SessionRig {
protected:
    DocumentSessionTest()
        : SessionRig(DocumentHooks{.unpackInBackground =
                                       [this](const auto& work) {
                                           // As the window does it: on a thread of its own.
                                           std::thread worker([&] {
                                               work([&](std::uint64_t done, std::uint64_t total) {
                                                   unpackProgress.emplace_back(done, total);
                                                   unpackedOffThread = std::this_thread::get_id() != windowThread;
                                                   return !cancelUnpacking;
                                               });
                                           });
                                           worker.join();
                                       },
                                   .moveToTrash =
                                       [this](const fs::path& p) {
                                           trashed.push_back(p);
                                           return fs::remove(p);
                                       },
                                   .chooseEncoding = [this] { return chosenEncoding; }}) {}

    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        EXPECT_TRUE(writeFileAtomic(p, bytes));
        return p;
    }
    const ScriptedPrompt::Asked& lastQuestion() { return prompt.asked().back(); }

    test::TempDir dir;
    std::vector<fs::path> trashed;
    std::optional<TextEncoding> chosenEncoding;  // the answer of "选择其他编码"
    const std::thread::id windowThread = std::this_thread::get_id();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> unpackProgress;  // done, total
    bool unpackedOffThread = false;
    bool cancelUnpacking = false;  // the answer of the progress window's 取消
};

TEST_F(DocumentSessionTest, OpeningSetsNameEncodingAndTextAndMarksSaved) {
    fs::path file = write("a.TXT", "\xFF\xFE" + std::string("\x2D\x4E\x61\x00", 4));
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    EXPECT_EQ(session.encoding(), TextEncoding::Utf16Le);
    EXPECT_EQ(session.saveEncoding(), TextEncoding::Utf16Le);
    EXPECT_EQ(session.name(), "a");
    EXPECT_EQ(session.titleName(), "a.TXT");
    EXPECT_EQ(session.path(), file);
    EXPECT_EQ(editorText(), "中a");
    EXPECT_TRUE(session.saved());
    EXPECT_TRUE(session.textChanged());
    EXPECT_EQ(session.icon(), DocumentIcon::Opened);
}

TEST_F(DocumentSessionTest, SavingConvertsToTheBarEncodingWithOrWithoutMark) {
    fs::path file = write("a.TXT", "\xFF\xFE" + std::string("\x2D\x4E\x61\x00", 4));
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    session.selectSaveEncoding(TextEncoding::Utf8);
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(file), "\xEF\xBB\xBF中a");
    EXPECT_EQ(session.encoding(), TextEncoding::Utf8);

    // "&W 使用 BOM 文件头标记" belongs to the document, not to the settings.
    EXPECT_TRUE(session.byteOrderMark());
    session.toggleByteOrderMark();
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(file), "中a");
    EXPECT_FALSE(settings.flag(SettingKey::SaveWithoutBom));

    session.selectSaveEncoding(TextEncoding::Ansi);
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(file), gbk("中a")) << "Ansi never has a mark";
    session.selectSaveEncoding(TextEncoding::Utf16Be);
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(file), std::string("\xFE\xFF\x4E\x2D\x00\x61", 6));
}

TEST_F(DocumentSessionTest, Utf8WithoutMarkIsToldByItsContent) {
    fs::path file = write("u.txt", "中文");
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    EXPECT_EQ(session.encoding(), TextEncoding::Utf8);
    EXPECT_EQ(editorText(), "中文");
    // GBK bytes are no UTF-8: Ansi.
    file = write("g.txt", "\xD6\xD0\xCE\xC4");
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    EXPECT_EQ(session.encoding(), TextEncoding::Ansi);
    EXPECT_EQ(editorText(), "中文");
}

// Both loads go straight to the editor's UTF-8; a detour through GBK would
// lose every character it lacks.
TEST_F(DocumentSessionTest, BothLoadsKeepCharactersOutsideGbk) {
    fs::path file = write("e.txt",
                          "\xEF\xBB\xBF"
                          "a\xF0\x9F\x98\x80"
                          "b");
    for (const bool quick : {false, true}) {
        settings.setFlag(SettingKey::QuickOpen, quick);
        ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
        EXPECT_EQ(editorText(),
                  "a\xF0\x9F\x98\x80"
                  "b")
            << "quick " << quick;
    }
}

TEST_F(DocumentSessionTest, NormalLoadNeverDropsCharactersOutsideGbk) {
    // "表情😀文本" with a mark: the trip through Ansi would lose 😀 (or, strict
    // and conservative, everything), so it loads as the quick load does.
    const std::string bytes =
        "\xEF\xBB\xBF"
        "表情\xF0\x9F\x98\x80文本";
    fs::path file = write("e.txt", bytes);
    for (int strategy : {0, 1, 2})
        for (bool conservative : {false, true})
            for (bool quick : {false, true}) {
                SCOPED_TRACE(std::to_string(strategy) + (conservative ? " conservative" : "") +
                             (quick ? " quick" : ""));
                settings.setInteger(SettingKey::EncodingStrategy, strategy);
                settings.setFlag(SettingKey::ConservativeCodec, conservative);
                settings.setFlag(SettingKey::QuickOpen, quick);
                ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
                EXPECT_EQ(editorText(), "表情\xF0\x9F\x98\x80文本");
                ASSERT_TRUE(session.save());
                EXPECT_EQ(contentOf(file), bytes) << "an unedited save gives the file back";
            }
}

TEST_F(DocumentSessionTest, MissingFiles) {
    EXPECT_FALSE(session.open(dir / "none.txt", 0, OpenOrigin::User));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(lastQuestion().title, gbk("打开文本错误"));
    EXPECT_EQ(lastQuestion().text, gbk("文件：") + gbk((dir / "none.txt").string()) + gbk("\r\n不存在"));
    EXPECT_FALSE(session.open(dir / "none.txt", 0, OpenOrigin::Command));
    EXPECT_EQ(lastQuestion().title, gbk("错误"));
    session.setCommandErrorReports(false);
    EXPECT_FALSE(session.open(dir / "none.txt", 0, OpenOrigin::Command));
    EXPECT_EQ(prompt.asked().size(), 2u) << "silent with error reports off";
}

TEST_F(DocumentSessionTest, UnsavedTextIsConfirmedBeforeAnOpen) {
    fs::path file = write("b.txt", gbk("新"));
    editor.replaceSelectionUtf8("未保存");
    ASSERT_FALSE(session.saved());
    prompt.answerConfirm(ConfirmResult::Cancel);
    EXPECT_FALSE(session.open(file, 0, OpenOrigin::User));
    EXPECT_EQ(editorText(), "未保存");
    EXPECT_EQ(lastQuestion().title, gbk("打开新文档确认"));
    prompt.answerConfirm(ConfirmResult::Ok);
    EXPECT_TRUE(session.open(file, 0, OpenOrigin::Command));
    EXPECT_EQ(lastQuestion().title, gbk("打开新文档"));
    EXPECT_EQ(editorText(), "新");
}

// The save mark after each edit, asked as the window asks after every change
// of the text: it comes back whenever the text is the opened one again (an
// undo, or the same bytes typed back) and stays off for any other text of
// the same length. Edits in the middle leave the widget's buffer split there.
TEST_F(DocumentSessionTest, SaveMarkFollowsTheTextNotItsLength) {
    ASSERT_TRUE(session.open(write("mark.txt", gbk("甲乙 abc")), 0, OpenOrigin::User));
    ASSERT_TRUE(session.saved());
    const auto replace = [&](EditorPos start, EditorPos end, const char* utf8) {
        widget.selectRange(start, end);
        widget.replaceSelectionUtf8(utf8);
    };
    struct Step {
        const char* what;
        std::function<void()> edit;
        const char* text;
        bool saved;
    };
    const Step steps[] = {
        {"typed at the end", [&] { replace(10, 10, "x"); }, "甲乙 abcx", false},
        {"undone", [&] { widget.undoEdit(); }, "甲乙 abc", true},
        {"one byte overwritten in the middle", [&] { replace(8, 9, "B"); }, "甲乙 aBc", false},
        {"a character for another of its length", [&] { replace(0, 3, "丙"); }, "丙乙 aBc", false},
        {"both undone", [&] { widget.undoEdit(), widget.undoEdit(); }, "甲乙 abc", true},
        {"two bytes swapped", [&] { replace(7, 9, "ba"); }, "甲乙 bac", false},
        {"the same bytes typed back", [&] { replace(7, 9, "ab"); }, "甲乙 abc", true},
        {"one byte deleted, another typed", [&] { replace(6, 7, ""), session.showModified(), replace(9, 9, "d"); },
         "甲乙abcd", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        session.showModified();
        ASSERT_EQ(editorText(), step.text);
        EXPECT_EQ(session.saved(), step.saved);
        EXPECT_EQ(session.icon() == DocumentIcon::Modified, !step.saved);
    }
}

TEST_F(DocumentSessionTest, CompressedDocumentsAreRepackedOnSave) {
    fs::create_directories(dir / "pack");
    write("pack/notes.txt", gbk("旧内容"));
    ASSERT_TRUE(ZipArchive::compressFolder(dir / "pack", dir / "notes.qutxt").ok);
    ASSERT_TRUE(session.open(dir / "notes.qutxt", 0, OpenOrigin::User));
    EXPECT_TRUE(session.fromArchive());
    EXPECT_EQ(session.extractedFile().filename(), "notes.txt");
    EXPECT_EQ(editorText(), "旧内容");
    editor.selectAll();
    editor.replaceSelectionUtf8("新内容");
    ASSERT_TRUE(session.save());
    test::TempDir out;
    ZipResult r = ZipArchive::extractAll(dir / "notes.qutxt", out.path());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(contentOf(out / "notes.txt"), gbk("新内容"));
    EXPECT_EQ(session.path(), dir / "notes.qutxt");
}

TEST_F(DocumentSessionTest, NewDocumentQuestion) {
    fs::path file = write("c.txt", "x");
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    editor.replaceSelectionUtf8("y");
    prompt.answerConfirm(ConfirmResult::Yes);
    EXPECT_FALSE(session.newDocument()) << "yes saves and stops";
    EXPECT_EQ(contentOf(file), "yx");
    EXPECT_EQ(session.path(), file);
    EXPECT_TRUE(session.saved());

    editor.replaceSelectionUtf8("z");
    prompt.answerConfirm(ConfirmResult::No);
    EXPECT_TRUE(session.newDocument());
    EXPECT_EQ(session.name(), gbk("新建文档1"));
    EXPECT_TRUE(session.path().empty());
    EXPECT_EQ(editorText(), "");
    EXPECT_TRUE(session.saved());
    EXPECT_EQ(session.icon(), DocumentIcon::New);
    EXPECT_TRUE(session.newDocument());
    EXPECT_EQ(session.name(), gbk("新建文档2"));
}

TEST_F(DocumentSessionTest, FailedSavesLeaveFileAndFlagAlone) {
    fs::path file = write("d.txt", "old");
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    editor.replaceSelectionUtf8("新");
    // A character GBK lacks: the save asks before "?" takes its place, and
    // a cancel leaves the file as it was.
    widget.replaceSelectionUtf8("\xF0\x9F\x98\x80");
    EXPECT_FALSE(session.save());
    ASSERT_FALSE(prompt.asked().empty());
    EXPECT_EQ(lastQuestion().title, gbk("保存会改变文本"));
    EXPECT_EQ(contentOf(file), "old");
    EXPECT_FALSE(session.saved());

    // A directory in the target's place makes the write itself fail.
    fs::remove(file);
    fs::create_directory(file);
    editor.selectAll();
    editor.replaceSelectionUtf8("新");
    EXPECT_FALSE(session.save());
    EXPECT_EQ(lastQuestion().text, gbk("保存失败！无法写出文件"));
    EXPECT_FALSE(session.saved());
    fs::remove(file);

    dialogs.answer(dir / "gone" / "e.txt");
    EXPECT_FALSE(session.saveAs());
    EXPECT_EQ(lastQuestion().title, gbk("保存失败了！"));
    EXPECT_EQ(dialogs.asked().back().proposedName, "d");
    dialogs.answer(std::nullopt);
    size_t questions = prompt.asked().size();
    EXPECT_FALSE(session.saveAs());
    EXPECT_EQ(prompt.asked().size(), questions) << "a cancelled save-as says nothing";
}

TEST_F(DocumentSessionTest, DroppedFiles) {
    fs::path log = write("x.log", "log text");
    ASSERT_TRUE(session.dropFiles({log}));
    EXPECT_EQ(editorText(), "log text");

    session.newDocument();
    fs::path exe = dir / "x.exe";
    EXPECT_FALSE(session.dropFiles({exe}));
    EXPECT_EQ(editorText(), exe.string());
    EXPECT_EQ(session.dropHint().label, gbk("文件全路径"));
    EXPECT_EQ(session.dropHint().linkText, gbk("重新选择为文件名称"));
    session.redoDropInOtherForm();
    EXPECT_EQ(editorText(), "x.exe");
    EXPECT_TRUE(settings.flag(SettingKey::DropFullPath)) << "the link leaves the setting alone";

    editor.selectAll();
    EXPECT_FALSE(session.dropFiles({dir / "a.bin", dir / "b.bin"}));
    EXPECT_EQ(editorText(), (dir / "a.bin").string() + "\r\n" + (dir / "b.bin").string());
}

TEST_F(DocumentSessionTest, RenameStaysInTheFolder) {
    fs::path file = write("r.txt", "r");
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    prompt.answerInput("改名.txt");  // an input box speaks UTF-8
    ASSERT_TRUE(session.rename());
    EXPECT_EQ(prompt.asked().back().defaultText, "r.txt");
    EXPECT_EQ(session.path(), dir / "改名.txt");
    EXPECT_TRUE(fs::exists(dir / "改名.txt"));
    EXPECT_EQ(session.name(), "r") << "name and title wait for the next save or open";
    // A name GBK cannot hold is kept whole.
    prompt.answerInput("한😀.txt");
    ASSERT_TRUE(session.rename());
    EXPECT_EQ(prompt.asked().back().defaultText, "改名.txt");
    EXPECT_TRUE(fs::exists(dir / "한😀.txt"));

    prompt.answerInput("../escape.txt");
    EXPECT_FALSE(session.rename());
    EXPECT_EQ(lastQuestion().title, gbk("重命名失败"));
    EXPECT_TRUE(fs::exists(dir / "한😀.txt"));
}

TEST_F(DocumentSessionTest, CompressToZipOpensTheArchiveAndTrashesTheFile) {
    fs::path file = write("z.txt", "zip me");
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    ASSERT_TRUE(session.compressToZip());
    EXPECT_EQ(session.path(), dir / "z.txt.zip");
    EXPECT_TRUE(session.fromArchive());
    EXPECT_EQ(trashed, std::vector<fs::path>{file});
    EXPECT_EQ(editorText(), "zip me");
    EXPECT_FALSE(session.compressToZip());
    EXPECT_EQ(lastQuestion().text, gbk("你正在编辑的已经是ZIP文件了"));
}

TEST_F(DocumentSessionTest, ReadingPositionIsRestoredForTheSameNameAndSize) {
    std::string text;
    for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
    // Names GBK lacks are told apart, not all cut down to ".txt".
    for (const char* name : {"p.txt", "한.txt", "😀.txt"}) {
        SCOPED_TRACE(name);
        fs::path file = write(name, text);
        ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
        EXPECT_EQ(DocumentSession::pathFromAnsi(session.titleName()), fs::path(name));
        editor.selectRange(editor.posFromLine(30), editor.posFromLine(30) + 4);
        ASSERT_TRUE(session.pushReadingPosition(HabitStore::global().file()));
        session.newDocument();
        ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
        EXPECT_EQ(editor.selectionStartPos(), editor.posFromLine(30));
        EXPECT_EQ(editor.selectionEndPos(), editor.posFromLine(30) + 4);
        editor.selectRange(editor.posFromLine(5), editor.posFromLine(5));
        ASSERT_TRUE(session.pushReadingPosition(HabitStore::global().file()));
    }
    // The first file's position is its own, not the last one pushed under ".txt".
    ASSERT_TRUE(session.open(dir / "한.txt", 0, OpenOrigin::User));
    EXPECT_EQ(editor.selectionStartPos(), editor.posFromLine(5));
}

TEST_F(DocumentSessionTest, RecentFilesKeepPathsGbkLacks) {
    RecentFiles recent(dir / "openlog.ini");
    const std::vector<fs::path> paths = {dir / "é" / "한.txt", dir / "😀.txt", dir / "普通.txt"};
    for (const fs::path& p : paths) ASSERT_TRUE(recent.add(DocumentSession::ansiFromPath(p)));
    std::vector<fs::path> back;
    for (const PathEntry& e : RecentFiles(dir / "openlog.ini").read())
        back.push_back(DocumentSession::pathFromAnsi(e.path));
    EXPECT_EQ(back, (std::vector<fs::path>{paths[2], paths[1], paths[0]}));
}

// Every encoding, with and without a mark, by both ways of loading: an
// unchanged document saves back to the very bytes it was read from.
TEST_F(DocumentSessionTest, UnchangedDocumentsSaveBackByteForByte) {
    const std::string utf8 = "中文ABC 汉字\r\n第二行 xyz\r\n末行";
    const std::u16string utf16 = u"中文ABC 汉字\r\n第二行 xyz\r\n末行";
    const std::string le = utf16Bytes(utf16, false), be = utf16Bytes(utf16, true);
    struct Case {
        TextEncoding encoding;
        bool mark;            // the file starts with its byte-order mark
        bool saveWithoutBom;  // "[保存无BOM的文件]"
        std::string file;
    };
    const std::vector<Case> cases = {
        {TextEncoding::Ansi, false, false, gbk(utf8)},  // Ansi never has a mark, whatever the setting
        {TextEncoding::Ansi, false, true, gbk(utf8)},  {TextEncoding::Utf8, true, false, "\xEF\xBB\xBF" + utf8},
        {TextEncoding::Utf8, false, true, utf8},       {TextEncoding::Utf16Le, true, false, "\xFF\xFE" + le},
        {TextEncoding::Utf16Le, false, true, le},      {TextEncoding::Utf16Be, true, false, "\xFE\xFF" + be},
        {TextEncoding::Utf16Be, false, true, be},
    };
    for (const Case& c : cases) {
        for (const bool quick : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "encoding " << static_cast<int>(c.encoding) << ", mark " << c.mark
                                              << ", quick load " << quick);
            fs::path path = write("round.txt", c.file);
            settings.setFlag(SettingKey::QuickOpen, quick);
            settings.setFlag(SettingKey::SaveWithoutBom, c.saveWithoutBom);
            // Without a mark only the override tells the encoding.
            ASSERT_TRUE(session.open(path, c.mark ? 0 : static_cast<int>(c.encoding) + 1, OpenOrigin::User));
            EXPECT_EQ(session.encoding(), c.encoding);
            EXPECT_EQ(editorText(), utf8);
            ASSERT_TRUE(session.save());
            EXPECT_EQ(contentOf(path), c.file);
        }
    }
}

// UTF-8 of UTF-16 code units (no surrogates), written out here rather than by
// the codec under test.
std::string utf8Of(std::u16string_view units) {
    std::string out;
    for (const char16_t u : units) {
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// Files of several pieces (the load converts about 1 MiB at a time into the
// editor): every encoding by both ways of loading gives the same text as a
// small file would. For the quick load a U+FEFF in the middle of the text
// starts a piece, which must not lose it as a mark. The editor ends with a
// plain document and no undo history.
TEST_F(DocumentSessionTest, FilesOfManyPiecesLoadExactly) {
    const std::size_t mib = std::size_t{1} << 20;
    // Lines of mixed Chinese and ASCII (cuts fall between and inside
    // characters), about 3 MiB; with `feffAt`, ASCII fills up to that byte of
    // the file's encoding (UTF-8: 1 byte per unit, UTF-16: 2) and a U+FEFF
    // follows there.
    auto text = [&](std::size_t feffAt, std::size_t bytesPerAscii) {
        std::u16string units;
        std::size_t bytes = 0;
        for (int i = 0; bytes < 3 * mib; ++i) {
            const std::u16string line =
                std::u16string(u"中文") + static_cast<char16_t>('a' + i % 26) + u"汉字 text\r\n";
            if (feffAt > 0 && bytes <= feffAt && bytes + 40 > feffAt) {
                while (bytes < feffAt) {
                    units += u'x';
                    bytes += bytesPerAscii;
                }
                units += u"\uFEFF";
                bytes += bytesPerAscii == 1 ? 3 : 2;
                feffAt = 0;
            }
            units += line;
            bytes += bytesPerAscii == 1 ? utf8Of(line).size() : line.size() * 2;
        }
        return units;
    };
    const std::u16string plain = text(0, 1);
    const std::u16string markedUtf8 = text(mib, 1), markedUtf16 = text(mib, 2);
    ASSERT_EQ(utf8Of(markedUtf8).substr(mib, 3), "\xEF\xBB\xBF");
    ASSERT_EQ(utf16Bytes(markedUtf16, false).substr(mib, 2), "\xFF\xFE");
    struct Case {
        TextEncoding encoding;
        bool quick;
        std::string file;  // without a mark: the override names the encoding
        std::string expected;
    };
    const std::vector<Case> cases = {
        {TextEncoding::Ansi, true, gbk(utf8Of(plain)), utf8Of(plain)},
        {TextEncoding::Ansi, false, gbk(utf8Of(plain)), utf8Of(plain)},
        {TextEncoding::Utf8, true, utf8Of(markedUtf8), utf8Of(markedUtf8)},
        {TextEncoding::Utf8, false, "\xEF\xBB\xBF" + utf8Of(plain), utf8Of(plain)},
        {TextEncoding::Utf16Le, true, utf16Bytes(markedUtf16, false), utf8Of(markedUtf16)},
        {TextEncoding::Utf16Le, false, utf16Bytes(plain, false), utf8Of(plain)},
        {TextEncoding::Utf16Be, true, utf16Bytes(markedUtf16, true), utf8Of(markedUtf16)},
        {TextEncoding::Utf16Be, false, "\xFE\xFF" + utf16Bytes(plain, true), utf8Of(plain)},
    };
    settings.setInteger(SettingKey::LargeFileThreshold, 1'000'000);  // no method question
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "encoding " << static_cast<int>(c.encoding) << ", quick " << c.quick);
        settings.setFlag(SettingKey::QuickOpen, c.quick);
        ASSERT_TRUE(session.open(write("pieces.txt", c.file), static_cast<int>(c.encoding) + 1, OpenOrigin::User));
        const std::string text = editorText();
        ASSERT_EQ(text.size(), c.expected.size());
        EXPECT_TRUE(text == c.expected);
        EXPECT_FALSE(widget.hasStyleBuffer());
        EXPECT_FALSE(widget.canUndoEdit());
        EXPECT_EQ(widget.caretPos(), 0);
    }
}

TEST_F(DocumentSessionTest, EveryOpenStartsAPlainDocument) {
    fs::path code = write("a.cpp", "int main() {}\r\n");
    settings.setFlag(SettingKey::QuickOpen, true);
    ASSERT_TRUE(session.open(code, 0, OpenOrigin::User));
    EXPECT_FALSE(widget.hasStyleBuffer());
    widget.useStyledDocument();
    EXPECT_TRUE(widget.hasStyleBuffer());
    EXPECT_EQ(editorText(), "int main() {}\r\n");
    ASSERT_TRUE(session.open(write("b.txt", "plain"), 0, OpenOrigin::User));
    EXPECT_FALSE(widget.hasStyleBuffer());
    EXPECT_EQ(editorText(), "plain");
}

// GBK "锘俊" starts with the bytes EF BB BF: a save without marks must not
// take them for a UTF-8 mark, Ansi never has one.
TEST_F(DocumentSessionTest, AnsiTextThatStartsLikeAMarkIsSavedWhole) {
    fs::path file = write("m.txt", "x");
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    ASSERT_EQ(gbk("锘俊").substr(0, 3), "\xEF\xBB\xBF");
    editor.selectAll();
    widget.replaceSelectionUtf8("锘俊文本");
    settings.setFlag(SettingKey::SaveWithoutBom, true);
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(file), gbk("锘俊文本"));
}

// The real write path failing half way (the file-size limit stops the
// temporary file's write): the old file stays whole and nothing is left beside it.
TEST_F(DocumentSessionTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
    fs::path file = write("d.txt", "old text");
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    editor.replaceSelectionUtf8("比八个字节长得多的新内容");
    session.selectSaveEncoding(TextEncoding::Utf8);

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    tight.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = session.save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(lastQuestion().text, gbk("保存失败！无法写出文件"));
    EXPECT_EQ(lastQuestion().title, gbk("错误"));
    EXPECT_FALSE(session.saved());
    EXPECT_EQ(session.encoding(), TextEncoding::Ansi) << "the encoding changes only with a written file";
    EXPECT_EQ(contentOf(file), "old text");
    EXPECT_EQ(entriesIn(dir.path()), std::vector<std::string>{"d.txt"});
}

// The large-file question over the real chunks: cancelling it leaves the
// previous document as it was; chunks edited and saved give the whole file.
TEST_F(DocumentSessionTest, LargeFilesCancelledOrOpenedAsChunks) {
    ChunkSet chunks{editor, timeTree, settings};
    ChunkedLargeFiles largeFiles{chunks};
    session.setLargeFileHandler(&largeFiles);
    settings.setInteger(SettingKey::LargeFileThreshold, 1);  // 1000 bytes

    fs::path previous = write("prev.txt", "\xFF\xFE" + utf16Bytes(u"前一个", false));
    ASSERT_TRUE(session.open(previous, 0, OpenOrigin::User));
    // 666 pairs of a Chinese character and a changing letter (3 GBK bytes,
    // 4 UTF-16 bytes each), then "xy": 2000 bytes, 2668 bytes as UTF-16.
    std::string big;
    for (int i = 0; i < 666; ++i) big += gbk("中") + static_cast<char>('a' + i % 26);
    big += "xy";
    ASSERT_EQ(big.size(), 2000u);
    fs::path bigFile = write("big.txt", big);

    int asked = 0;
    chunks.setMethodChooser([&](LargeFileMethodModel& model) {
        ++asked;
        model.cancel();
    });
    EXPECT_FALSE(session.open(bigFile, 0, OpenOrigin::User));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(editorText(), "前一个");
    EXPECT_EQ(session.path(), previous);
    EXPECT_EQ(session.name(), "prev");
    EXPECT_EQ(session.titleName(), "prev.txt");
    EXPECT_EQ(session.encoding(), TextEncoding::Utf16Le);
    EXPECT_EQ(session.saveEncoding(), TextEncoding::Utf16Le);
    EXPECT_TRUE(session.saved());
    EXPECT_FALSE(chunks.active());

    chunks.setMethodChooser([](LargeFileMethodModel& model) {
        model.setOption(LargeFileMethod::Chunks);
        model.setSizeText("1");  // 1000 bytes of UTF-16: 250 pairs, 750 GBK bytes
        ASSERT_TRUE(model.open());
    });
    ASSERT_TRUE(session.open(bigFile, 0, OpenOrigin::User));
    ASSERT_TRUE(chunks.active());
    EXPECT_EQ(chunks.count(), 3);
    EXPECT_EQ(gbk(editor.wholeTextUtf8()), big.substr(0, 750)) << "chunk 1 is shown";
    ASSERT_TRUE(chunks.switchTo(2));
    editor.setCaretPos(0);
    editor.replaceSelectionUtf8("编辑");
    ASSERT_TRUE(chunks.switchTo(3));
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(bigFile), big.substr(0, 750) + gbk("编辑") + big.substr(750));
    EXPECT_TRUE(chunks.active()) << "saving keeps the chunks";

    // Written chunk by chunk in another encoding: the whole text converted.
    std::string utf8;
    for (int i = 0; i < 666; ++i) {
        utf8 += "中";
        utf8 += static_cast<char>('a' + i % 26);
        if (i == 249) utf8 += "编辑";
    }
    utf8 += "xy";
    // A chosen encoding takes the mark the settings ask for at the choice;
    // the bar's mark switch changes it afterwards.
    settings.setFlag(SettingKey::SaveWithoutBom, false);
    session.selectSaveEncoding(TextEncoding::Utf8);
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(bigFile), "\xEF\xBB\xBF" + utf8);
    session.toggleByteOrderMark();
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(bigFile), utf8);
}

// The time tree fed by the document's bookkeeping over the real widget, in
// a ring of three slots that has wrapped: back steps through the slots
// (the newest snapshot also fills slot 1), goes round past slot 1 and never
// brings back a text the ring has overwritten.
TEST_F(DocumentSessionTest, TimeTreeRingWrapsOverTheRealWidget) {
    settings.setFlag(SettingKey::SavePointMode, false);
    timeTree.resize(3);
    widget.replaceSelectionUtf8("keep");  // the widget's own edit: no snapshot
    EXPECT_EQ(timeTree.back(timeTreeEditor), TimeTree::Step::Nothing);
    EXPECT_EQ(editorText(), "keep");

    // Five snapshots into slots 1 2 3|1 2 3|1: typed characters, then a set text.
    editor.selectAll();
    for (const char* typed : {"甲", "乙", "丙", "丁"}) editor.replaceSelectionUtf8(typed);
    editor.setTextUtf8("全新");
    ASSERT_EQ(timeTree.position(), 1);

    struct Expected {
        int slot;
        std::string text;
    };
    const std::vector<Expected> backSteps = {{3, "全新"}, {2, "甲乙丙丁"}, {1, "全新"}, {3, "全新"}, {2, "甲乙丙丁"}};
    for (const Expected& step : backSteps) {
        SCOPED_TRACE(step.slot);
        ASSERT_EQ(timeTree.back(timeTreeEditor), TimeTree::Step::Restored);
        EXPECT_EQ(timeTree.position(), step.slot);
        EXPECT_EQ(editorText(), step.text);
    }
    EXPECT_EQ(editor.caretPos(), static_cast<EditorPos>(std::string("甲乙丙丁").size()))
        << "the caret where the typing left it";
    EXPECT_EQ(timeTree.forward(timeTreeEditor), TimeTree::Step::Restored);
    EXPECT_EQ(timeTree.position(), 3);
    EXPECT_EQ(editorText(), "全新");
}

// ---------------------------------------------------------------- nothing lost

namespace fixtures {

// The fixtures of tests/data/roundtrip, with what each one is, worked out
// from their bytes by hand. Files without a mark name their encoding by the
// override, as the user does with "&Q 重新指定当前文档编码".
struct RoundTrip {
    const char* file;
    int overridePlusOne;
    TextEncoding encoding;
    std::size_t badBytes;
    bool looksBinary;
};

const RoundTrip kRoundTrips[] = {
    {"utf8-mark-crlf.txt", 0, TextEncoding::Utf8, 0, false},
    {"utf8-nomark-lf.txt", 2, TextEncoding::Utf8, 0, false},
    {"utf8-nomark-cr.txt", 2, TextEncoding::Utf8, 0, false},
    {"utf8-two-marks.txt", 0, TextEncoding::Utf8, 0, false},
    {"utf8-mark-mixed.txt", 0, TextEncoding::Utf8, 0, false},
    {"gbk-crlf.txt", 0, TextEncoding::Ansi, 0, false},
    {"gbk-cr.txt", 0, TextEncoding::Ansi, 0, false},
    {"gbk-lf-mixed.txt", 0, TextEncoding::Ansi, 0, false},
    {"utf16le-mark.txt", 0, TextEncoding::Utf16Le, 0, false},
    {"utf16be-mark.txt", 0, TextEncoding::Utf16Be, 0, false},
    {"utf16le-odd-length.txt", 0, TextEncoding::Utf16Le, 1, false},
    {"utf16le-lone-surrogate.txt", 0, TextEncoding::Utf16Le, 2, false},
    {"utf16be-lone-surrogate.txt", 0, TextEncoding::Utf16Be, 2, false},
    {"utf8-invalid-byte.txt", 0, TextEncoding::Utf8, 1, false},
    {"gbk-nul.txt", 0, TextEncoding::Ansi, 0, true},
    {"utf8-invalid-and-nul.txt", 0, TextEncoding::Utf8, 1, true},
    {"empty.txt", 0, TextEncoding::Ansi, 0, false},
};

}  // namespace fixtures

// Open and save without an edit gives the same bytes back, for every
// encoding and line-break style. A file with bad bytes asks first; its
// "cancel" leaves the file alone. A file that looks binary opens read-only
// and is not saved over.
TEST_F(DocumentSessionTest, EveryFixtureSavesBackByteForByteOrAsksFirst) {
    for (const bool quick : {true, false}) {
        settings.setFlag(SettingKey::QuickOpen, quick);
        for (const fixtures::RoundTrip& c : fixtures::kRoundTrips) {
            SCOPED_TRACE(::testing::Message() << c.file << ", quick " << quick);
            const std::string original = contentOf(fs::path(QM_TEST_DATA_DIR) / "roundtrip" / c.file);
            const fs::path path = write(c.file, original);
            ASSERT_TRUE(session.open(path, c.overridePlusOne, OpenOrigin::User));
            EXPECT_EQ(session.encoding(), c.encoding);
            EXPECT_EQ(session.warning().badBytes, c.badBytes);
            EXPECT_EQ(session.warning().looksBinary, c.looksBinary);
            EXPECT_EQ(session.readOnly(), c.looksBinary);
            EXPECT_EQ(session.warningText().empty(), c.badBytes == 0 && !c.looksBinary);
            const size_t questions = prompt.asked().size();
            const bool written = session.save();
            EXPECT_EQ(contentOf(path), original);
            if (c.badBytes > 0 && !c.looksBinary) {
                EXPECT_FALSE(written);
                ASSERT_EQ(prompt.asked().size(), questions + 1);
                EXPECT_EQ(lastQuestion().title, gbk("保存会改变文本"));
            } else {
                EXPECT_EQ(written, !c.looksBinary) << "a file that looks binary is not saved over";
                EXPECT_EQ(prompt.asked().size(), questions);
            }
            // Files of byte encodings: the widget's line ends are the file's.
            if (c.encoding == TextEncoding::Utf8 && c.badBytes == 0) {
                EXPECT_EQ(editorText(), std::string(TextCodec::stripBom(original)));
            }
        }
    }
}

// The same fixtures opened as chunks of 8 bytes of UTF-16 (a boundary
// every few characters): the chunks hold the file's own text, so an
// unedited save gives the same bytes back, and bad bytes are told and asked
// about as for a whole document.
TEST_F(DocumentSessionTest, EveryFixtureSavesBackByteForByteFromChunks) {
    ChunkSet chunks{editor, timeTree, settings};
    ChunkedLargeFiles largeFiles{chunks};
    session.setLargeFileHandler(&largeFiles);
    settings.setInteger(SettingKey::LargeFileThreshold, 0);
    chunks.setMethodChooser([](LargeFileMethodModel& model) {
        model.setOption(LargeFileMethod::Chunks);
        model.setSizeText("0.008");
        ASSERT_TRUE(model.open());
    });
    for (const fixtures::RoundTrip& c : fixtures::kRoundTrips) {
        SCOPED_TRACE(c.file);
        const std::string original = contentOf(fs::path(QM_TEST_DATA_DIR) / "roundtrip" / c.file);
        const fs::path path = write(c.file, original);
        ASSERT_TRUE(session.open(path, c.overridePlusOne, OpenOrigin::User));
        ASSERT_TRUE(chunks.active());
        EXPECT_EQ(session.encoding(), c.encoding);
        EXPECT_EQ(session.warning().badBytes, c.badBytes);
        const size_t questions = prompt.asked().size();
        const bool written = session.save();
        EXPECT_EQ(contentOf(path), original);
        if (c.badBytes > 0 && !c.looksBinary) {
            EXPECT_FALSE(written);
            ASSERT_EQ(prompt.asked().size(), questions + 1);
            EXPECT_EQ(lastQuestion().title, gbk("保存会改变文本"));
        } else {
            EXPECT_EQ(written, !c.looksBinary);
            EXPECT_EQ(prompt.asked().size(), questions);
        }
    }
}

// A large file of characters GBK lacks, opened as chunks: saved unedited it
// is the same file in every encoding; an edit in chunk 2 lands where it was
// made; saved as ANSI, the save asks before "?" would take their places.
TEST_F(DocumentSessionTest, ChunkedFilesKeepCharactersGbkLacks) {
    ChunkSet chunks{editor, timeTree, settings};
    ChunkedLargeFiles largeFiles{chunks};
    session.setLargeFileHandler(&largeFiles);
    settings.setInteger(SettingKey::LargeFileThreshold, 1);  // 1000 bytes
    chunks.setMethodChooser([](LargeFileMethodModel& model) {
        model.setOption(LargeFileMethod::Chunks);
        model.setSizeText("1");
        ASSERT_TRUE(model.open());
    });
    std::string text;
    while (text.size() < 6000) text += "a😀한𠀀é\u00a0\u2028中\r\nx\ry\n";
    const auto encoded = [](std::string_view utf8, TextEncoding encoding) {
        return TextCodec::convert(utf8, TextEncoding::Utf8, encoding, 936, 936, CodecPolicy{}).bytes;
    };
    struct Case {
        const char* name;
        TextEncoding encoding;
        bool mark;
    };
    const Case cases[] = {
        {"UTF-8", TextEncoding::Utf8, false},
        {"UTF-8 with mark", TextEncoding::Utf8, true},
        {"UTF-16LE", TextEncoding::Utf16Le, true},
        {"UTF-16BE", TextEncoding::Utf16Be, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = encoded(text, c.encoding);
        if (!c.mark) bytes.erase(0, byteOrderMark(c.encoding).size());
        const fs::path file = write("large.txt", bytes);
        ASSERT_TRUE(session.open(file, static_cast<int>(c.encoding) + 1, OpenOrigin::User));
        ASSERT_TRUE(chunks.active());
        ASSERT_GE(chunks.count(), 4);
        const size_t questions = prompt.asked().size();
        ASSERT_TRUE(session.save());
        EXPECT_TRUE(contentOf(file) == bytes) << "the unedited file comes back byte for byte";

        ASSERT_TRUE(chunks.switchTo(2));
        widget.placeCaret(0);
        widget.replaceSelectionUtf8("😀한");
        ASSERT_TRUE(chunks.switchTo(3));
        ASSERT_TRUE(session.save());
        const size_t first = chunks.chunks()[0].size();
        std::string edited = encoded(text.substr(0, first) + "😀한" + text.substr(first), c.encoding);
        if (!c.mark) edited.erase(0, byteOrderMark(c.encoding).size());
        EXPECT_TRUE(contentOf(file) == edited);
        EXPECT_EQ(prompt.asked().size(), questions) << "nothing was lost, nothing asked";
    }

    // Into ANSI the characters GBK lacks cannot go: asked first, and a
    // cancel leaves the file alone.
    const std::string before = contentOf(fs::path(dir.path() / "large.txt"));
    session.selectSaveEncoding(TextEncoding::Ansi);
    EXPECT_FALSE(session.save());
    EXPECT_EQ(lastQuestion().title, gbk("保存会改变文本"));
    EXPECT_TRUE(contentOf(fs::path(dir.path() / "large.txt")) == before);
}

// Each bad byte is one replacement character and decoding goes on after it.
TEST_F(DocumentSessionTest, BadBytesAreReplacedOneByOneAndTheSaveAsks) {
    const fs::path path = write("bad.txt", std::string("\xEF\xBB\xBF"
                                                       "ab\xFF\xFE"
                                                       "cd\0ef\0",
                                                       13));
    ASSERT_TRUE(session.open(path, 0, OpenOrigin::User));
    EXPECT_EQ(editorText(), std::string("ab\xEF\xBF\xBD\xEF\xBF\xBD"
                                        "cd\0ef\0",
                                        14));
    EXPECT_EQ(session.warning().badBytes, 2u);

    ASSERT_TRUE(session.readOnly()) << "a NUL in the first 8 KiB";
    EXPECT_TRUE(editor.readOnly());
    EXPECT_EQ(session.warningText(),
              gbk("此文件的前 8 KiB 中有 NUL 字节，看起来是二进制文件。为免损坏，已以只读方式打开。"));
    EXPECT_FALSE(session.save()) << "a read-only document is not written";
    editor.replaceSelectionUtf8("typed");
    EXPECT_EQ(editorText().find("typed"), std::string::npos) << "nor edited";

    session.allowEditing();
    EXPECT_FALSE(editor.readOnly());
    EXPECT_EQ(session.warningText(),
              gbk("此文件中有 2 个字节不是有效的 UTF-8 编码，已显示为替换字符。保存前会先询问。"));

    prompt.answerConfirm(ConfirmResult::Yes);
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(path), std::string("\xEF\xBB\xBF"
                                           "ab\xEF\xBF\xBD\xEF\xBF\xBD"
                                           "cd\0ef\0",
                                           17))
        << "the user agreed to the replacements; the NULs stay";
    EXPECT_EQ(session.warning().badBytes, 0u);
    EXPECT_TRUE(session.save()) << "asked once";
}

// "选择其他编码": the save goes into the chosen encoding instead.
TEST_F(DocumentSessionTest, SavingIntoAnEncodingThatLacksACharacterOffersAnother) {
    DocumentSession& chooser = session;
    chosenEncoding = TextEncoding::Utf8;
    const fs::path path = write("g.txt", gbk("中"));
    ASSERT_TRUE(chooser.open(path, 0, OpenOrigin::User));
    editor.selectAll();
    widget.replaceSelectionUtf8("中😀");
    prompt.answerConfirm(ConfirmResult::No);
    ASSERT_TRUE(chooser.save());
    ASSERT_FALSE(prompt.asked().empty());
    EXPECT_EQ(lastQuestion().text.find(gbk("有 1 个字符无法用 ANSI (GBK) 保存")), 0u) << lastQuestion().text;
    EXPECT_EQ(contentOf(path), "\xEF\xBB\xBF中😀");
    EXPECT_EQ(chooser.encoding(), TextEncoding::Utf8);

    chooser.selectSaveEncoding(TextEncoding::Ansi);
    prompt.answerConfirm(ConfirmResult::Yes);
    ASSERT_TRUE(chooser.save());
    EXPECT_EQ(contentOf(path), gbk("中") + "?") << "only after the user agreed";
}

// A file's mark is kept as it was; "[保存无BOM的文件]" decides for new
// documents and for encodings the user picks.
TEST_F(DocumentSessionTest, TheMarkFollowsTheFileAndTheSettingOnlyForNewChoices) {
    settings.setFlag(SettingKey::SaveWithoutBom, true);
    const fs::path marked = write("m.txt",
                                  "\xEF\xBB\xBF"
                                  "x");
    ASSERT_TRUE(session.open(marked, 0, OpenOrigin::User));
    EXPECT_TRUE(session.byteOrderMark());
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(marked),
              "\xEF\xBB\xBF"
              "x");
    session.selectSaveEncoding(TextEncoding::Utf16Le);
    EXPECT_FALSE(session.byteOrderMark());
    session.selectSaveEncoding(TextEncoding::Utf8);
    EXPECT_TRUE(session.byteOrderMark()) << "back to the file's encoding, back to its mark";
    session.selectSaveEncoding(TextEncoding::Utf16Le);
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(marked), std::string("x\0", 2));

    settings.setFlag(SettingKey::SaveWithoutBom, false);
    const fs::path bare = write("b.txt", "y");
    ASSERT_TRUE(session.open(bare, 2, OpenOrigin::User));
    EXPECT_FALSE(session.byteOrderMark());
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(bare), "y");

    // With new documents in ANSI + CR LF, the setting gives the mark an
    // encoding picked later gets.
    HabitStore habits(dir / "Habit.ini");
    ASSERT_TRUE(setUnixNewDocuments(habits, false));
    session.setHabits(&habits);
    ASSERT_TRUE(session.newDocument());
    EXPECT_TRUE(session.byteOrderMark());
    settings.setFlag(SettingKey::SaveWithoutBom, true);
    ASSERT_TRUE(session.newDocument());
    EXPECT_FALSE(session.byteOrderMark());
}

// A new document is UTF-8 without a mark with LF line breaks, as other
// Linux programs read text; with the switch off it is ANSI with CR LF.
// Either way Enter inserts the document's kind and the file gets it.
TEST_F(DocumentSessionTest, NewDocumentsFollowTheNewDocumentHabit) {
    HabitStore habits(dir / "Habit.ini");
    session.setHabits(&habits);
    struct Case {
        bool unixStyle;
        TextEncoding encoding;
        LineBreakKind kind;
        std::string saved;
    };
    const Case cases[] = {
        {true, TextEncoding::Utf8, LineBreakKind::Unix, "中\n"},
        {false, TextEncoding::Ansi, LineBreakKind::Windows, gbk("中") + "\r\n"},
        {true, TextEncoding::Utf8, LineBreakKind::Unix, "中\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unixStyle);
        settings.setFlag(SettingKey::SaveWithoutBom, false);
        ASSERT_TRUE(setUnixNewDocuments(habits, c.unixStyle));
        ASSERT_TRUE(session.newDocument());
        EXPECT_EQ(session.encoding(), c.encoding);
        EXPECT_EQ(session.saveEncoding(), c.encoding);
        EXPECT_EQ(session.lineBreakKind(), c.kind);
        EXPECT_FALSE(session.lineBreaksMixed());
        if (c.unixStyle) {
            EXPECT_FALSE(session.byteOrderMark()) << "a mark would break #! scripts";
        }
        widget.replaceSelectionUtf8("中");
        widget.SendScintilla(QsciScintillaBase::SCI_NEWLINE);
        const fs::path file = dir / ("new" + std::to_string(++n) + ".txt");
        dialogs.answer(file);
        ASSERT_TRUE(session.saveAs());
        EXPECT_EQ(contentOf(file), c.saved);
    }
    EXPECT_EQ(habits.read(gbk("QUILLMERE"), gbk("新文档用UTF8和LF")), "1");
}

TEST_F(DocumentSessionTest, PathsThatAreNotRegularFilesAreNamedNotCalledMissing) {
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(session.open(fifo, 0, OpenOrigin::User)) << "returns at once, without reading the FIFO";
    EXPECT_NE(lastQuestion().text.find(gbk("命名管道")), std::string::npos);
    EXPECT_FALSE(session.open("/dev/zero", 0, OpenOrigin::User));
    EXPECT_NE(lastQuestion().text.find(gbk("字符设备")), std::string::npos);
    EXPECT_FALSE(session.open(dir.path(), 0, OpenOrigin::User));
    EXPECT_NE(lastQuestion().text.find(gbk("文件夹")), std::string::npos);
    EXPECT_EQ(lastQuestion().text.find(gbk("不存在")), std::string::npos);
}

// A timer's save fired while the large-file question is open meets the old
// document: it is refused, and neither file changes.
TEST_F(DocumentSessionTest, SavesFiredInsideTheMethodWindowAreRefused) {
    struct AskingHandler : LargeFileHandler {
        std::function<void()> whileAsking = [] {};
        LargeFileMethod answer = LargeFileMethod::Direct;
        LargeFileMethod chooseMethod(std::uint64_t) override {
            whileAsking();
            return answer;
        }
        bool loadChunks(const fs::path&, TextEncoding) override { return true; }
        void reset() override {}
        bool active() const override { return false; }
        std::size_t badBytes() const override { return 0; }
        linebreaks::Survey lineBreaks() const override { return {}; }
        std::string joinedUtf8() override { return {}; }
        bool writeJoinedUtf8(const std::function<bool(std::string_view)>&) override { return true; }
    } handler;
    session.setLargeFileHandler(&handler);
    settings.setInteger(SettingKey::LargeFileThreshold, 0);

    const fs::path first = write("first.txt", "first");
    const fs::path second = write("second.txt", "second");
    ASSERT_TRUE(session.open(first, 0, OpenOrigin::User));
    editor.selectAll();
    editor.replaceSelectionUtf8("edited first");
    prompt.answerConfirm(ConfirmResult::Ok);

    bool savedWhileAsking = true;
    fs::path pathWhileAsking;
    handler.whileAsking = [&] {
        EXPECT_TRUE(session.opening());
        pathWhileAsking = session.path();
        savedWhileAsking = session.save();
    };
    ASSERT_TRUE(session.open(second, 0, OpenOrigin::User));
    EXPECT_FALSE(savedWhileAsking);
    EXPECT_EQ(pathWhileAsking, first) << "the new path takes effect only with the new text";
    EXPECT_EQ(contentOf(second), "second");
    EXPECT_EQ(contentOf(first), "first");
    EXPECT_EQ(session.path(), second);
    EXPECT_FALSE(session.opening());
    EXPECT_TRUE(session.save()) << "saves work again after the open";
}

// An archive of three entries in two folders: the save rewrites only the
// edited entry and keeps the others with their paths, folders and order.
TEST_F(DocumentSessionTest, SavingAnArchiveKeepsItsOtherEntries) {
    using test::ZipEntry;
    test::writeZip(
        dir / "three.zip",
        {{"notes/", ""}, {"notes/a.txt", "first entry"}, {"b.txt", "second entry"}, {"notes/c.txt", "third entry"}});
    ASSERT_TRUE(session.open(dir / "three.zip", 0, OpenOrigin::User));
    EXPECT_EQ(editorText(), "first entry");
    editor.selectAll();
    editor.replaceSelectionUtf8("edited");
    ASSERT_TRUE(session.save());
    EXPECT_EQ(
        test::readZip(dir / "three.zip"),
        (std::vector<ZipEntry>{
            {"notes/", ""}, {"notes/a.txt", "edited"}, {"b.txt", "second entry"}, {"notes/c.txt", "third entry"}}));

    // Saved under another name, the copy has them all too and the original stays.
    dialogs.answer(dir / "copy.zip");
    ASSERT_TRUE(session.saveAs());
    EXPECT_EQ(test::readZip(dir / "copy.zip").size(), 4u);
    EXPECT_EQ(test::readZip(dir / "copy.zip"), test::readZip(dir / "three.zip"));
}

TEST_F(DocumentSessionTest, AnArchiveWithoutFilesGetsTheTextAsAnEntry) {
    using test::ZipEntry;
    test::writeZip(dir / "folders.zip", {{"only/", ""}});
    ASSERT_TRUE(session.open(dir / "folders.zip", 0, OpenOrigin::User));
    editor.replaceSelectionUtf8("text");
    ASSERT_TRUE(session.save());
    EXPECT_EQ(test::readZip(dir / "folders.zip"), (std::vector<ZipEntry>{{"only/", ""}, {"folders.txt", "text"}}));
}

TEST_F(DocumentSessionTest, ArchivesThatWouldExpandTooFarAreRefused) {
    // 300 MB of one byte would pass the size limit but not the ratio.
    std::string bomb(size_t{3} << 20, 'a');
    test::writeZip(dir / "bomb.zip", {{"a.txt", bomb}});
    EXPECT_FALSE(session.open(dir / "bomb.zip", 0, OpenOrigin::User));
    EXPECT_NE(lastQuestion().text.find(gbk("解压后过大")), std::string::npos);
    EXPECT_TRUE(session.path().empty());
}

// Two entries of one name: the first is shown and the first is saved into,
// so the edit is there when the archive is opened again.
TEST_F(DocumentSessionTest, AnArchiveWithARepeatedNameSavesIntoTheEntryShown) {
    using test::ZipEntry;
    test::writeZip(dir / "dup.zip", {{"a.txt", "first"}, {"a.txt", "second"}});
    ASSERT_TRUE(session.open(dir / "dup.zip", 0, OpenOrigin::User));
    EXPECT_EQ(editorText(), "first");
    editor.selectAll();
    editor.replaceSelectionUtf8("edited");
    ASSERT_TRUE(session.save());
    EXPECT_EQ(test::readZip(dir / "dup.zip"), (std::vector<ZipEntry>{{"a.txt", "edited"}, {"a.txt", "second"}}));
    ASSERT_TRUE(session.open(dir / "dup.zip", 0, OpenOrigin::User));
    EXPECT_EQ(editorText(), "edited");
}

// Saving a compressed document is the same atomic write as a plain one:
// a private archive stays 0600 with its owner, and a link is followed.
TEST_F(DocumentSessionTest, SavingAnArchiveKeepsItsModeOwnerAndLink) {
    using test::ZipEntry;
    test::writeZip(dir / "diary.qutxt", {{"diary.txt", "secret"}});
    ASSERT_EQ(::chmod((dir / "diary.qutxt").c_str(), 0600), 0);
    const uid_t other = ::geteuid() + 4242;
    const bool givenAway = ::chown((dir / "diary.qutxt").c_str(), other, ::getegid()) == 0;
    fs::create_symlink("diary.qutxt", dir / "link.qutxt");
    ASSERT_TRUE(session.open(dir / "link.qutxt", 0, OpenOrigin::User));
    editor.selectAll();
    editor.replaceSelectionUtf8("still secret");
    ASSERT_TRUE(session.save());
    EXPECT_TRUE(fs::is_symlink(dir / "link.qutxt"));
    EXPECT_EQ(test::readZip(dir / "diary.qutxt"), (std::vector<ZipEntry>{{"diary.txt", "still secret"}}));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "diary.qutxt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (givenAway) {
        EXPECT_EQ(st.st_uid, other);
    }
}

// Crafted archives are refused with a message that says why, and leave no
// work folder behind.
TEST_F(DocumentSessionTest, CraftedArchivesAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::vector<test::ZipEntry> entries;
        const char* message;
    };
    std::vector<test::ZipEntry> many;
    for (int i = 0; i <= 10000; ++i) many.push_back({std::to_string(i), ""});
    const std::vector<Case> cases = {
        {"a name of 5,000 bytes", {{std::string(5000, 'n'), "x"}}, "文件名过长"},
        {"10,001 empty entries", many, "条目过多"},
    };
    const fs::path base = DocumentSession::workFolderBase();
    fs::create_directories(base);
    const std::vector<std::string> before = entriesIn(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeZip(dir / "crafted.zip", c.entries);
        EXPECT_FALSE(session.open(dir / "crafted.zip", 0, OpenOrigin::User));
        EXPECT_NE(lastQuestion().text.find(gbk(c.message)), std::string::npos) << ansiToUtf8(lastQuestion().text);
        EXPECT_TRUE(session.path().empty());
        fs::remove(dir / "crafted.zip");
    }
    std::vector<std::string> after = entriesIn(base);
    std::erase_if(after, [](const std::string& name) { return name.ends_with(".lock"); });
    std::erase_if(after, [&](const std::string& name) { return std::ranges::count(before, name) > 0; });
    EXPECT_TRUE(after.empty()) << "work folder left: " << after.front();
}

// Unpacking runs off the window thread and reports each entry; 取消 ends
// it without a message, and the document that was open stays.
TEST_F(DocumentSessionTest, UnpackingRunsOffTheWindowThreadAndCanBeCancelled) {
    test::writeZip(dir / "three.zip", {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}});
    ASSERT_TRUE(session.open(dir / "three.zip", 0, OpenOrigin::User));
    EXPECT_TRUE(unpackedOffThread);
    using Step = std::pair<std::uint64_t, std::uint64_t>;
    EXPECT_EQ(unpackProgress, (std::vector<Step>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));

    const size_t questions = prompt.asked().size();
    cancelUnpacking = true;
    test::writeZip(dir / "other.zip", {{"x.txt", "X"}});
    EXPECT_FALSE(session.open(dir / "other.zip", 0, OpenOrigin::User));
    EXPECT_EQ(prompt.asked().size(), questions) << "a cancel is no failure to report";
    EXPECT_EQ(session.path(), dir / "three.zip");
    EXPECT_EQ(editorText(), "A");
}

// A file far larger than the memory (a sparse one) is refused with a
// message before a byte of it is read, instead of ending the program.
TEST_F(DocumentSessionTest, FilesLargerThanMemoryAreRefusedWithAMessage) {
    const fs::path huge = dir / "huge.txt";
    ASSERT_TRUE(writeFileAtomic(huge, "a"));
    if (::truncate(huge.c_str(), off_t{10} << 40) != 0) GTEST_SKIP() << "no 10 TiB sparse file here";
    ASSERT_GT(fs::file_size(huge), DocumentSession::largestOpenableFile());
    EXPECT_FALSE(session.open(huge, 0, OpenOrigin::User));
    EXPECT_NE(lastQuestion().text.find(gbk("文件太大")), std::string::npos) << ansiToUtf8(lastQuestion().text);
    EXPECT_TRUE(session.path().empty());
}

// The unpacked archives live where no other user can take the name first:
// the session's runtime folder, or a folder made with mkdtemp. A folder
// planted under the old fixed name in the shared temp folder changes nothing.
TEST_F(DocumentSessionTest, WorkFoldersAreWhereNoOtherUserCanTakeThem) {
    const char* runtimeBefore = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtimeBefore ? runtimeBefore : "";
    const char* tmpBefore = std::getenv("TMPDIR");
    const std::string savedTmp = tmpBefore ? tmpBefore : "";
    const fs::path temp = dir / "tmp", runtime = dir / "run";
    ASSERT_EQ(::mkdir(temp.c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    ::setenv("TMPDIR", temp.c_str(), 1);
    test::writeZip(dir / "a.zip", {{"a.txt", "A"}});

    // Another user's folder (or a link) under every name the old code used.
    fs::create_directory(temp / ("Quillmere_ZIP_TEMP_1020_" + std::to_string(::geteuid())));
    fs::create_directory_symlink(dir.path(), temp / ("Quillmere_ZIP_TEMP_" + std::to_string(::geteuid()) + "_planted"));
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ASSERT_TRUE(session.open(dir / "a.zip", 0, OpenOrigin::User));
    EXPECT_EQ(DocumentSession::workFolderBase(), runtime / "Quillmere_ZIP_TEMP");
    EXPECT_EQ(session.extractedFile().parent_path().parent_path(), runtime / "Quillmere_ZIP_TEMP");

    ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(session.open(dir / "a.zip", 0, OpenOrigin::User));
    const fs::path made = session.extractedFile().parent_path().parent_path();
    EXPECT_EQ(made.parent_path(), temp);
    EXPECT_TRUE(made.filename().string().starts_with("Quillmere_ZIP_TEMP_" + std::to_string(::geteuid()) + "_"));
    EXPECT_FALSE(fs::is_symlink(made));
    struct stat st {};
    ASSERT_EQ(::lstat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The start-up clean-up keeps what this run holds and leaves the planted link alone.
    DocumentSession::removeStaleWorkFolders();
    EXPECT_TRUE(fs::exists(session.extractedFile()));
    EXPECT_TRUE(fs::exists(dir / "a.zip"));

    if (runtimeBefore) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    if (tmpBefore)
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

// Work folders of earlier runs go at start; one that a running copy holds
// (its lock file locked) stays, and so does anything that is not ours.
TEST_F(DocumentSessionTest, StaleWorkFoldersAreRemovedAndHeldOnesKept) {
    const fs::path base = dir / "base";
    ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
    for (const char* name : {"Q_Z_TEMP_1", "Q_Z_TEMP_2", "other"}) {
        fs::create_directories(base / name / "sub");
        write(std::string("base/") + name + "/sub/x.txt", "x");
    }
    const int held = ::open((base / "Q_Z_TEMP_2.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);

    EXPECT_EQ(DocumentSession::removeStaleWorkFolders(base), 1);
    EXPECT_FALSE(fs::exists(base / "Q_Z_TEMP_1"));
    EXPECT_TRUE(fs::exists(base / "Q_Z_TEMP_2" / "sub" / "x.txt")) << "held by a running copy";
    EXPECT_TRUE(fs::exists(base / "other" / "sub" / "x.txt"));
    ::close(held);
    EXPECT_EQ(DocumentSession::removeStaleWorkFolders(base), 1);
    EXPECT_FALSE(fs::exists(base / "Q_Z_TEMP_2"));

    // The folder of this run's open archive is held for as long as it runs.
    test::writeZip(dir / "held.zip", {{"a.txt", "A"}});
    ASSERT_TRUE(session.open(dir / "held.zip", 0, OpenOrigin::User));
    DocumentSession::removeStaleWorkFolders();
    EXPECT_TRUE(fs::exists(session.extractedFile()));
}

// A file without write permission is not replaced by a save: the save
// failure message, and the file as it was.
TEST_F(DocumentSessionTest, ReadOnlyFilesAreNotReplaced) {
    const fs::path file = write("ro.txt", "protected");
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    editor.selectAll();
    editor.replaceSelectionUtf8("changed");
    EXPECT_FALSE(session.save());
    EXPECT_EQ(lastQuestion().text, gbk("保存失败！无法写出文件"));
    EXPECT_EQ(contentOf(file), "protected");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(session.saved());
}

// Two windows on one file: the second save would silently throw away what
// the first wrote, so a save asks whenever the file is not as this
// document read or wrote it (another inode, size or modification time).
TEST_F(DocumentSessionTest, ASaveAsksBeforeOverwritingAFileChangedOnDisk) {
    const auto otherWindow = [](const fs::path& p) { ASSERT_TRUE(writeFileAtomic(p, "other window")); };
    const auto inPlace = [](const fs::path& p) {
        const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "+more", 5), 5);
        ::close(fd);
    };
    const auto touched = [](const fs::path& p) {
        const timespec earlier[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), earlier, 0), 0);
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        ConfirmResult answer;
        bool saved;
        const char* fileAfter;  // nullptr: as the other writer left it
        const char* editorAfter;
    } cases[] = {
        {"replaced, overwrite", otherWindow, ConfirmResult::Yes, true, "this window", "this window"},
        {"replaced, reload", otherWindow, ConfirmResult::No, false, nullptr, "other window"},
        {"replaced, cancel", otherWindow, ConfirmResult::Cancel, false, nullptr, "this window"},
        {"written in place, cancel", inPlace, ConfirmResult::Cancel, false, nullptr, "this window"},
        {"only its time changed, overwrite", touched, ConfirmResult::Yes, true, "this window", "this window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.markSaved();
        const fs::path file = write("shared.txt", "as opened");
        ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
        editor.setTextUtf8("first edit");
        const size_t questions = prompt.asked().size();
        ASSERT_TRUE(session.save());
        EXPECT_EQ(prompt.asked().size(), questions) << "nothing changed outside: no question";

        editor.setTextUtf8("this window");
        c.change(file);
        const std::string outside = contentOf(file);
        prompt.answerConfirm(c.answer);
        EXPECT_EQ(session.save(), c.saved);
        ASSERT_EQ(prompt.asked().size(), questions + 1);
        EXPECT_EQ(lastQuestion().title, gbk("文件已被修改"));
        EXPECT_EQ(lastQuestion().layout, ConfirmLayout::YesNoCancel);
        EXPECT_NE(lastQuestion().text.find(DocumentSession::ansiFromPath(file)), std::string::npos);
        EXPECT_EQ(contentOf(file), c.fileAfter ? std::string(c.fileAfter) : outside);
        EXPECT_EQ(editorText(), c.editorAfter);

        // Once overwritten or reloaded, the document knows the file again.
        if (c.answer != ConfirmResult::Cancel) {
            editor.setTextUtf8("later edit");
            EXPECT_TRUE(session.save());
            EXPECT_EQ(prompt.asked().size(), questions + 1);
            EXPECT_EQ(contentOf(file), "later edit");
        }
    }
}

TEST_F(DocumentSessionTest, AFileDeletedOnDiskIsSimplyWrittenAgain) {
    const fs::path file = write("gone.txt", "as opened");
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    fs::remove(file);
    editor.setTextUtf8("kept text");
    EXPECT_TRUE(session.save());
    EXPECT_TRUE(prompt.asked().empty());
    EXPECT_EQ(contentOf(file), "kept text");
}

}  // namespace
}  // namespace qm
