#include "document/DocumentSession.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "largefile/ChunkSet.h"
#include "largefile/ChunkedLargeFiles.h"
#include "document/DocumentBookkeeping.h"
#include "base/ZipArchive.h"
#include "editor/EditorTimeTree.h"
#include "support/ScintillaTestSupport.h"
#include "settings/HabitStore.h"
#include "support/FileContent.h"
#include "support/TempDir.h"
#include "support/DataHome.h"
#include "support/SessionRig.h"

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
        : SessionRig(DocumentHooks{.moveToTrash = [this](const fs::path& p) {
              trashed.push_back(p);
              return fs::remove(p);
          }}) {}

    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        EXPECT_TRUE(writeFileAtomic(p, bytes));
        return p;
    }
    const ScriptedPrompt::Asked& lastQuestion() { return prompt.asked().back(); }

    test::TempDir dir;
    std::vector<fs::path> trashed;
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

    settings.setFlag(SettingKey::SaveWithoutBom, true);
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(file), "中a");

    settings.setFlag(SettingKey::SaveWithoutBom, false);
    session.selectSaveEncoding(TextEncoding::Ansi);
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(file), gbk("中a")) << "Ansi never has a mark";
    session.selectSaveEncoding(TextEncoding::Utf16Be);
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(file), std::string("\xFE\xFF\x4E\x2D\x00\x61", 6));
}

TEST_F(DocumentSessionTest, Utf8WithoutMarkReadsAsAnsiUntilReopenedAsUtf8) {
    fs::path file = write("u.txt", "中文");
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    EXPECT_EQ(session.encoding(), TextEncoding::Ansi);
    EXPECT_NE(editorText(), "中文");
    ASSERT_TRUE(session.canReopenWithEncoding());
    ASSERT_TRUE(session.open(file, static_cast<int>(TextEncoding::Utf8) + 1, OpenOrigin::User));
    EXPECT_EQ(editorText(), "中文");
    EXPECT_EQ(session.encoding(), TextEncoding::Utf8);
}

TEST_F(DocumentSessionTest, NormalLoadLosesCharactersOutsideGbkQuickLoadKeepsThem) {
    fs::path file = write("e.txt", "\xEF\xBB\xBF" "a\xF0\x9F\x98\x80" "b");
    settings.setFlag(SettingKey::QuickOpen, false);
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    // iconv reports the dropped character, so the fallback path answers with its replacement.
    EXPECT_EQ(editorText(), "a?b");
    settings.setFlag(SettingKey::QuickOpen, true);
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    EXPECT_EQ(editorText(), "a\xF0\x9F\x98\x80" "b");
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
    editor.replaceSelection(gbk("未保存"));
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

TEST_F(DocumentSessionTest, CompressedDocumentsAreRepackedOnSave) {
    fs::create_directories(dir / "pack");
    write("pack/notes.txt", gbk("旧内容"));
    ASSERT_TRUE(ZipArchive::compressFolder(dir / "pack", dir / "notes.qutxt").ok);
    ASSERT_TRUE(session.open(dir / "notes.qutxt", 0, OpenOrigin::User));
    EXPECT_TRUE(session.fromArchive());
    EXPECT_EQ(session.extractedFile().filename(), "notes.txt");
    EXPECT_EQ(editorText(), "旧内容");
    editor.selectAll();
    editor.replaceSelection(gbk("新内容"));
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
    editor.replaceSelection("y");
    prompt.answerConfirm(ConfirmResult::Yes);
    EXPECT_FALSE(session.newDocument()) << "yes saves and stops";
    EXPECT_EQ(contentOf(file), "yx");
    EXPECT_EQ(session.path(), file);
    EXPECT_TRUE(session.saved());

    editor.replaceSelection("z");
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
    editor.replaceSelection(gbk("新"));
    // A character GBK lacks, strict and conservative: the conversion yields nothing.
    widget.replaceSelectionUtf8("\xF0\x9F\x98\x80");
    settings.setInteger(SettingKey::EncodingStrategy, 2);
    settings.setFlag(SettingKey::ConservativeCodec, true);
    EXPECT_FALSE(session.save());
    ASSERT_FALSE(prompt.asked().empty());
    EXPECT_EQ(lastQuestion().text, gbk("保存失败！无法写出文件"));
    EXPECT_EQ(contentOf(file), "old") << "a failed conversion never empties the file";
    EXPECT_FALSE(session.saved());

    settings.setInteger(SettingKey::EncodingStrategy, 0);
    settings.setFlag(SettingKey::ConservativeCodec, false);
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
    prompt.answerInput(gbk("改名.txt"));
    ASSERT_TRUE(session.rename());
    EXPECT_EQ(session.path(), dir / "改名.txt");
    EXPECT_TRUE(fs::exists(dir / "改名.txt"));
    EXPECT_EQ(session.name(), "r") << "name and title wait for the next save or open";

    prompt.answerInput("../escape.txt");
    EXPECT_FALSE(session.rename());
    EXPECT_EQ(lastQuestion().title, gbk("重命名失败"));
    EXPECT_TRUE(fs::exists(dir / "改名.txt"));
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
    fs::path file = write("p.txt", text);
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    editor.selectRange(editor.posFromLine(30), editor.posFromLine(30) + 4);
    ASSERT_TRUE(session.pushReadingPosition(HabitStore::global().file()));
    session.newDocument();
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    EXPECT_EQ(editor.selectionStartPos(), editor.posFromLine(30));
    EXPECT_EQ(editor.selectionEndPos(), editor.posFromLine(30) + 4);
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
        {TextEncoding::Ansi, false, true, gbk(utf8)},
        {TextEncoding::Utf8, true, false, "\xEF\xBB\xBF" + utf8},
        {TextEncoding::Utf8, false, true, utf8},
        {TextEncoding::Utf16Le, true, false, "\xFF\xFE" + le},
        {TextEncoding::Utf16Le, false, true, le},
        {TextEncoding::Utf16Be, true, false, "\xFE\xFF" + be},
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
    editor.replaceSelection(gbk("比八个字节长得多的新内容"));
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
    EXPECT_EQ(editor.wholeText(false), big.substr(0, 750)) << "chunk 1 is shown";
    ASSERT_TRUE(chunks.switchTo(2));
    editor.setCaretPos(0);
    editor.replaceSelection(gbk("编辑"));
    ASSERT_TRUE(chunks.switchTo(3));
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(bigFile), big.substr(0, 750) + gbk("编辑") + big.substr(750));
    EXPECT_TRUE(chunks.active()) << "saving keeps the chunks";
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
    for (const char* typed : {"甲", "乙", "丙", "丁"}) editor.replaceSelection(gbk(typed));
    editor.setText(gbk("全新"), true);
    ASSERT_EQ(timeTree.position(), 1);

    struct Expected {
        int slot;
        std::string text;
    };
    const std::vector<Expected> backSteps = {
        {3, "全新"}, {2, "甲乙丙丁"}, {1, "全新"}, {3, "全新"}, {2, "甲乙丙丁"}};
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

}  // namespace
}  // namespace qm
