/*
 * These tests drive the batch file window directly. The fixture builds it with a scripted prompt
 * and file dialog as its ports, records open-in-editor requests in opened, and sets code page 936
 * and a replacement-tables folder inside the temporary directory. Each test drops paths into the
 * list and sets the find and replace boxes and options. runToEnd then clicks "执行操作" and waits for
 * runFinished, because the work runs on a worker. The tests check file bytes, the counter, the
 * progress bar and the prompts afterwards. The first test instead reaches the window through
 * MainWindow's built-in extension 1016.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/ExtensionLibrary.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/FileContent.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/FileBatchWindow.h"
#include "ui/MainWindow.h"
#include "ui/ToolWindowSupport.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::application;
using test::contentOf;

TEST(FileBatchWindowFeature, BuiltIn1016OpensTheWindow) {
    QApplication& app = application();
    (void)app;
    test::DataHome home;
    SettingsStore settings = SettingsStore::withDefaults();
    MainWindow window{settings};
    window.show();
    // Running built-in 1016 creates the batch window as a child of the main window, which is why
    // findChild can reach it.
    ASSERT_TRUE(window.extensions().run(1016));
    auto* batch = window.findChild<FileBatchWindow*>();
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->isVisible());
    EXPECT_EQ(batch->windowTitle(), QStringLiteral("文件批量处理"));
    batch->close();
}

class FileBatchWindowTest : public ::testing::Test {
protected:
    FileBatchWindowTest() {
        opened.clear();
        // The window is created in the constructor body, after prompt, files, dir and opened
        // exist, since the ports refer to them; the drop converter and wizard ports stay empty.
        window = new FileBatchWindow({.prompt = prompt,
                                      .files = files,
                                      .openInEditor = [this](const fs::path& p) { opened.push_back(p); },
                                      .openDropConverter = {},
                                      .openWizard = {},
                                      .codePage = 936,
                                      .tablesFolder = dir / "常用替换表"});
        window->show();
    }
    // window is a QPointer, so if the widget has already been destroyed the check skips close().
    ~FileBatchWindowTest() override {
        if (window) window->close();
    }
    fs::path fileWith(const std::string& name, const std::string& bytes) {
        const fs::path path = dir / name;
        EXPECT_TRUE(writeFileAtomic(path, bytes));
        return path;
    }
    template <typename T>
    T* child(const char* name) {
        return window->findChild<T*>(QString::fromUtf8(name));
    }
    // List-menu actions are found by object name, which here is the full menu text including the
    // mnemonic.
    QAction* action(const char* name) { return window->listMenu()->findChild<QAction*>(QString::fromUtf8(name)); }
    // Column 3 of each row holds the full path, so this returns the list's files in display order.
    std::vector<fs::path> listed() {
        std::vector<fs::path> paths;
        for (int i = 0; i < window->list()->topLevelItemCount(); ++i)
            paths.emplace_back(window->list()->topLevelItem(i)->text(3).toStdString());
        return paths;
    }
    FileBatchOutcome runToEnd() {
        // The spy is created before the click so a run that finishes at once is still counted; the
        // wait allows up to 30 s.
        QSignalSpy finished(window, &FileBatchWindow::runFinished);
        child<QPushButton>("执行操作")->click();
        EXPECT_TRUE(window->running() || finished.count() == 1);
        EXPECT_TRUE(finished.count() == 1 || finished.wait(30000));
        EXPECT_FALSE(window->running());
        // The outcome is the first argument of the first runFinished; without a signal a default
        // outcome is returned.
        return finished.isEmpty() ? FileBatchOutcome{} : finished.front().front().value<FileBatchOutcome>();
    }

    QApplication& app = application();
    test::TempDir dir;
    ScriptedPrompt prompt;
    ScriptedFileDialog files;
    std::vector<fs::path> opened;
    QPointer<FileBatchWindow> window;
};

TEST_F(FileBatchWindowTest, RunsOnTheWorkerAndShowsCounterAndMessages) {
    // locked is made read-only (0444) so that writing the result back fails for it.
    const fs::path a = fileWith("a.txt", "\xBE\xC9");  // 旧 in GBK
    const fs::path locked = fileWith("locked.txt", "\xBE\xC9");
    ::chmod(locked.c_str(), 0444);
    // The missing path is dropped without being listed; the size column shows "2 字节" for the two
    // stored bytes.
    window->dropPaths({a, dir / "missing.txt", locked});
    EXPECT_EQ(listed(), (std::vector<fs::path>{a, locked}));
    EXPECT_EQ(window->list()->topLevelItem(0)->text(2), QStringLiteral("2 字节"));

    child<toolui::TextBox>("把")->setTextUtf8("旧");
    child<toolui::TextBox>("替换为")->setTextUtf8("新");
    child<QCheckBox>("备份源文件")->setChecked(true);
    // With backup on, a.txt gets the replacement's ANSI bytes and its original bytes move to
    // "a.txt_备份_.txt". The locked file keeps its content, the counter still reads 2/2, and one
    // prompt reports the write error starting with the locked path.
    runToEnd();
    EXPECT_EQ(contentOf(a), "\xD0\xC2");
    EXPECT_EQ(contentOf(dir / "a.txt_备份_.txt"), "\xBE\xC9");
    EXPECT_EQ(contentOf(locked), "\xBE\xC9");
    EXPECT_EQ(window->counter()->text(), QStringLiteral("2/2"));
    EXPECT_TRUE(window->counter()->accessibleName().isEmpty());  // read as its text
    EXPECT_EQ(window->progress()->value(), 2);
    ASSERT_EQ(prompt.asked().size(), 1u);
    // rfind with position 0 is a prefix test; the prompt's title and text are ANSI, so both are
    // converted back before comparing.
    EXPECT_EQ(ansiToUtf8(prompt.asked()[0].text).rfind("写出文件出错：" + locked.string(), 0), 0u);
    EXPECT_EQ(ansiToUtf8(prompt.asked()[0].title), "处理批量文件");
}

// "把" and "替换为" give the characters as typed: U+00A0 is not a space,
// U+2028 is not a line break (Qt's plain-text form would make them so).
TEST_F(FileBatchWindowTest, TheBoxesGiveNoBreakSpacesAndLineSeparatorsAsTyped) {
    // The file mixes an ordinary space, a no-break space, a line separator and CRLF, so only an
    // exact character match changes it.
    const fs::path a = fileWith("a.txt", "x y\u00a0z\u2028w\r\n");
    window->dropPaths({a});
    auto* find = child<toolui::TextBox>("把");
    auto* replacement = child<toolui::TextBox>("替换为");
    // Typed, not set: the box's own document is what is read.
    find->insertPlainText(QString::fromUtf8("\u00a0"));
    replacement->insertPlainText(QString::fromUtf8("_\u2028"));
    EXPECT_EQ(find->textUtf8(), "\u00a0");
    EXPECT_EQ(replacement->textUtf8(), "_\u2028");
    runToEnd();
    EXPECT_EQ(contentOf(a), "x y_\u2028z\u2028w\r\n");
}

TEST_F(FileBatchWindowTest, ARefusedMergeTargetUnchecksMergingAndTheListIsRebuilt) {
    const fs::path a = fileWith("a.txt", "1"), b = fileWith("b.txt", "2");
    window->dropPaths({a, b});
    child<QCheckBox>("合并为一个文本")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>("合并文件")->isEnabled());
    // The target sits in a folder "none" that does not exist, so the merge is refused rather than
    // run.
    child<QLineEdit>("合并文件")->setText(QString::fromStdString((dir / "none" / "m.txt").string()));
    const FileBatchOutcome outcome = runToEnd();
    EXPECT_TRUE(outcome.mergeRefused);
    // After a refusal, merging is unticked and the target field disabled, so the next run would
    // not retry it.
    EXPECT_FALSE(child<QCheckBox>("合并为一个文本")->isChecked());
    EXPECT_FALSE(child<QLineEdit>("合并文件")->isEnabled());
    EXPECT_EQ(ansiToUtf8(prompt.asked().at(0).title), "批量文件处理-合并");

    // Merging again with a proposed target from "...": both texts, sources deleted, list rebuilt.
    child<QCheckBox>("合并为一个文本")->setChecked(true);
    child<QCheckBox>("合并后删除源文件")->setChecked(true);
    // The dialog answer has no extension; the window adds ".txt", and it proposes "合并文件_.txt" in
    // the folder of the listed files.
    files.answer(dir / "merged");
    window->chooseMergeTarget();
    ASSERT_EQ(files.asked().size(), 1u);
    EXPECT_EQ(ansiToUtf8(files.asked()[0].title), "合并文件为");
    EXPECT_EQ(files.asked()[0].proposedName, (dir / "合并文件_.txt").string());
    EXPECT_EQ(child<QLineEdit>("合并文件")->text().toStdString(), (dir / "merged.txt").string());
    // The merge joins the texts in list order ("1" then "2" gives "12"), deletes the sources, and
    // the rebuilt list comes out empty.
    runToEnd();
    EXPECT_EQ(contentOf(dir / "merged.txt"), "12");
    EXPECT_TRUE(listed().empty());
}

TEST_F(FileBatchWindowTest, ListMenuAndKeys) {
    const fs::path a = fileWith("a.txt", "1"), b = fileWith("b.txt", "2"), c = fileWith("c.txt", "3");
    window->dropPaths({a, b});
    // With "追加" ticked, the second drop appends c after a and b.
    child<QCheckBox>("追加")->setChecked(true);
    window->dropPaths({c});
    EXPECT_EQ(listed(), (std::vector<fs::path>{a, b, c}));

    QAction* down = action("向下移 &S (Crtl+↓)");
    QAction* up = action("向上移 &A (Crtl+↑)");
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(down->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Down));
    EXPECT_EQ(up->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Up));
    // Moving row 0 down swaps it with b, and the current item follows to row 1; moving up restores
    // a, b, c.
    window->list()->setCurrentItem(window->list()->topLevelItem(0));
    down->trigger();
    EXPECT_EQ(listed(), (std::vector<fs::path>{b, a, c}));
    EXPECT_EQ(window->list()->currentItem(), window->list()->topLevelItem(1));  // the selection follows
    up->trigger();
    EXPECT_EQ(listed(), (std::vector<fs::path>{a, b, c}));

    // "打开 &W" sends the current item, a (back at row 0), to openInEditor. "添加 &Q" takes the
    // dialog's answer and appends it at the end.
    action("打开 &W")->trigger();
    EXPECT_EQ(opened, (std::vector<fs::path>{a}));
    action("移除 &E")->trigger();
    EXPECT_EQ(listed(), (std::vector<fs::path>{b, c}));
    files.answer(a);
    action("添加 &Q")->trigger();
    EXPECT_EQ(listed(), (std::vector<fs::path>{b, c, a}));
    action("移除全部 &R")->trigger();
    EXPECT_TRUE(listed().empty());
    EXPECT_NE(action("拖放文件转换"), nullptr);
}

TEST_F(FileBatchWindowTest, CommonTablesWorkOnlyInListMode) {
    auto* tables = child<QComboBox>("常用替换表");
    ASSERT_NE(tables, nullptr);
    EXPECT_FALSE(tables->isEnabled());
    child<QCheckBox>("批量替换:")->setChecked(true);
    EXPECT_TRUE(tables->isEnabled());
    // The table's lines before the line starting with six backslashes go to "把" and the lines
    // after it go to "替换为"; choosing by the name without ".txt" loads it.
    ASSERT_TRUE(writeFileAtomic(dir / "常用替换表" / "表.txt", "a\r\nb\r\n" + std::string(6, '\\') + "1-2/////\r\nx"));
    window->chooseTable(QStringLiteral("表"));
    EXPECT_EQ(child<toolui::TextBox>("把")->textUtf8(), "a\r\nb");
    EXPECT_EQ(child<toolui::TextBox>("替换为")->textUtf8(), "x");

    // Find lines are "a" and "b" and the only replacement line is "x", so both letters in "a b c"
    // become "x".
    const fs::path file = fileWith("f.txt", "a b c");
    window->dropPaths({file});
    runToEnd();
    EXPECT_EQ(contentOf(file), "x x c");  // the missing replacement line is the last one
}

}  // namespace
}  // namespace qm
