// Monitor mode's ticks over the real editor widget: a file (with its
// encodings, disappearance and "%" paths) and a clipboard stand-in with and
// without sync; and the monitor window's model over Habit.ini.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "backup/MonitorWindowModel.h"
#include "backup/TextMonitor.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "document/DocumentBookkeeping.h"
#include "editor/ClipboardPort.h"
#include "editor/EditorTimeTree.h"
#include "settings/HabitStore.h"
#include "support/DataHome.h"
#include "support/ScintillaTestSupport.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionRig.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::gbk;

// A clipboard that counts what the program puts on it.
class FakeClipboard : public ClipboardPort {
public:
    // Empty content counts as no text for hasText, so a clipboard left at "" offers the monitor
    // nothing to take.
    std::string content;
    // Counts every setText call; the tests read it to show that no write-back happened (file mode,
    // sync off) or that exactly one did.
    int sets = 0;
    bool hasText() override { return !content.empty(); }
    std::string text() override { return content; }
    void setText(std::string_view utf8) override {
        content = utf8;
        ++sets;
    }
    std::string contentAsPlainText() override { return content; }
};

// Members used below but not declared here (editor, timeTree, session, settings, dialogs,
// editorText) come from the protected SessionRig base.
class TextMonitorTest : public ::testing::Test, protected test::SessionRig {
protected:
    TextMonitorTest() {
        // The save-point mode source is pinned to false for every test built on this fixture.
        timeTree.setSavePointModeSource([] { return false; });
    }

    // Starts file mode on an ANSI path with a 1.0 second period and sync off, the setup most file
    // tests share.
    void watchFile(const std::string& ansiPath) {
        monitor.start(MonitorSetup{MonitorMode::File, ansiPath, 1.0, false});
    }

    test::TempDir dir;
    FakeClipboard clipboard;
    // Declared after dir and clipboard, so by member initialisation order the clipboard already
    // exists when the monitor binds to it.
    TextMonitor monitor{editor, clipboard, settings};
};

TEST_F(TextMonitorTest, AFileChangeOnDiskReplacesTheEditorTextAndLandsInTheTimeTree) {
    const fs::path file = dir / "日志.txt";
    ASSERT_TRUE(writeFileAtomic(file, gbk("第一行\r\n")));
    watchFile(DocumentSession::ansiFromPath(file));
    clipboard.content = "untouched";

    // The first tick after start loads the file although nothing changed on disk since start; the
    // second identical tick reports Nothing and leaves the time-tree position where it was, so
    // unchanged content is not recorded again.
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::EditorReplaced);
    EXPECT_EQ(editorText(), "第一行\r\n");
    const int position = timeTree.position();
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::Nothing);
    EXPECT_EQ(timeTree.position(), position);

    // Appending changes the bytes on disk; the next tick replaces the editor text, moves the time
    // tree and leaves the session unsaved.
    ASSERT_TRUE(appendFile(file, gbk("第二行\r\n")));
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::EditorReplaced);
    EXPECT_EQ(editorText(), "第一行\r\n第二行\r\n");
    EXPECT_NE(timeTree.position(), position);
    EXPECT_FALSE(session.saved());

    EXPECT_EQ(clipboard.sets, 0) << "file mode never touches the clipboard";
    EXPECT_EQ(clipboard.content, "untouched");
}

TEST_F(TextMonitorTest, TheFileEncodingIsDetectedByItsMark) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"ANSI", gbk("青篁笺")},
        {"UTF-8", "\xEF\xBB\xBF青篁笺"},
        {"UTF-16LE", std::string("\xFF\xFE\x52\x97\xC1\x7B\x3A\x7B", 8)},
        {"UTF-16BE", std::string("\xFE\xFF\x97\x52\x7B\xC1\x7B\x3A", 8)},
    };
    const fs::path file = dir / "e.txt";
    // Monitoring starts before the file exists; each case rewrites the same path.
    watchFile(DocumentSession::ansiFromPath(file));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileAtomic(file, c.bytes));
        // Every case decodes to the same editor text, yet each tick still reports EditorReplaced,
        // so the change is detected on the file's bytes, not by comparing the editor's text.
        EXPECT_EQ(monitor.tick(), TextMonitor::Tick::EditorReplaced);
        EXPECT_EQ(editorText(), "青篁笺");
    }
}

TEST_F(TextMonitorTest, AMissingFileEmptiesTheEditorOnceUntilItComesBack) {
    const fs::path file = dir / "gone.txt";
    ASSERT_TRUE(writeFileAtomic(file, "here"));
    watchFile(DocumentSession::ansiFromPath(file));
    monitor.tick();
    ASSERT_EQ(editorText(), "here");

    fs::remove(file);
    // A vanished file empties the editor on the tick that notices it; the next tick reports
    // Nothing and keeps what was typed, so the absence is acted on only once.
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::EditorReplaced);
    EXPECT_EQ(editorText(), "");
    editor.setTextUtf8("typed meanwhile");
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::Nothing);
    EXPECT_EQ(editorText(), "typed meanwhile");

    // The file's return counts as a change and replaces the typed text.
    ASSERT_TRUE(writeFileAtomic(file, "back"));
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::EditorReplaced);
    EXPECT_EQ(editorText(), "back");
}

TEST_F(TextMonitorTest, APercentPathStandsForThePlayersFolder) {
    const fs::path player = dir / "player";
    fs::create_directories(player / "frames");
    ASSERT_TRUE(writeFileAtomic(player / "frames" / "1.txt", "frame"));
    monitor.setPlayerFolder([&] { return player; });
    // The leading "%" is resolved against the player folder callback and the backslash becomes a
    // path separator: "%frames\1.txt" gives player/frames/1.txt.
    watchFile("%frames\\1.txt");
    EXPECT_EQ(monitor.monitoredFile(), player / "frames" / "1.txt");
    monitor.tick();
    EXPECT_EQ(editorText(), "frame");

    // A monitor with no player folder callback resolves "%" against DataRoot::root() instead.
    TextMonitor unbound{editor, clipboard, settings};
    unbound.start(MonitorSetup{MonitorMode::File, "%a.txt", 1.0, false});
    EXPECT_EQ(unbound.monitoredFile(), DataRoot::root() / "a.txt");
}

TEST_F(TextMonitorTest, TheClipboardFillsTheEditorAndWithSyncTheEditorFillsTheClipboard) {
    clipboard.content = "abc";
    monitor.start(MonitorSetup{MonitorMode::Clipboard, {}, 0.5, true});
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::EditorReplaced);
    EXPECT_EQ(editorText(), "abc");

    // Typing at the end makes the editor differ from what the clipboard gave it.
    editor.setCaretPos(editor.textLength());
    editor.replaceSelectionUtf8("d");
    // With sync on, the edit goes to the clipboard once; the following tick reports Nothing and
    // sets stays 1, so the monitor does not take its own clipboard write for an outside change.
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::ClipboardReplaced);
    EXPECT_EQ(clipboard.content, "abcd");
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::Nothing);
    EXPECT_EQ(clipboard.sets, 1);

    // Text set on the clipboard from outside replaces the editor again, multi-byte and astral
    // characters included.
    clipboard.content = "复制的😀한";
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::EditorReplaced) << "a change outside wins over the editor's";
    EXPECT_EQ(editorText(), "复制的😀한");
}

TEST_F(TextMonitorTest, WithoutSyncTheEditorNeverReachesTheClipboard) {
    clipboard.content = "abc";
    monitor.start(MonitorSetup{MonitorMode::Clipboard, {}, 1.0, false});
    monitor.tick();
    editor.setTextUtf8("abcd");
    // With sync off the edited editor text stays local: tick reports Nothing and setText is never
    // called.
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::Nothing);
    EXPECT_EQ(clipboard.content, "abc");
    EXPECT_EQ(clipboard.sets, 0);
}

TEST_F(TextMonitorTest, StartingAgainTakesTheSourceAfreshAndAStoppedMonitorDoesNothing) {
    std::vector<bool> told;
    monitor.setActiveChanged([&](bool on) { told.push_back(on); });
    clipboard.content = "same";
    monitor.start(MonitorSetup{MonitorMode::Clipboard, {}, 1.0, false});
    monitor.tick();
    editor.setTextUtf8("edited");
    // After stop, tick does nothing even though the editor differs from the clipboard.
    monitor.stop();
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::Nothing);
    monitor.start(MonitorSetup{MonitorMode::Clipboard, {}, 1.0, false});
    // Start forgets what the source held before, so the unchanged clipboard text "same" is applied
    // again over the edit.
    EXPECT_EQ(monitor.tick(), TextMonitor::Tick::EditorReplaced);
    EXPECT_EQ(editorText(), "same");
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

TEST(MonitorSetup, ThePeriodBecomesTheTimersMillisecondsWithinSaneBounds) {
    const std::pair<double, int> cases[] = {{0.5, 500},  {1.0, 1000}, {2.25, 2250}, {0.0, 100},
                                            {-3.0, 100}, {0.01, 100}, {NAN, 1000}};
    // Worked cases: 2.25 s gives 2250 ms; zero, negative and 0.01 s are raised to 100 ms; NaN
    // falls back to 1000 ms.
    for (auto [seconds, ms] : cases) {
        MonitorSetup setup;
        setup.periodSeconds = seconds;
        EXPECT_EQ(setup.periodMilliseconds(), ms) << seconds;
    }
}

class MonitorWindowModelTest : public TextMonitorTest {
protected:
    // Declared before model, so the store exists when the model is built over it.
    IniFile habits{DataRoot::userPath("Habit.ini")};
    MonitorWindowModel model{monitor, habits, dialogs};
};

TEST_F(MonitorWindowModelTest, OpeningShowsTheHistoryThePeriodAndTheMonitorsState) {
    // Keys 1 and 3 with no 2: history lists only the stored entries in key order, and the file
    // field opens on the first.
    ASSERT_TRUE(habits.write(gbk("文件监视历史"), "1", "/a.txt"));
    ASSERT_TRUE(habits.write(gbk("文件监视历史"), "3", "/c.txt"));
    model.opened();
    EXPECT_EQ(model.history(), (std::vector<std::string>{"/a.txt", "/c.txt"}));
    EXPECT_EQ(model.period, "1.0") << "no stored period";
    EXPECT_EQ(model.file, "/a.txt");
    EXPECT_EQ(model.mode, MonitorMode::File);
    EXPECT_TRUE(model.fileGroupEnabled());
    EXPECT_FALSE(model.clipboardGroupEnabled());
    EXPECT_FALSE(model.stopEnabled());

    // On the second opening a running monitor's setup (mode, sync, file) wins over the history,
    // and the stored period is shown.
    ASSERT_TRUE(habits.write(gbk("文件监视"), gbk("刷新时间"), "0.5"));
    monitor.start(MonitorSetup{MonitorMode::Clipboard, "/b.txt", 0.5, true});
    model.opened();
    EXPECT_EQ(model.period, "0.5");
    EXPECT_EQ(model.mode, MonitorMode::Clipboard);
    EXPECT_TRUE(model.sync);
    EXPECT_EQ(model.file, "/b.txt");
    EXPECT_TRUE(model.clipboardGroupEnabled());
    EXPECT_FALSE(model.fileGroupEnabled());
    EXPECT_TRUE(model.stopEnabled());
    model.stopMonitoring();
    EXPECT_FALSE(monitor.active());
    EXPECT_FALSE(model.stopEnabled());
}

TEST_F(MonitorWindowModelTest, EnablingPushesTheFileWritesThePeriodAndStartsMonitoring) {
    model.opened();
    // Enabling /x, /y, /x puts the last one first without a duplicate; reading three slots gives
    // /x, /y and an empty third.
    for (const char* f : {"/x.txt", "/y.txt", "/x.txt"}) {
        model.file = f;
        model.period = "0.5";
        model.enable();
    }
    EXPECT_EQ(HistoryList::read(habits, gbk("文件监视历史"), 3), (std::vector<std::string>{"/x.txt", "/y.txt", ""}));
    EXPECT_EQ(habits.read(gbk("文件监视"), gbk("刷新时间")), "0.5");
    ASSERT_TRUE(monitor.active());
    EXPECT_EQ(monitor.setup().file, "/x.txt");
    EXPECT_EQ(monitor.setup().periodMilliseconds(), 500);
    EXPECT_EQ(monitor.setup().mode, MonitorMode::File);

    model.mode = MonitorMode::Clipboard;
    model.sync = true;
    // "later" cannot be read as a number, so the started setup uses 1.0 s, i.e. 1000 ms.
    model.period = "later";
    model.enable();
    EXPECT_EQ(monitor.setup().mode, MonitorMode::Clipboard);
    EXPECT_TRUE(monitor.setup().sync);
    EXPECT_EQ(monitor.setup().periodMilliseconds(), 1000) << "an unreadable period reads as 1.0";
}

TEST_F(MonitorWindowModelTest, AFileComesFromTheDialogOrADrop) {
    // The scripted dialog holds one answer; the first chooseFile consumes it with an Open dialog
    // under the given title.
    dialogs.answer(dir / "选的.txt");
    ASSERT_TRUE(model.chooseFile());
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].kind, ScriptedFileDialog::Kind::Open);
    EXPECT_EQ(dialogs.asked()[0].title, gbk("选择一个要监视的文本文件"));
    EXPECT_EQ(model.file, DocumentSession::ansiFromPath(dir / "选的.txt"));

    // With no answer left, chooseFile returns false and the file field keeps the earlier choice.
    EXPECT_FALSE(model.chooseFile()) << "cancelled";
    EXPECT_EQ(model.file, DocumentSession::ansiFromPath(dir / "选的.txt"));

    // Of several dropped paths only the first is taken.
    model.dropFiles({dir / "拖的.txt", dir / "other.txt"});
    EXPECT_EQ(model.file, DocumentSession::ansiFromPath(dir / "拖的.txt"));
}

}  // namespace
}  // namespace qm
