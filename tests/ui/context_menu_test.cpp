// The editor's context menu on the real widget and the real X clipboard
// (run under Xvfb), with xclip as the outside program that writes and reads
// the clipboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

#include "codec/TextCodec.h"
#include "editor/EditCommands.h"
#include "editor/EditorTimeTree.h"
#include "editor/InternalClipboards.h"
#include "editor/TimeTree.h"
#include "platform/QtClipboard.h"
#include "platform/ScintillaWidget.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/TestApplication.h"
#include "support/XClipboard.h"
#include "ui/ContextMenu.h"

namespace qm {
namespace {

// The real X display is used because the menu's clipboard entries must reach the same clipboard
// that xclip reads and writes.
QApplication& application() {
    return test::application(test::Display::RealX);
}

using test::OutsideClipboard;
using test::runEventsUntil;
using test::xclipRead;

// Turns UTF-8 into the program's Ansi encoding, the form in which settings texts are stored.
std::string gbk(std::string_view utf8) {
    return utf8ToAnsi(utf8);
}

class ContextMenuTest : public ::testing::Test {
protected:
    ContextMenuTest() {
        widget.resize(600, 400);
        widget.show();
        // Every test starts with an empty system clipboard, because the paste entries are enabled
        // only when it holds text. The constructor waits until the clear is visible.
        QApplication::clipboard()->clear();
        runEventsUntil([] { return QApplication::clipboard()->text().isEmpty(); });
    }

    // Replaces the text with no undo history, then selects from anchor to caret. Both are byte
    // positions in the UTF-8 text: in "一二三四", 3 to 9 selects "二三".
    void load(std::string_view utf8, EditorPos anchor, EditorPos caret) {
        widget.replaceAllUtf8(utf8, UndoMode::Reset);
        widget.selectRange(anchor, caret);
    }
    std::string text() const { return std::string(widget.textUtf8()); }

    // The menu as it would open now.
    QMenu* build(ContextMenu& menu) {
        // Each build deletes the previous menu, so actions found in an earlier build must not be
        // used after the next one.
        built_.reset(menu.build(nullptr));
        return built_.get();
    }
    QAction* action(const char* name) {
        // Entries are found by object name; `&R 显示Zerva快速保存键` shows that the name can stay fixed
        // while the caption changes.
        QAction* a = built_->findChild<QAction*>(QString::fromUtf8(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    bool enabled(const char* name) { return action(name) && action(name)->isEnabled(); }
    // A menu command follows the user's click, which gives the program a
    // fresh X server time; without it Qt's last known time may be older than
    // the outside owner's, and the server ignores Qt taking the clipboard.
    void userInput() {
        widget.setWindowTitle(QString::number(++inputs_));  // a property change: its notice carries the time
        runEventsUntil([] { return false; }, 30);
    }
    // Rebuilds the menu right before triggering, so the entry's enabled state reflects the current
    // selection, clipboard and slots, as a menu opened at that moment would.
    void trigger(ContextMenu& menu, const char* name) {
        userInput();
        build(menu);
        ASSERT_TRUE(enabled(name)) << name;
        action(name)->trigger();
    }

    QApplication& app = application();
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess editor{widget, settings};
    TimeTree timeTree{10};
    EditorTimeTree timeTreeEditor{editor};
    EditCommands commands{editor, timeTree, timeTreeEditor};
    ScriptedPrompt prompt;
    ScriptedFileDialog files;
    QtClipboard clipboard;
    InternalClipboards internal;
    ContextMenuPorts ports{editor, widget, commands, settings, prompt, files, clipboard, internal};
    // With empty hooks, the entries that depend on hooks stay disabled, as the first test checks.
    ContextMenu menu{ports, {}};
    OutsideClipboard outside;
    std::unique_ptr<QMenu> built_;
    int inputs_ = 0;
};

// Entries enabled by a selection, by text on the system clipboard, and by a filled internal slot;
// the names must match the object names exactly.
const char* const kSelectionEntries[] = {"&E 剪切",   "&R 复制",   "&Q 剪切x1", "&W 剪切x2",
                                         "&E 剪切x3", "&A 复制x1", "&S 复制x2", "&D 复制x3"};
const char* const kClipboardEntries[] = {"&A 粘贴", "&Q x1<<", "&W x2<<", "&E x3<<"};
const char* const kSlotEntries[] = {"&Z 粘贴x1", "&X 粘贴x2", "&C 粘贴x3", "&Q x1>>", "&W x2>>", "&E  x3>>"};

TEST_F(ContextMenuTest, NothingSelectedAndAnEmptyClipboardDisableCopyCutPasteAndTheSlots) {
    // The caret sits at 1 with nothing selected.
    load("abc", 1, 1);
    build(menu);
    for (const char* name : kSelectionEntries) EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : kClipboardEntries) EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : kSlotEntries) EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : {"&Q 撤销", "&X 时间后退", "&W 全选", "&S 删除", "&Q 时间日期0", "&A 名字", "&Z 随机数",
                             "&C 重复选择的文本", "&E 行合并粘贴（前）", "&R 行合并粘贴（后）", "&V 导入其他类型文档"})
        EXPECT_TRUE(enabled(name)) << name;
    // Entries of other parts stay disabled until they are wired.
    for (const char* name : {"&B 高级文本选择工具", "&Q 作为标题", "&W 添加为标签", "&E 保存到Zerva库",
                             "&R 显示Zerva快速保存键", "&A 复位Zerva快速保存键"})
        EXPECT_FALSE(enabled(name)) << name;
    // The transforms submenu is the one the selection commands join.
    EXPECT_NE(built_->findChild<QMenu*>(QString::fromUtf8("&Z 更多选项 (选中文字)")), nullptr);
}

TEST_F(ContextMenuTest, OutsideTextEnablesPasteAndFillsASlotThatThenPastes) {
    outside.write("外部文字");
    load("abc", 0, 3);
    build(menu);
    for (const char* name : kSelectionEntries) EXPECT_TRUE(enabled(name)) << name;
    for (const char* name : kClipboardEntries) EXPECT_TRUE(enabled(name)) << name;
    // The slots are still empty, so none of their paste or export entries is enabled yet, even
    // though the clipboard holds text.
    for (const char* name : kSlotEntries) EXPECT_FALSE(enabled(name)) << name;

    // Copies the system clipboard's text into slot 1, which in turn enables only that slot's
    // entries.
    trigger(menu, "&Q x1<<");
    EXPECT_EQ(internal.slot(1), "外部文字");
    build(menu);
    EXPECT_TRUE(enabled("&Z 粘贴x1"));
    EXPECT_TRUE(enabled("&Q x1>>"));
    EXPECT_FALSE(enabled("&X 粘贴x2"));
    trigger(menu, "&Z 粘贴x1");
    // The paste replaces the selected "abc", so the slot text is all that remains.
    EXPECT_EQ(text(), "外部文字");
}

TEST_F(ContextMenuTest, SlotTwoReachesAnotherPlaceAndTheOutsideReader) {
    // Three characters of three UTF-8 bytes each, so 0 to 9 selects the whole text.
    load("青篁笺", 0, 9);
    trigger(menu, "&S 复制x2");
    widget.selectRange(9, 9);
    trigger(menu, "&X 粘贴x2");
    EXPECT_EQ(text(), "青篁笺青篁笺");
    trigger(menu, "&W x2>>");
    // Exporting slot 2 puts its text on the system clipboard, where both xclip and the menu's own
    // paste entry read it.
    EXPECT_EQ(xclipRead(), "青篁笺");
    // The system paste inserts it too.
    widget.selectRange(0, 0);
    trigger(menu, "&A 粘贴");
    EXPECT_EQ(text(), "青篁笺青篁笺青篁笺");
}

TEST_F(ContextMenuTest, CopyAndCutAreReadByTheOutsideProgram) {
    load("一二三四", 3, 9);
    trigger(menu, "&R 复制");
    EXPECT_EQ(xclipRead(), "二三");
    EXPECT_EQ(text(), "一二三四");
    // The clipboard is overwritten before the cut, so reading "二三" back proves the cut itself
    // wrote it.
    outside.write("other");
    trigger(menu, "&E 剪切");
    EXPECT_EQ(xclipRead(), "二三");
    EXPECT_EQ(text(), "一四");
}

// Every clipboard command between the editor, the slots and the outside
// program keeps the text byte for byte: characters GBK lacks, U+00A0,
// U+2028 and every kind of line break.
TEST_F(ContextMenuTest, EveryClipboardCommandKeepsTheText) {
    const std::string unicodeText = "a😀한𠀀é\u00a0\u2028中\r\nx\ry\n";
    const std::string gbkText = "青篁笺，中文abc\r\n";
    for (const std::string& t : {unicodeText, gbkText}) {
        SCOPED_TRACE(t);
        // Byte count of the UTF-8 text; wrapping it in "<" and ">" and selecting 1 to size + 1
        // takes exactly the text, without the brackets.
        const auto size = static_cast<EditorPos>(t.size());
        load(t, 0, size);
        trigger(menu, "&R 复制");
        EXPECT_EQ(xclipRead(), t);
        outside.write("other");
        trigger(menu, "&E 剪切");
        EXPECT_EQ(xclipRead(), t);
        EXPECT_EQ(text(), "");

        load("<" + t + ">", 1, size + 1);
        trigger(menu, "&S 复制x2");
        EXPECT_EQ(internal.slot(2), t);
        trigger(menu, "&W x2>>");
        EXPECT_EQ(xclipRead(), t);
        load("|", 1, 1);
        trigger(menu, "&X 粘贴x2");
        EXPECT_EQ(text(), "|" + t);
        load("<" + t + ">", 1, size + 1);
        trigger(menu, "&E 剪切x3");
        EXPECT_EQ(internal.slot(3), t);
        EXPECT_EQ(text(), "<>");

        // The same bytes written by the outside program must come back unchanged through slot 1,
        // through the slot paste and through the import entry.
        outside.write(QByteArray::fromStdString(t));
        trigger(menu, "&Q x1<<");
        EXPECT_EQ(internal.slot(1), t);
        load("[]", 1, 1);
        trigger(menu, "&Z 粘贴x1");
        EXPECT_EQ(text(), "[" + t + "]");
        load("[]", 1, 1);
        trigger(menu, "&V 导入其他类型文档");
        EXPECT_EQ(text(), "[" + t + "]");
    }
}

TEST_F(ContextMenuTest, LineMergeWithTheOutsideClipboard) {
    outside.write("a\r\nb");
    load("1\r\n2\r\n3", 0, 8);
    // Each clipboard line is joined to the selected line with the same index: before it with the
    // first entry, after it with the second. The third line has no partner and is left as it is.
    trigger(menu, "&E 行合并粘贴（前）");
    EXPECT_EQ(text(), "a1\r\nb2\r\n3");
    load("1\r\n2\r\n3", 0, 8);
    trigger(menu, "&R 行合并粘贴（后）");
    EXPECT_EQ(text(), "1a\r\n2b\r\n3");
}

TEST_F(ContextMenuTest, FormattedContentIsImportedAsPlainText) {
    // Offered only as HTML: importing drops the tags, and the paragraph boundary becomes a single
    // line break, shown in the expected "<甲乙\n丙 丁>".
    outside.write("<p>甲<b>乙</b></p><p style='color:red'>丙&nbsp;丁</p>", "text/html");
    // Selects "old" inside the brackets, so the import replaces just that.
    load("<old>", 1, 4);
    trigger(menu, "&V 导入其他类型文档");
    EXPECT_EQ(text(), "<甲乙\n丙 丁>");
}

TEST_F(ContextMenuTest, DateCaptionsComeFromTheClockAtPopUpAndAreWhatIsInserted) {
    ContextMenuHooks hooks;
    // A fixed clock makes the captions predictable. They are computed when the menu is built, and
    // each caption is the very text its entry inserts, as the final check shows.
    hooks.clock = [] { return LocalTime{2016, 3, 5, 8, 0, 0}; };
    hooks.runFolder = "/opt/a&b";
    ContextMenu dated(ports, hooks);
    load("", 0, 0);
    build(dated);
    EXPECT_EQ(action("&Q 时间日期0")->text().toStdString(), "2016.03.05");
    EXPECT_EQ(action("&W 时间日期1")->text().toStdString(), "2016年3月5日8时");
    EXPECT_EQ(action("&E 时间日期2")->text().toStdString(), "2016年3月5日");
    EXPECT_EQ(action("&R  时间日期3 (&3)")->text().toStdString(), "8时0分0秒");
    EXPECT_EQ(action("&T 星期")->text().toStdString(), "3月5日 星期六");
    // In the caption the '&' is doubled, so Qt shows it instead of taking it as an accelerator;
    // the inserted folder keeps a single '&'.
    EXPECT_EQ(action("&X 运行目录")->text().toStdString(), "/opt/a&&b") << "'&' shown, not an accelerator";
    trigger(dated, "&Q 时间日期0");
    trigger(dated, "&E 时间日期2");
    trigger(dated, "&X 运行目录");
    EXPECT_EQ(text(), "2016.03.052016年3月5日/opt/a&b");
}

TEST_F(ContextMenuTest, RepeatAndSettingsTextsThroughTheMenu) {
    settings.setText(SettingKey::UserOrganisation, gbk("竹林工作室"));
    load("ab", 0, 2);
    // The repeat entry asks for its count through the scripted prompt. With 3, the selected "ab"
    // is replaced by three copies of itself.
    prompt.answerInput("3");
    trigger(menu, "&C 重复选择的文本");
    EXPECT_EQ(text(), "ababab");
    trigger(menu, "&S 工作室");
    // The organisation setting is stored in Ansi and is inserted as UTF-8 at the caret.
    EXPECT_EQ(text(), "ababab竹林工作室");
}

// Hooks enable the entries that other parts provide. `archiveButtonVisible` returning true
// switches the toggle's caption to hide, and `addEntries` may append actions of its own.
// Triggering one archive entry and the selection tool counts 10 + 1 = 11.
TEST_F(ContextMenuTest, EntriesOfOtherPartsFollowTheirCallbacks) {
    int calls = 0;
    ContextMenuHooks hooks;
    hooks.openAdvancedSelection = [&] { ++calls; };
    hooks.archiveUseAsTitle = [&] { calls += 10; };
    hooks.archiveAddAsTag = [] {};
    hooks.archiveToggleButton = [] {};
    hooks.archiveButtonVisible = [] { return true; };
    hooks.addEntries = [](QMenu& m) { m.addAction(QString::fromUtf8("停止播放"))->setObjectName("player"); };
    ContextMenu wired(ports, hooks);

    load("abc", 1, 1);
    build(wired);
    // Having its hook is not enough for an archive entry; it also needs text to be selected.
    EXPECT_FALSE(enabled("&Q 作为标题")) << "needs a selection as well";
    EXPECT_FALSE(enabled("&W 添加为标签"));
    EXPECT_TRUE(enabled("&B 高级文本选择工具"));
    EXPECT_EQ(action("&R 显示Zerva快速保存键")->text(), QString::fromUtf8("&R 隐藏ZERVA快速保存键"));
    EXPECT_NE(built_->findChild<QAction*>("player"), nullptr);

    widget.selectRange(0, 2);
    trigger(wired, "&Q 作为标题");
    trigger(wired, "&B 高级文本选择工具");
    EXPECT_EQ(calls, 11);
}

TEST_F(ContextMenuTest, TheSettingChoosesBetweenThisMenuAndTheWidgetsOwn) {
    int hidden = 0;
    ContextMenuHooks hooks;
    hooks.hideAuxiliaryPanels = [&] { ++hidden; };
    ContextMenu chooser(ports, hooks);
    QString shown;
    // `show` does not return while the popup is open, so this closes the next popup after 50 ms
    // and records its object name and action count, or "none" if no popup opened.
    auto closeNextPopup = [&] {
        QTimer::singleShot(50, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            shown = popup ? popup->objectName() + "|" + QString::number(popup->actions().size()) : "none";
            if (popup) popup->close();
        });
    };
    load("abc", 0, 1);
    closeNextPopup();
    EXPECT_TRUE(chooser.show(widget.mapToGlobal(QPoint(10, 10))));
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("quillmere右键菜单|"))) << shown.toStdString();

    settings.setFlag(SettingKey::OwnContextMenu, false);
    closeNextPopup();
    // With the setting off, `show` returns false and the widget's own menu opens instead.
    // `hideAuxiliaryPanels` runs in both cases, which is why `hidden` ends at 2.
    EXPECT_FALSE(chooser.show(widget.mapToGlobal(QPoint(10, 10))));
    EXPECT_FALSE(shown.startsWith(QString::fromUtf8("quillmere右键菜单"))) << shown.toStdString();
    EXPECT_NE(shown, "none") << "the widget's own menu opened";
    EXPECT_EQ(hidden, 2);
}

}  // namespace
}  // namespace qm
