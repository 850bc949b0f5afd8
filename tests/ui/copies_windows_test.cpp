// The Qt side of copies, backups and monitoring over the real editor widget,
// offscreen: the live-backup timer, the save indicator bar, the timed-save
// window and the monitor window with its timer in file mode.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>

#include "backup/LiveBackup.h"
#include "backup/TextMonitor.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "editor/ClipboardPort.h"
#include "settings/HabitStore.h"
#include "support/DataHome.h"
#include "support/ScintillaTestSupport.h"
#include "support/ScriptedFileDialog.h"
#include "support/TempDir.h"
#include "ui/LiveBackupTimer.h"
#include "ui/MonitorTimer.h"
#include "ui/MonitorWindow.h"
#include "ui/SaveIndicatorBar.h"
#include "ui/TimedSaveWindow.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::gbk;

// Polls `done` between slices of Qt event processing of at most 10 ms each, until it holds or
// `milliseconds` (default 5000) have passed. It then calls `done` once more, so a condition that
// came true during the last slice still counts as success.
bool runEventsUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The condition never holds, so this always runs events for the whole time. It lets timers fire
// before a test checks that nothing happened.
void runEventsFor(int milliseconds) {
    runEventsUntil([] { return false; }, milliseconds);
}

template <typename T>
T* child(QWidget& window, const char* name) {
    // Looks the child up by object name. A missing child fails the test with the name in the
    // message, but null is still returned to the caller.
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A typed character outside ASCII, as a keyboard layout delivers it.
void typeText(QWidget& widget, const QString& text) {
    // Key code 0 with the character carried only in the event text. Press and release are
    // delivered synchronously, so the widget has the text before this returns.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

std::optional<std::string> fileBytes(const fs::path& p) {
    std::string bytes;
    // A failed read gives nullopt rather than an empty string, so tests can tell "no backup
    // written" apart from an empty file.
    if (!readFile(p, bytes)) return std::nullopt;
    return bytes;
}

class CopiesWindowsTest : public ::testing::Test {
protected:
    // The body runs after every member, `home` included, has been built, so the user-data folder
    // is made under that data home. The widget is sized and shown so that it has geometry and
    // takes key events offscreen.
    CopiesWindowsTest() {
        fs::create_directories(DataRoot::userData());
        widget.resize(600, 400);
        widget.show();
    }
    std::string editorText() { return std::string(widget.textUtf8()); }

    test::DataHome home;
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    // Declared after `widget` and `settings`, so both exist when it is built from them.
    EditorAccess editor{widget, settings};
};

// ---------------------------------------------------------------- live backup

class LiveBackupTimerTest : public CopiesWindowsTest {
protected:
    // Every test in this group starts with live backup on. The second test turns it off again at
    // run time.
    LiveBackupTimerTest() { settings.setFlag(SettingKey::LiveBackup, true); }
    // Reads the whole backup file, or gives nullopt when it does not exist.
    std::optional<std::string> backup() { return fileBytes(LiveBackup::defaultPath()); }
    // Longer than any small text's wait for its write.
    static constexpr int kSettle = LiveBackupSchedule::kSmallLatestMs + 300;

    // Built from `settings`, which the base class has already built.
    LiveBackup liveBackup{settings};
};

TEST_F(LiveBackupTimerTest, TypingIsWrittenCaretMovesAndScrollingAreNot) {
    LiveBackupTimer timer{widget, liveBackup};
    timer.start();
    // The backup expected below is the UTF-8 byte order mark followed by the whole editor text.
    QTest::keyClicks(&widget, "ab");
    EXPECT_TRUE(runEventsUntil([&] {
        return backup() ==
               "\xEF\xBB\xBF"
               "ab";
    })) << backup().value_or("<none>");

    // Removing the backup means that any write caused by the caret moves or the scroll would show
    // up as the file reappearing.
    fs::remove(LiveBackup::defaultPath());
    QTest::keyClick(&widget, Qt::Key_Left);
    QTest::keyClick(&widget, Qt::Key_Home);
    widget.setTopVisibleLine(0);
    // Waits past `kSettle`, which is the longest small-text write wait plus 300 ms, so a write
    // would already have happened.
    runEventsFor(kSettle);
    EXPECT_FALSE(timer.pending());
    EXPECT_EQ(backup(), std::nullopt) << "nothing changed in the text";

    // Left and then Home put the caret at column 0, so the character goes before "ab" and the
    // backup reads "中ab".
    typeText(widget, QStringLiteral("中"));
    EXPECT_TRUE(runEventsUntil([&] { return backup() == "\xEF\xBB\xBF中ab"; })) << backup().value_or("<none>");
}

TEST_F(LiveBackupTimerTest, NothingIsWrittenBeforeStartOrWhileTheSettingIsOff) {
    LiveBackupTimer timer{widget, liveBackup};
    // Typed before `start`, so the file must still be absent after the settle time.
    QTest::keyClicks(&widget, "before the restore");
    runEventsFor(kSettle);
    EXPECT_EQ(backup(), std::nullopt);

    timer.start();
    // The flag is switched off after `start`, so the timer must still follow the setting while it
    // runs.
    settings.setFlag(SettingKey::LiveBackup, false);
    QTest::keyClicks(&widget, "x");
    runEventsFor(kSettle);
    EXPECT_EQ(backup(), std::nullopt);
}

TEST_F(LiveBackupTimerTest, APendingChangeIsWrittenByFlushAndWhenTheTimerGoes) {
    // Held in a unique_ptr so that the timer can be destroyed in the middle of the test.
    auto timer = std::make_unique<LiveBackupTimer>(widget, liveBackup);
    timer->start();
    QTest::keyClicks(&widget, "x");
    // Waits until the change is pending, so `flush` has something to write.
    ASSERT_TRUE(runEventsUntil([&] { return timer->pending(); }));
    timer->flush();
    // Checked with no events run after `flush`, which shows the write is synchronous.
    EXPECT_EQ(backup(),
              "\xEF\xBB\xBF"
              "x");
    EXPECT_FALSE(timer->pending());

    QTest::keyClicks(&widget, "y");
    ASSERT_TRUE(runEventsUntil([&] { return timer->pending(); }));
    // Destroying the timer with "y" still pending leaves "xy" in the backup: the whole text is
    // written on destruction, not just the last change.
    timer.reset();
    EXPECT_EQ(backup(),
              "\xEF\xBB\xBF"
              "xy");
}

// ---------------------------------------------------------------- save indicator

TEST_F(CopiesWindowsTest, TheSaveIndicatorRunsAcrossTheAreaAndGoes) {
    QWidget area;
    area.resize(400, 300);
    area.show();
    // Owned by `area` through its parent. The bar starts hidden.
    auto* bar = new SaveIndicatorBar(&area);
    EXPECT_FALSE(bar->isVisible());
    // `start(false)` makes the bar 3 pixels high, while `start(true)` below makes it 2.
    bar->start(false);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), 3);
    int longest = 0;
    // Records the widest the bar gets while waiting for it to hide. More than 300 of the area's
    // 400 pixels means it ran across most of the area.
    EXPECT_TRUE(runEventsUntil([&] {
        longest = std::max(longest, bar->width());
        return !bar->isVisible();
    }));
    EXPECT_GT(longest, 300);
    bar->start(true);
    EXPECT_EQ(bar->height(), 2);
}

// ---------------------------------------------------------------- timed save

class TimedSaveWindowTest : public CopiesWindowsTest {
protected:
    TimedSaveHooks hooks() {
        // `save` counts its calls and reports success. `setTitle` turns the ANSI title back into
        // UTF-8 for comparing. `restoreTitle` puts back the fixed starting title so that exit can
        // be checked.
        return TimedSaveHooks{
            .save =
                [this] {
                    ++saves;
                    return true;
                },
            .documentName = [] { return gbk("笔记"); },
            .setTitle = [this](std::string_view t) { title = QString::fromStdString(ansiToUtf8(t)); },
            .restoreTitle = [this] { title = QStringLiteral("Quillmere - 笔记.txt"); },
        };
    }
    void setInterval(QWidget& window, const char* minutes, const char* seconds) {
        child<QLineEdit>(window, "minutes")->setText(QString::fromUtf8(minutes));
        child<QLineEdit>(window, "seconds")->setText(QString::fromUtf8(seconds));
    }

    int saves = 0;
    QString title = QStringLiteral("Quillmere - 笔记.txt");
};

TEST_F(TimedSaveWindowTest, CountsDownInTheTitleSavesWhileHiddenAndExitGivesTheTitleBack) {
    // The QPointer becomes null once the window is deleted, which the end of the test relies on.
    QPointer<TimedSaveWindow> window = new TimedSaveWindow(hooks());
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("定时保存"));
    EXPECT_EQ(child<QLineEdit>(*window, "minutes")->text(), QStringLiteral("6"));
    EXPECT_EQ(child<QLineEdit>(*window, "seconds")->text(), QStringLiteral("66"));
    QPushButton* startStop = child<QPushButton>(*window, "startStop");
    EXPECT_EQ(startStop->text(), QStringLiteral("开始"));

    // Sets an interval of 0 minutes and 5 seconds.
    setInterval(*window, "0", "5");
    startStop->click();
    EXPECT_EQ(startStop->text(), QStringLiteral("停止"));
    QStringList titles{title};
    // Drives `secondTick` by hand instead of waiting in real time. The titles go 5, 4, 3, 2, 1,
    // and then the fifth tick saves once and resets the title to 5.
    for (int second = 0; second < 5; ++second) {
        window->secondTick();
        titles << title;
    }
    EXPECT_EQ(titles, (QStringList{"笔记 [定时保存：5秒后]", "笔记 [定时保存：4秒后]", "笔记 [定时保存：3秒后]",
                                   "笔记 [定时保存：2秒后]", "笔记 [定时保存：1秒后]", "笔记 [定时保存：5秒后]"}));
    EXPECT_EQ(saves, 1);
    // The label shows the count after the reset.
    EXPECT_EQ(child<QLabel>(*window, "remaining")->text(), QStringLiteral("5 秒"));

    child<QPushButton>(*window, "hide")->click();
    EXPECT_FALSE(window->isVisible());
    for (int second = 0; second < 5; ++second) window->secondTick();
    EXPECT_EQ(saves, 2) << "saving goes on while hidden";

    child<QPushButton>(*window, "exit")->click();
    EXPECT_EQ(title, QStringLiteral("Quillmere - 笔记.txt"));
    // Runs the pending `deleteLater`, so the deletion can be checked without an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the timed save ends with its window";
}

TEST_F(TimedSaveWindowTest, ItsOwnSecondTimerDrivesTheSaves) {
    QPointer<TimedSaveWindow> window = new TimedSaveWindow(hooks());
    window->show();
    setInterval(*window, "0", "1");
    child<QPushButton>(*window, "startStop")->click();
    // Waits up to 4 s of real time for the window's own timer to save with a 1-second interval.
    EXPECT_TRUE(runEventsUntil([&] { return saves >= 1; }, 4000));
    window->close();
}

// ---------------------------------------------------------------- monitor window

class NoClipboard : public ClipboardPort {
public:
    int uses = 0;
    // The comma expression counts the use and then returns false.
    bool hasText() override { return ++uses, false; }
    std::string text() override { return ++uses, std::string(); }
    void setText(std::string_view) override { ++uses; }
    std::string contentAsPlainText() override { return ++uses, std::string(); }
};

class MonitorWindowTest : public CopiesWindowsTest {
protected:
    MonitorWindowTest() {
        // `label` mirrors the timer's active state so that tests can check it.
        QObject::connect(&timer, &MonitorTimer::activeChanged, [this](bool on) { label = on; });
    }

    test::TempDir dir;
    NoClipboard clipboard;
    // The order of declaration matters: `monitor` needs `editor`, `clipboard` and `settings`;
    // `timer` needs `monitor`; and `window` needs `monitor`, `habits` and `dialogs`.
    TextMonitor monitor{editor, clipboard, settings};
    MonitorTimer timer{monitor};
    IniFile habits{DataRoot::userPath("Habit.ini")};
    ScriptedFileDialog dialogs;
    MonitorWindow window{monitor, habits, dialogs};
    bool label = false;
};

TEST_F(MonitorWindowTest, AWatchedFileChangedOnDiskShowsInTheEditorAtThePeriod) {
    const fs::path file = dir / "watched.txt";
    ASSERT_TRUE(writeFileAtomic(file, "line 1\r\n"));
    window.present();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("监视模式"));
    EXPECT_TRUE(child<QRadioButton>(window, "fileMode")->isChecked());
    EXPECT_FALSE(child<QPushButton>(window, "stop")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(window, "sync")->isEnabled()) << "only the chosen mode's group";
    EXPECT_EQ(child<QComboBox>(window, "period")->currentText(), QStringLiteral("1.0"));

    child<QComboBox>(window, "file")->setEditText(QString::fromStdString(file.string()));
    // 0.5 seconds becomes a timer period of 500 ms, as checked below.
    child<QComboBox>(window, "period")->setEditText(QStringLiteral("0.5"));
    child<QPushButton>(window, "enable")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(timer.running());
    EXPECT_EQ(timer.period(), 500);
    EXPECT_TRUE(label);
    // The watched path is stored first in the history kept in `habits`.
    EXPECT_EQ(HistoryList::read(habits, gbk("文件监视历史"), 1).front(), file.string());

    EXPECT_TRUE(runEventsUntil([&] { return editorText() == "line 1\r\n"; }));
    ASSERT_TRUE(appendFile(file, "line 2\r\n"));
    EXPECT_TRUE(runEventsUntil([&] { return editorText() == "line 1\r\nline 2\r\n"; })) << editorText();
    EXPECT_EQ(clipboard.uses, 0);

    window.present();
    EXPECT_EQ(child<QComboBox>(window, "file")->currentText(), QString::fromStdString(file.string()));
    QPushButton* stop = child<QPushButton>(window, "stop");
    ASSERT_TRUE(stop->isEnabled());
    stop->click();
    EXPECT_FALSE(timer.running());
    EXPECT_FALSE(label);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(appendFile(file, "line 3\r\n"));
    runEventsFor(700);
    EXPECT_EQ(editorText(), "line 1\r\nline 2\r\n") << "no longer followed";
    child<QPushButton>(window, "back")->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MonitorWindowTest, ChoosingAModeEnablesOnlyItsGroupAndTheDialogFillsTheFile) {
    window.present();
    child<QRadioButton>(window, "clipboardMode")->click();
    EXPECT_TRUE(child<QCheckBox>(window, "sync")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(window, "file")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window, "browse")->isEnabled());
    child<QRadioButton>(window, "fileMode")->click();
    EXPECT_FALSE(child<QCheckBox>(window, "sync")->isEnabled());
    EXPECT_TRUE(child<QComboBox>(window, "file")->isEnabled());

    // The answer is queued before Browse is clicked. The scripted dialog hands it back and records
    // the dialog's title.
    dialogs.answer(dir / "picked.txt");
    child<QPushButton>(window, "browse")->click();
    EXPECT_EQ(child<QComboBox>(window, "file")->currentText(), QString::fromStdString((dir / "picked.txt").string()));
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].title, gbk("选择一个要监视的文本文件"));
}

}  // namespace
}  // namespace qm
