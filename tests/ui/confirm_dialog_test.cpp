/*
 * Checks the confirm window and the windowed prompt by running each dialog's real modal loop
 * offscreen, with timers queued beforehand that act on the window once that loop is running. The
 * confirm window's tests cover every layout: the button captions and their order, the result each
 * button gives, which keys answer, closing, and how the message box shows and edits its text.
 * QtPromptTest reuses the same fixture. It checks that the prompt turns the program's Ansi texts
 * into Qt strings on the way in and back into UTF-8 on the way out, and that the prompt's windows
 * carry the given owner as parent.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "codec/TextCodec.h"
#include "support/TestApplication.h"
#include "ui/ConfirmDialog.h"
#include "ui/QtPrompt.h"

namespace qm {
namespace {

using test::application;

class ConfirmDialogTest : public ::testing::Test {
protected:
    // Makes sure the shared application exists before any dialog is built.
    void SetUp() override { application(); }

    // Shows the dialog modally, runs `act` once it is up and returns what
    // exec() returned; a dialog that `act` does not close ends as -1.
    static int run(ConfirmDialog& dialog, const std::function<void(ConfirmDialog&)>& act) {
        // The zero-delay timer fires only once `exec()` has started its loop, so `act` runs on a
        // shown, modal dialog. Both timers are children of the dialog and are destroyed with it.
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        // Ends a dialog that `act` left open with -1 after three seconds, so a failing case
        // returns instead of blocking the test run.
        QTimer::singleShot(3000, &dialog, [&] { dialog.done(-1); });
        return dialog.exec();
    }

    // The tests compare this list, in the order it comes back, with the layout's expected
    // captions; the button order they check is the order of the dialog's children.
    static QList<QPushButton*> buttons(const ConfirmDialog& dialog) { return dialog.findChildren<QPushButton*>(); }
    static QPlainTextEdit* box(const ConfirmDialog& dialog) { return dialog.findChild<QPlainTextEdit*>(); }
};

// Index i of `texts` and index i of `results` describe the same button.
struct LayoutCase {
    ConfirmLayout layout;
    QStringList texts;
    std::vector<ConfirmResult> results;
};

const std::vector<LayoutCase>& layouts() {
    // Built once on first use and shared by every test that walks the layouts.
    static const std::vector<LayoutCase> cases = {
        {ConfirmLayout::Ok, {"确认"}, {ConfirmResult::Ok}},
        {ConfirmLayout::OkCancel, {"确认", "取消"}, {ConfirmResult::Ok, ConfirmResult::Cancel}},
        {ConfirmLayout::YesNoCancel,
         {"是", "否", "取消"},
         {ConfirmResult::Yes, ConfirmResult::No, ConfirmResult::Cancel}},
    };
    return cases;
}

TEST_F(ConfirmDialogTest, EachLayoutShowsItsButtonsAndEachButtonGivesItsResult) {
    // Each button gets a fresh dialog, because clicking one ends that dialog's loop.
    for (const LayoutCase& c : layouts()) {
        for (int i = 0; i < c.texts.size(); ++i) {
            SCOPED_TRACE(c.texts.join('/').toStdString() + " button " + std::to_string(i));
            ConfirmDialog dialog(QStringLiteral("消息"), c.layout, QStringLiteral("标题"));
            QStringList shown;
            for (QPushButton* button : buttons(dialog)) shown << button->text();
            ASSERT_EQ(shown, c.texts);
            const int code = run(dialog, [i](ConfirmDialog& d) { buttons(d)[i]->click(); });
            // `exec()` returns the answer's integer value, and `answer()` reports the same result
            // afterwards.
            EXPECT_EQ(code, static_cast<int>(c.results[i]));
            EXPECT_EQ(dialog.answer(), c.results[i]);
        }
    }
}

// Runs 3 layouts × 6 keys × 3 targets = 54 dialogs. Return, Enter and y answer Yes even in the
// layouts that have no Yes button, n answers No and Escape answers Cancel.
TEST_F(ConfirmDialogTest, KeysAnswerTheSameInEveryLayoutWhereverTheFocusIs) {
    struct KeyCase {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        ConfirmResult expected;
    };
    const std::vector<KeyCase> keys = {
        {"Return", Qt::Key_Return, Qt::NoModifier, ConfirmResult::Yes},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, ConfirmResult::Yes},
        {"y", Qt::Key_Y, Qt::NoModifier, ConfirmResult::Yes},
        {"Y", Qt::Key_Y, Qt::ShiftModifier, ConfirmResult::Yes},
        {"n", Qt::Key_N, Qt::NoModifier, ConfirmResult::No},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, ConfirmResult::Cancel},
    };
    // Where the key arrives: the window, the read-only message box, a button.
    const std::vector<std::function<QWidget*(ConfirmDialog&)>> targets = {
        [](ConfirmDialog& d) -> QWidget* { return &d; },
        [](ConfirmDialog& d) -> QWidget* { return box(d); },
        [](ConfirmDialog& d) -> QWidget* { return buttons(d).front(); },
    };
    for (const LayoutCase& c : layouts()) {
        for (const KeyCase& k : keys) {
            for (size_t t = 0; t < targets.size(); ++t) {
                SCOPED_TRACE(c.texts.join('/').toStdString() + " " + k.name + " target " + std::to_string(t));
                ConfirmDialog dialog(QStringLiteral("消息"), c.layout, QStringLiteral("标题"));
                const auto& target = targets[t];
                // Capturing by reference is fine here: `run` returns only after `act` has run
                // inside `exec()`.
                const int code = run(dialog, [&](ConfirmDialog& d) { QTest::keyClick(target(d), k.key, k.modifiers); });
                EXPECT_EQ(code, static_cast<int>(k.expected));
                EXPECT_EQ(dialog.answer(), k.expected);
            }
        }
    }
}

TEST_F(ConfirmDialogTest, ClosingTheWindowOrAModifiedKeyGivesCancel) {
    for (const LayoutCase& c : layouts()) {
        ConfirmDialog closed(QStringLiteral("消息"), c.layout, QStringLiteral("标题"));
        // Closing the window, in any layout, ends the dialog with Cancel.
        EXPECT_EQ(run(closed, [](ConfirmDialog& d) { d.close(); }), static_cast<int>(ConfirmResult::Cancel));
        EXPECT_EQ(closed.answer(), ConfirmResult::Cancel);
    }
    ConfirmDialog dialog(QStringLiteral("消息"), ConfirmLayout::Ok, QStringLiteral("标题"));
    const int code = run(dialog, [](ConfirmDialog& d) {
        // If Ctrl+Y counted as y, the code would be Yes; only the Escape that follows ends the
        // dialog.
        QTest::keyClick(&d, Qt::Key_Y, Qt::ControlModifier);  // not an answer
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(code, static_cast<int>(ConfirmResult::Cancel));
}

TEST_F(ConfirmDialogTest, ShowsCaptionAndMessageWithCrLfBreaksReadOnlyByDefault) {
    // The dialog is never shown; the caption and text are set by the constructor.
    ConfirmDialog dialog(QStringLiteral("文件：a.txt\r\n不存在"), ConfirmLayout::Ok, QStringLiteral("打开文本错误"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打开文本错误"));
    // The CR LF pair becomes a single line break, which gives exactly two blocks.
    EXPECT_EQ(box(dialog)->toPlainText(), QStringLiteral("文件：a.txt\n不存在"));
    EXPECT_EQ(box(dialog)->blockCount(), 2);
    EXPECT_TRUE(box(dialog)->isReadOnly());
}

TEST_F(ConfirmDialogTest, AnEditableBoxTakesTheAnswerKeysAsTyping) {
    // The trailing `true` makes the message box editable.
    ConfirmDialog dialog(QStringLiteral("abc"), ConfirmLayout::OkCancel, QStringLiteral("标题"), nullptr, true);
    ASSERT_FALSE(box(dialog)->isReadOnly());
    const int code = run(dialog, [](ConfirmDialog& d) {
        box(d)->moveCursor(QTextCursor::End);
        // In an editable box, y, n and Return are typed into the text: the text grows by "yn" and
        // a new line. Only the button click ends the dialog.
        QTest::keyClicks(box(d), "yn");
        QTest::keyClick(box(d), Qt::Key_Return);
        buttons(d)[0]->click();
    });
    EXPECT_EQ(code, static_cast<int>(ConfirmResult::Ok));
    // `messageText()` returns the box's edited text, not the text the dialog was built with.
    EXPECT_EQ(dialog.messageText(), QStringLiteral("abcyn\n"));
}

// The windowed prompt converts the program's Ansi texts on the way to the
// windows and back.
class QtPromptTest : public ConfirmDialogTest {
protected:
    static std::string ansi(const char* utf8) { return utf8ToAnsi(utf8); }

    // Runs `act` on the modal window the prompt opens.
    template <typename Window>
    static void whenShown(std::function<void(Window*)> act) {
        // The timer has no context object, and it fires inside the modal loop that the prompt call
        // below starts. `activeModalWidget()` is then the prompt's window, cast to the type the
        // test expects.
        QTimer::singleShot(0, [act] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            act(window);
        });
    }
};

TEST_F(QtPromptTest, ConfirmShowsTheAnsiTextsAndReturnsTheAnswer) {
    QWidget owner;
    QtPrompt prompt(&owner);
    // Installs the prompt so that `userPrompt()` below returns it.
    ScopedUserPrompt scope(prompt);
    QString title;
    QString message;
    QWidget* parent = nullptr;
    whenShown<ConfirmDialog>([&](ConfirmDialog* d) {
        title = d->windowTitle();
        message = d->messageText();
        parent = d->parentWidget();
        QTest::keyClick(d, Qt::Key_N);
    });
    // The Ansi caption and message arrive in the dialog as the same Unicode text. Pressing n gives
    // No, and the dialog's parent is the owner that was passed to the prompt.
    const ConfirmResult result = userPrompt().confirm(ansi("你的正编辑的文档还没保存 ,是否保存？"),
                                                      ConfirmLayout::YesNoCancel, ansi("保存文件"));
    EXPECT_EQ(result, ConfirmResult::No);
    EXPECT_EQ(title, QStringLiteral("保存文件"));
    EXPECT_EQ(message, QStringLiteral("你的正编辑的文档还没保存 ,是否保存？"));
    EXPECT_EQ(parent, &owner);
}

TEST_F(QtPromptTest, InputReturnsTheEnteredTextAsUtf8OrNothingWhenCancelled) {
    QtPrompt prompt;
    QString proposed;
    whenShown<QInputDialog>([&](QInputDialog* d) {
        proposed = d->textValue();
        d->setTextValue(QStringLiteral("新名字.txt"));
        d->accept();
    });
    // The old name is offered as the field's starting text, and the accepted text comes back as a
    // UTF-8 string.
    EXPECT_EQ(prompt.input("重命名当前编辑的文件，", "重命名", "旧名字.txt"), std::string("新名字.txt"));
    EXPECT_EQ(proposed, QStringLiteral("旧名字.txt"));

    whenShown<QInputDialog>([](QInputDialog* d) { d->reject(); });
    // A rejected input dialog returns no value at all, rather than an empty string.
    EXPECT_EQ(prompt.input("提示", "标题", "x"), std::nullopt);
}

TEST_F(QtPromptTest, MessageShowsTitleTextAndIcon) {
    QtPrompt prompt;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    // The Ansi CR LF shows as one line break, and the warning icon maps to the message box's
    // warning icon.
    prompt.message(ansi("第一行\r\n第二行"), ansi("提示"), MessageIcon::Warning);
    EXPECT_EQ(title, QStringLiteral("提示"));
    EXPECT_EQ(text, QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(icon, QMessageBox::Warning);
}

}  // namespace
}  // namespace qm
