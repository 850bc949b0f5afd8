/*
 * These tests exercise the file operations window through a real MainWindow with default settings
 * and a temporary data home. They open it with Ctrl+6, the toolbar button, a drop on that button,
 * or runCommand. The drop helper waits for dropFinished, because dropped files are read
 * asynchronously. The editor's text serves both as the target of exports and as the source of new
 * names through receiveText. carryOut applies the selected mode to the listed files and fills the
 * result panel with the mode and the success and failure counts.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include "base/FileIO.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/FileContent.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/FileOpsWindow.h"
#include "ui/MainWindow.h"
#include "ui/ToolBarStrip.h"

namespace qm {
namespace {
namespace fs = std::filesystem;

class FileOpsWindowTest : public ::testing::Test {
protected:
    FileOpsWindowTest() { window.show(); }
    // Closes every other top-level widget left open by a test before the main window is destroyed.
    ~FileOpsWindowTest() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &window) w->close();
    }
    void load(std::string_view utf8) { window.editor().setTextUtf8(utf8); }
    std::string text() { return std::string(window.editor().wholeTextUtf8()); }
    // Returns the window only when it exists and is visible, so a closed window counts as not
    // open; the first test relies on this to show the toolbar button reopening the same object.
    FileOpsWindow* openWindow() {
        auto* found = window.findChild<FileOpsWindow*>();
        return found && found->isVisible() ? found : nullptr;
    }
    fs::path file(const std::string& name, std::string_view bytes = "") {
        EXPECT_TRUE(writeFileAtomic(dir / name, bytes));
        return dir / name;
    }
    // Drops the files on the window and waits for them to be read.
    void drop(FileOpsWindow& ops, const std::vector<fs::path>& paths) {
        // The spy is created before dropFiles so that a drop finishing synchronously is still
        // counted.
        QSignalSpy finished(&ops, &FileOpsWindow::dropFinished);
        ops.dropFiles(paths);
        ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    }
    static QStringList column(QTreeWidget& list, int column) {
        QStringList cells;
        for (int i = 0; i < list.topLevelItemCount(); ++i) cells << list.topLevelItem(i)->text(column);
        return cells;
    }

    QApplication& app = test::application();
    test::DataHome home;
    test::TempDir dir;
    SettingsStore settings = SettingsStore::withDefaults();
    MainWindow window{settings};
};

TEST_F(FileOpsWindowTest, CtrlSixAndTheToolbarButtonOpenTheWindow) {
    EXPECT_EQ(openWindow(), nullptr);
    QTest::keyClick(&window.editorWidget(), Qt::Key_6, Qt::ControlModifier);
    FileOpsWindow* ops = openWindow();
    ASSERT_NE(ops, nullptr);
    EXPECT_EQ(ops->windowTitle(), QStringLiteral("文件操作窗口"));
    // 220 / 255 ≈ 0.863, compared within 0.01.
    EXPECT_NEAR(ops->windowOpacity(), 220.0 / 255.0, 0.01);
    ops->close();
    auto* toolbar = window.findChild<ToolBarStrip*>();
    ASSERT_NE(toolbar, nullptr);
    toolbar->setExpanded(true);
    QToolButton* button = toolbar->button(QStringLiteral("文件"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(openWindow(), ops);
}

TEST_F(FileOpsWindowTest, FilesDroppedOnTheToolbarButtonFillTheWindow) {
    const fs::path a = file("a.txt", "A");
    const fs::path b = file("b.mp4", "B");
    auto* toolbar = window.findChild<ToolBarStrip*>();
    ASSERT_NE(toolbar, nullptr);
    toolbar->setExpanded(true);
    // Expanding the strip and letting pending events run brings the button's visibility and
    // geometry up to date before its center is used as the drop point.
    QApplication::processEvents();
    QToolButton* button = toolbar->button(QStringLiteral("文件"));
    ASSERT_TRUE(button->isVisible());
    ASSERT_EQ(toolbar->commandAt(button->geometry().center()), FeatureCommand::FileOperations);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(a.string())),
                  QUrl::fromLocalFile(QString::fromStdString(b.string()))});
    const QPoint onButton = button->geometry().center();
    // The drag must be accepted on enter, or the drop that follows would not reach the window.
    QDragEnterEvent enter(onButton, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(toolbar, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(onButton), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(toolbar, &event);
    FileOpsWindow* ops = openWindow();
    ASSERT_NE(ops, nullptr);
    QSignalSpy finished(ops, &FileOpsWindow::dropFinished);
    // The wait happens only while the window is still busy reading the dropped files.
    ASSERT_TRUE(!ops->busy() || finished.wait(10000));
    // The name column splits at the extension ("a" and "txt"), and the editor stays empty, because
    // a drop fills the window rather than opening the file.
    EXPECT_EQ(column(ops->fileList(), 0), (QStringList{"a", "b"}));
    EXPECT_EQ(column(ops->fileList(), 1), (QStringList{"txt", "mp4"}));
    EXPECT_EQ(column(ops->infoList(), 2), (QStringList{"1 字节", "1 字节"}));
    EXPECT_FALSE(ops->fileList().topLevelItem(1)->icon(0).isNull());  // a video
    EXPECT_EQ(text(), "") << "the dropped file was not opened";
}

TEST_F(FileOpsWindowTest, ExportEditReceiveAndRename) {
    // The comma expression runs the command first and then looks the window up.
    FileOpsWindow* ops = (window.runCommand(FeatureCommand::FileOperations), openWindow());
    ASSERT_NE(ops, nullptr);
    drop(*ops, {file("a.txt", "A"), file("b.txt", "B")});
    load("old text");
    // Exporting without insert replaces the whole editor text with one file name per line, each
    // ending in CRLF, the last one included.
    ops->exportText(false);
    EXPECT_EQ(text(), "a.txt\r\nb.txt\r\n");
    load("c.md\r\nd.txt");
    // Each editor line becomes a new name, split at the extension into columns 4 and 5; carrying
    // out renames a.txt to c.md and b.txt to d.txt, keeping their contents.
    ops->receiveText();
    EXPECT_EQ(column(ops->fileList(), 4), (QStringList{"c", "d"}));
    EXPECT_EQ(column(ops->fileList(), 5), (QStringList{"md", "txt"}));
    ops->carryOut();
    EXPECT_TRUE(ops->resultPanel().isVisibleTo(ops));
    EXPECT_EQ(ops->resultMode().text(), QStringLiteral("重命名"));
    EXPECT_EQ(ops->resultSucceeded().text(), QStringLiteral("2"));
    EXPECT_EQ(ops->resultFailed().text(), QStringLiteral("0"));
    EXPECT_EQ(test::contentOf(dir / "c.md"), "A");
    EXPECT_EQ(test::contentOf(dir / "d.txt"), "B");
    // Again: the old names are gone, so both fail; the panel hides.
    ops->carryOut();
    EXPECT_FALSE(ops->resultPanel().isVisibleTo(ops));
    EXPECT_EQ(ops->resultFailed().text(), QStringLiteral("2"));
}

TEST_F(FileOpsWindowTest, ExportOptionsAndTheRightClickInsertion) {
    FileOpsWindow* ops = (window.runCommand(FeatureCommand::FileOperations), openWindow());
    ASSERT_NE(ops, nullptr);
    // 2000 bytes shows as "1 KB": 2000 / 1024 is about 1.95, which is shown as 1.
    drop(*ops, {file("x.txt", std::string(2000, 'x'))});
    ops->option(4).setChecked(true);
    ops->option(6).setChecked(true);  // ticks 选择框3 along
    EXPECT_TRUE(ops->option(3).isChecked());
    load("head\nSEL\ntail");  // an LF document keeps LF
    window.editor().selectChars(5, 8);
    // Inserting replaces the selection (characters 5 to 8, "SEL") with the name, the padded size
    // and a line feed, matching the document's LF line breaks.
    ops->exportText(true);
    EXPECT_EQ(text(), "head\nx      大小：1 KB\n\ntail");
}

TEST_F(FileOpsWindowTest, NewModeShowsThePathAndCreates) {
    FileOpsWindow* ops = (window.runCommand(FeatureCommand::FileOperations), openWindow());
    ASSERT_NE(ops, nullptr);
    drop(*ops, {file("seed.txt")});
    EXPECT_FALSE(ops->pathField().isVisibleTo(ops));
    // Option 5 switches to creating: the path field appears and column 3 hides; receiveText takes
    // the editor's lines as names without checking them.
    ops->option(5).setChecked(true);
    load("x.txt\r\ny\r\nbad/name");
    ops->receiveText();
    EXPECT_TRUE(ops->pathField().isVisibleTo(ops));
    EXPECT_TRUE(ops->fileList().isColumnHidden(3));
    EXPECT_EQ(column(ops->fileList(), 0), (QStringList{"x", "y", "bad/name"}));  // "[路径自动检查]" is off
    ops->setAllFolders();
    EXPECT_EQ(column(ops->fileList(), 1), (QStringList{"文件夹", "文件夹", "文件夹"}));
    ops->pathField().setText(QString::fromStdString((dir / "made").string()));
    fs::create_directories(dir / "made");
    // Inside "made", x and y are created while "bad/name" fails, giving 2 successes and 1 failure.
    ops->carryOut();
    EXPECT_EQ(ops->resultMode().text(), QStringLiteral("新建"));
    EXPECT_EQ(ops->resultSucceeded().text(), QStringLiteral("2"));
    EXPECT_EQ(ops->resultFailed().text(), QStringLiteral("1"));
    EXPECT_TRUE(fs::is_directory(dir / "made" / "x"));
    EXPECT_TRUE(fs::is_directory(dir / "made" / "y"));
    // With an empty path, carrying out writes the error message into the path field itself.
    ops->pathField().setText({});
    ops->carryOut();
    EXPECT_EQ(ops->pathField().text(), QStringLiteral("路径不能为空！"));
}

TEST_F(FileOpsWindowTest, IllegalNamesAreMarkedWhenTheSettingAsks) {
    // With this flag on, receiveText replaces a name it judges illegal, such as "..", with a
    // warning text.
    settings.setFlag(SettingKey::PluginExchange, true);
    FileOpsWindow* ops = (window.runCommand(FeatureCommand::FileOperations), openWindow());
    ASSERT_NE(ops, nullptr);
    ops->option(5).setChecked(true);
    load("ok\r\n..");
    ops->receiveText();
    EXPECT_EQ(column(ops->fileList(), 0), (QStringList{"ok", "文件名可能有非法字符"}));
}

TEST_F(FileOpsWindowTest, HeaderClicksWriteAColumn) {
    FileOpsWindow* ops = (window.runCommand(FeatureCommand::FileOperations), openWindow());
    ASSERT_NE(ops, nullptr);
    drop(*ops, {file("one.txt"), file("two")});
    load("");
    // Clicking info header 1 writes that column's cells, one per line: "txt" for one.txt and the
    // cell for two, which has no extension.
    emit ops->infoList().header()->sectionClicked(1);
    EXPECT_EQ(text(), "txt\r\n\t");
    load("L1\r\nL2\r\nL3");
    // With option 9 ticked, the names are appended to the existing lines in order, and the third
    // line, which has no file, stays as it was.
    ops->option(9).setChecked(true);
    emit ops->infoList().header()->sectionClicked(0);
    EXPECT_EQ(text(), "L1one\r\nL2two\r\nL3");
}

TEST_F(FileOpsWindowTest, EveryControlHasItsName) {
    FileOpsWindow* ops = (window.runCommand(FeatureCommand::FileOperations), openWindow());
    ASSERT_NE(ops, nullptr);
    // Every button, line edit and tree must carry an accessible name; other widgets are skipped.
    for (QWidget* control : ops->findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QLineEdit*>(control) &&
            !qobject_cast<QTreeWidget*>(control))
            continue;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
    }
    EXPECT_EQ(ops->findChild<QPushButton*>(QStringLiteral("<< 导出文本"))->toolTip(),
              QStringLiteral("左键覆盖全部文本，右键插入到编辑框当前位置"));
}

}  // namespace
}  // namespace qm
