// Monitor mode against the real X clipboard (run under Xvfb), with xclip as
// the outside program that writes and reads it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>

#include "backup/TextMonitor.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "platform/QtClipboard.h"
#include "platform/ScintillaWidget.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "support/XClipboard.h"
#include "ui/MonitorTimer.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

QApplication& application() {
    return test::application(test::Display::RealX);
}

using test::OutsideClipboard;
using test::runEventsUntil;
using test::xclipRead;

class ClipboardMonitorTest : public ::testing::Test {
protected:
    ClipboardMonitorTest() {
        widget.resize(600, 400);
        widget.show();
    }
    std::string editorText() { return std::string(widget.textUtf8()); }
    // A key typed by the user gives the program a fresh X server time;
    // without one, Qt may take the clipboard with a time older than the
    // outside owner's and the server ignores it. A property change of the
    // window stands in for that key here.
    void userInput() {
        widget.setWindowTitle(QString::number(++inputs_));
        runEventsUntil([] { return false; }, 30);
    }

    QApplication& app = application();
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess editor{widget, settings};
    QtClipboard clipboard;
    TextMonitor monitor{editor, clipboard, settings};
    MonitorTimer timer{monitor};
    OutsideClipboard outside;
    int inputs_ = 0;
};

TEST_F(ClipboardMonitorTest, CopiedTextComesInAndWithSyncTypedTextGoesOut) {
    monitor.start(MonitorSetup{MonitorMode::Clipboard, {}, 0.5, true});
    ASSERT_TRUE(timer.running());

    outside.write("abc");
    EXPECT_TRUE(runEventsUntil([&] { return editorText() == "abc"; })) << editorText();

    editor.setCaretPos(editor.textLength());
    userInput();
    QTest::keyClicks(&widget, "d");
    EXPECT_TRUE(runEventsUntil([&] { return xclipRead() == "abcd"; }, 3000));
    EXPECT_EQ(editorText(), "abcd");

    outside.write("青篁笺");
    EXPECT_TRUE(runEventsUntil([&] { return editorText() == "青篁笺"; })) << editorText();
}

TEST_F(ClipboardMonitorTest, WithoutSyncTypingLeavesTheClipboardAlone) {
    monitor.start(MonitorSetup{MonitorMode::Clipboard, {}, 0.5, false});
    outside.write("abc");
    ASSERT_TRUE(runEventsUntil([&] { return editorText() == "abc"; })) << editorText();
    editor.setCaretPos(editor.textLength());
    userInput();
    QTest::keyClicks(&widget, "d");
    runEventsUntil([] { return false; }, 1200);
    EXPECT_EQ(xclipRead(), "abc");
    EXPECT_EQ(editorText(), "abcd");
}

TEST_F(ClipboardMonitorTest, FileMonitoringNeverTouchesTheClipboard) {
    test::TempDir dir;
    const fs::path file = dir / "watched.txt";
    ASSERT_TRUE(writeFileAtomic(file, "one\r\n"));
    outside.write("keep");
    monitor.start(MonitorSetup{MonitorMode::File, utf8ToAnsi(file.string()), 0.5, true});
    ASSERT_TRUE(runEventsUntil([&] { return editorText() == "one\r\n"; }));
    ASSERT_TRUE(appendFile(file, "two\r\n"));
    ASSERT_TRUE(runEventsUntil([&] { return editorText() == "one\r\ntwo\r\n"; }));
    userInput();
    QTest::keyClicks(&widget, "x");
    runEventsUntil([] { return false; }, 1200);
    EXPECT_EQ(xclipRead(), "keep");
}

}  // namespace
}  // namespace qm
