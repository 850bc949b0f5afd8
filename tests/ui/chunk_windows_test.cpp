// The large-file windows for real, offscreen: "大尺寸文件 打开方法选择" over
// its model (double-click opens, an unusable size keeps it open, "取消"),
// and the chunk switcher "虚拟分块" over the real editor widget (list,
// buttons, double-click, the self-closing timer).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "editor/TimeTree.h"
#include "largefile/ChunkSet.h"
#include "support/ScintillaTestSupport.h"
#include "support/ScriptedPrompt.h"
#include "ui/ChunkWindow.h"
#include "ui/LargeFileMethodWindow.h"

namespace qm {
namespace {

using test::gbk;

// Builds the expected window texts from UTF-8 literals, so the Chinese captions compare equal to
// what Qt holds whatever the source's narrow encoding.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Finds a widget by its object name. A missing one only records a non-fatal failure naming it and
// returns null, so a caller that dereferences the result still stops the test, after that message.
template <class W>
W* child(const QWidget& window, const char* name) {
    W* widget = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Clicks the row's centre once and then double-clicks the same point, so the row is current before
// the double click arrives. The row has to be visible in the viewport for its rect to be usable.
void doubleClickRow(QListWidget* list, int row) {
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// ---- the method window

class LargeFileMethodWindowTest : public ::testing::Test {
protected:
    // Declared before `scoped`, which installs it as the user prompt for the test's lifetime; the
    // message for an unusable chunk size lands in `prompt.asked()` instead of opening a window.
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped{prompt};
    // A 3 000 000-byte file against a 2048 threshold; the message checked below shows these as
    // 3000KB and 2048KB, and `false` leaves the time-tree box unchecked.
    LargeFileMethodModel model{3'000'000, 2048, false};
    LargeFileMethodWindow window{model};
};

TEST_F(LargeFileMethodWindowTest, ShowsTheQuestionTheOptionsAndTheDefaults) {
    window.show();
    EXPECT_EQ(window.windowTitle(), u("大尺寸文件 打开方法选择"));
    EXPECT_TRUE(window.isModal());
    EXPECT_EQ(child<QLabel>(window, "message")->text(),
              u("你要打开的文件大小(3000KB)超过了 大尺寸文件标准2048KB，被认定为大尺寸文件，"
                "直接打开可能会使程序失去响应、假死。所以请选择合适的打开方法。"));
    EXPECT_EQ(child<QCheckBox>(window, "pauseTimeTree")->text(), u("暂停时间树记录"));
    EXPECT_FALSE(child<QCheckBox>(window, "pauseTimeTree")->isChecked());
    QListWidget* options = child<QListWidget>(window, "options");
    ASSERT_EQ(options->count(), 3);
    EXPECT_EQ(options->item(0)->text(), u("1.直接方式(默认)"));
    EXPECT_EQ(options->item(1)->text(), u("2.快速载入"));
    EXPECT_EQ(options->item(2)->text(), u("3.分块编辑(推荐)"));
    EXPECT_EQ(options->currentRow(), 0);
    // The chunk-size field starts at 128 and is read in units of 1000 bytes: 64 becomes 64 000
    // below and 0.5 becomes 500.
    EXPECT_EQ(child<QLineEdit>(window, "chunkSize")->text(), u("128"));
}

TEST_F(LargeFileMethodWindowTest, DoubleClickingAnOptionOpensWithIt) {
    window.show();
    child<QCheckBox>(window, "pauseTimeTree")->setChecked(true);
    child<QLineEdit>(window, "chunkSize")->setText(u("64"));
    // Row 2 is the chunked option; double-clicking it accepts the window without the open button,
    // taking along the checkbox and size set just before.
    doubleClickRow(child<QListWidget>(window, "options"), 2);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(model.result(), LargeFileMethod::Chunks);
    EXPECT_EQ(model.chunkSize(), 64'000u);
    EXPECT_TRUE(model.pauseTimeTree());
}

TEST_F(LargeFileMethodWindowTest, AnUnusableSizeKeepsTheWindowOpenUntilItIsCorrected) {
    window.show();
    child<QListWidget>(window, "options")->setCurrentRow(2);
    // A size that does not parse as a number: open shows exactly one message, the window stays up
    // and the model still answers Cancelled.
    child<QLineEdit>(window, "chunkSize")->setText(u("零"));
    child<QPushButton>(window, "open")->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(model.result(), LargeFileMethod::Cancelled);
    ASSERT_EQ(prompt.asked().size(), 1u);

    // A fraction is accepted: 0.5 × 1000 = 500 bytes, and the same click now closes the window.
    child<QLineEdit>(window, "chunkSize")->setText(u("0.5"));
    child<QPushButton>(window, "open")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(model.result(), LargeFileMethod::Chunks);
    EXPECT_EQ(model.chunkSize(), 500u);
}

TEST_F(LargeFileMethodWindowTest, CancelAndEscapeAnswerCancelled) {
    window.show();
    child<QCheckBox>(window, "pauseTimeTree")->setChecked(true);
    child<QPushButton>(window, "cancel")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(model.result(), LargeFileMethod::Cancelled);

    // A second model and window, because the first pair already holds its Cancelled answer from
    // the button.
    LargeFileMethodModel second(3'000'000, 2048, false);
    LargeFileMethodWindow escaped(second);
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_FALSE(escaped.isVisible());
    EXPECT_EQ(second.result(), LargeFileMethod::Cancelled);
}

// ---- the chunk window

class ChunkWindowTest : public ::testing::Test {
protected:
    ChunkWindowTest() {
        widget.resize(640, 400);
        // The editor is shown before the chunks load into it.
        widget.show();
        std::string text;
        // Each repetition is the two Ansi bytes of one GBK character plus one ASCII byte, so the
        // loaded input is 75 000 × 3 = 225 000 bytes.
        for (int n = 0; n < 75'000; ++n) text += gbk("中") + "a";  // 300 000 bytes of UTF-16LE: 3 chunks
        chunks.load(text, TextEncoding::Ansi);
    }
    // Chunks hold the editor's UTF-8.
    std::string editorText() const { return std::string(editor.wholeTextUtf8()); }
    // Fails the test through `child` if the named button is missing.
    void click(const char* button) { child<QPushButton>(window, button)->click(); }

    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess editor{widget, settings};
    TimeTree timeTree;
    // Members are built in declaration order, so the editor, time tree and settings exist before
    // the chunk set takes them, and the chunk set before the window.
    ChunkSet chunks{editor, timeTree, settings};
    ChunkWindow window{chunks};
};

TEST_F(ChunkWindowTest, OpeningShowsChunkOneAndTheButtonsWalkTheList) {
    window.present();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), u("虚拟分块"));
    // The window is drawn at 225 of 255 opacity.
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 225.0 / 255.0);
    EXPECT_FALSE(window.isModal());
    QListWidget* list = child<QListWidget>(window, "chunks");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), u("1.分块_1"));
    EXPECT_EQ(list->item(2)->text(), u("3.分块_3"));
    EXPECT_EQ(list->currentRow(), 0);
    // `current()` counts from 1 while list rows and `chunks()` count from 0: chunk 1 is row 0 and
    // `chunks()[0]`.
    EXPECT_EQ(editorText(), chunks.chunks()[0]);

    // Previous, next, first and last move the current chunk, the list selection and the editor
    // contents together, and stop at either end of the list instead of wrapping.
    click("previous");  // on the first entry: nothing
    EXPECT_EQ(chunks.current(), 1);
    click("next");
    click("next");
    EXPECT_EQ(chunks.current(), 3);
    EXPECT_EQ(list->currentRow(), 2);
    click("next");  // on the last entry: nothing
    EXPECT_EQ(chunks.current(), 3);
    click("first");
    EXPECT_EQ(chunks.current(), 1);
    click("last");
    EXPECT_EQ(chunks.current(), 3);
    EXPECT_EQ(editorText(), chunks.chunks()[2]);

    // Double-clicking row 1 switches to chunk 2, as the buttons do.
    doubleClickRow(list, 1);
    EXPECT_EQ(chunks.current(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(editorText(), chunks.chunks()[1]);
}

TEST_F(ChunkWindowTest, ReopeningSelectsTheChunkInTheEditorAndKeepsItsEdits) {
    window.present();
    doubleClickRow(child<QListWidget>(window, "chunks"), 2);
    // Types at the very start of chunk 3. The check after reopening relies on that chunk beginning
    // with the repeated character pair.
    widget.placeCaret(0);
    widget.replaceSelectionUtf8("改");
    // Closing the window by hand only hides it; the chunk set stays active and keeps the edited
    // text.
    window.close();
    EXPECT_TRUE(chunks.active()) << "closing by hand does not end the chunks";

    // Presenting again selects the chunk that is current in the editor, row 2, rather than
    // returning to chunk 1.
    window.present();
    EXPECT_EQ(child<QListWidget>(window, "chunks")->currentRow(), 2);
    EXPECT_TRUE(editorText().starts_with("改中a"));
}

TEST_F(ChunkWindowTest, TheTimerClosesTheWindowOnceTheChunksEnd) {
    window.present();
    // Called directly while the chunks are still loaded, the check leaves the window open.
    window.closeIfChunksEnded();
    EXPECT_TRUE(window.isVisible()) << "the chunks are still there";
    chunks.reset();
    // After the reset, waits in 20 ms steps for the window's own timer to close it. The loop gives
    // up after five check periods and leaves as soon as the window hides.
    for (int waited = 0; window.isVisible() && waited < 5 * ChunkWindowModel::kCloseCheckMilliseconds; waited += 20)
        QTest::qWait(20);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace qm
