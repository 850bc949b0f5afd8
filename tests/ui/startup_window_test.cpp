/*
 * Drives the main window through opening and closing, with scripted prompts. The fixture reads and
 * writes habit keys in the QUILLMERE section of Habit.ini. open() builds a fresh window each time,
 * and assigning it destroys any earlier one, so a test can reopen the window inside a loop. Tests
 * cover window geometry and the close question, keyboard focus after a tool window, the
 * transparency menu, the daily sentence, the start file, and the update notice, which fetches from
 * a local HTTP server.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/DailySentence.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/Feature.h"
#include "ui/MainWindow.h"
#include "ui/TransparencyMenu.h"
#include "ui/UpdateNotice.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using test::application;

class StartupWindowTest : public ::testing::Test {
protected:
    // Passes the key and section name through ansiLiteral. A missing key reads as an empty string,
    // which the cancel test relies on.
    std::string habit(const char* key) const { return habits.read(ansiLiteral("QUILLMERE"), ansiLiteral(key)); }
    void setHabit(const char* key, const std::string& value) const {
        habits.write(ansiLiteral("QUILLMERE"), ansiLiteral(key), value);
    }
    // Assigning the new window destroys the previous one. The prompt is attached before show.
    MainWindow& open() {
        window = std::make_unique<MainWindow>(settings);
        window->setPrompt(prompt);
        window->show();
        return *window;
    }
    // Ignores whether the read succeeded.
    std::string fileText(const fs::path& path) {
        std::string bytes;
        readFile(path, bytes);
        return bytes;
    }

    QApplication& app = application();
    test::DataHome home;
    HabitStore habits;
    SettingsStore settings = SettingsStore::withDefaults();
    ScriptedPrompt prompt;
    std::unique_ptr<MainWindow> window;
};

TEST_F(StartupWindowTest, GeometryIsReadAtStartAndWrittenWhenTheCloseIsAllowed) {
    setHabit("窗口左边", "30");
    setHabit("窗口顶边", "40");
    // Sizes above the window's minimum (the bottom bar's controls make it wide).
    setHabit("窗口宽度", "1400");
    setHabit("窗口高度", "900");
    // Width and height are read at open. After the resize, closing a saved document writes the new
    // size and the window's position back, and writes both zervaMINI offsets as "0".
    MainWindow& w = open();
    EXPECT_EQ(w.width(), 1400);
    EXPECT_EQ(w.height(), 900);
    w.resize(1500, 950);
    ASSERT_TRUE(w.document().saved());
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(prompt.asked().empty()) << "a saved document closes without a question";
    EXPECT_EQ(habit("窗口宽度"), "1500");
    EXPECT_EQ(habit("窗口高度"), "950");
    EXPECT_EQ(habit("窗口左边"), std::to_string(w.x()));
    EXPECT_EQ(habit("窗口顶边"), std::to_string(w.y()));
    EXPECT_EQ(habit("zervaMINI窗口相对左边"), "0");
    EXPECT_EQ(habit("zervaMINI窗口相对顶边"), "0");
}

TEST_F(StartupWindowTest, MissingOrMalformedGeometryFallsBackToTheDesignedSize) {
    // A width that is not a number drops the stored size. The window then takes 900 by 640, or its
    // minimum size hint where that is larger in a direction.
    setHabit("窗口宽度", "wide");
    MainWindow& w = open();
    EXPECT_EQ(w.width(), std::max(900, w.minimumSizeHint().width()));
    EXPECT_EQ(w.height(), std::max(640, w.minimumSizeHint().height()));
}

TEST_F(StartupWindowTest, CancelKeepsTheWindowOpenAndTheGeometryUnchanged) {
    MainWindow& w = open();
    w.document().newDocument();
    w.editor().setTextUtf8("unsaved");
    w.document().markUnsaved();
    // Cancel at the save question keeps the window open and writes no geometry, so the width key
    // is still missing.
    prompt.answerConfirm(ConfirmResult::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, ansiLiteral("你的正编辑的文档还没保存 ,是否保存？"));
    EXPECT_EQ(prompt.asked()[0].title, ansiLiteral("保存文件"));
    EXPECT_EQ(prompt.asked()[0].layout, ConfirmLayout::YesNoCancel);
    EXPECT_EQ(habit("窗口宽度"), "");
}

TEST_F(StartupWindowTest, YesSavesAndNoClosesWithoutSavingBothRecordTheGeometry) {
    const fs::path file = home.path() / "doc.txt";
    // Runs Yes, then No. Both answers close the window and record the width; Yes writes "new" to
    // the file, and No leaves "old".
    for (ConfirmResult answer : {ConfirmResult::Yes, ConfirmResult::No}) {
        ASSERT_TRUE(writeFileAtomic(file, "old"));
        MainWindow& w = open();
        ASSERT_TRUE(w.document().open(file, 0, OpenOrigin::User));
        w.editor().setTextUtf8("new");
        w.document().markUnsaved();
        prompt.answerConfirm(answer);
        EXPECT_TRUE(w.close());
        EXPECT_EQ(fileText(file), answer == ConfirmResult::Yes ? "new" : "old");
        EXPECT_EQ(habit("窗口宽度"), std::to_string(w.width()));
        EXPECT_EQ(prompt.unusedAnswers(), 0u);
        // Destroying the window and dropping the section reset the state, so the second answer's
        // width check cannot pass on the first pass's write.
        window.reset();
        habits.file().removeSection(ansiLiteral("QUILLMERE"));
    }
}

// Returns the first action with this caption, or null; callers trigger the result directly.
QAction* menuEntry(QMenu& menu, const char* text) {
    for (QAction* action : menu.actions())
        if (action->text() == QString::fromUtf8(text)) return action;
    return nullptr;
}

// Keys pressed right after start, and right after a tool window closed,
// reach the text: sent to the window as the platform sends typed keys,
// so they go to whatever has the keyboard focus.
TEST_F(StartupWindowTest, TypingRightAfterStartAndAfterAToolWindowClosesReachesTheEditor) {
    MainWindow& main = open();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Sends each character to the window handle, not to a widget, so it goes to whatever has
    // focus.
    auto typeIntoWindow = [&](const char* keys) {
        for (const char* k = keys; *k; ++k) QTest::keyClick(main.windowHandle(), *k);
    };
    main.editor().setTextUtf8("");
    typeIntoWindow("ab");
    EXPECT_EQ(std::string(main.editor().wholeTextUtf8()), "ab");
    EXPECT_EQ(QApplication::focusWidget(), &main.editorWidget());

    ASSERT_TRUE(main.runCommand(FeatureCommand::Search));
    // The search tool may not be active yet when the command returns. If the main window is still
    // active, the last visible top-level window other than the main one is taken and activated.
    QWidget* tool = QApplication::activeWindow();
    ASSERT_NE(tool, nullptr);
    if (tool == &main) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &main && w->isVisible()) tool = w;
        tool->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tool));
    }
    ASSERT_NE(tool, &main);
    // After the tool closes and the main window is active again, the key must land in the editor,
    // after "ab".
    tool->close();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    typeIntoWindow("c");
    EXPECT_EQ(std::string(main.editor().wholeTextUtf8()), "abc");
}

TEST_F(StartupWindowTest, TransparencyFromHabitWithItsCheckMarks) {
    // Each case pairs a stored Habit.ini value with the expected opacity on a 0 to 255 scale and
    // the menu entry expected to be checked. Values without a preset of their own, such as "5" and
    // "50", check "自定义". Empty or non-numeric text gives full opacity with "100" checked.
    const struct {
        const char* stored;
        int opacity;
        const char* checked;  // nullptr: none
    } cases[] = {
        {"5", 25, "自定义"}, {"98", 249, "98"},     {"85", 216, "85"}, {"100", 255, "100"},
        {"", 255, "100"},    {"50", 127, "自定义"}, {"x", 255, "100"},
    };
    for (const auto& c : cases) {
        setHabit("窗口透明度", c.stored);
        MainWindow& w = open();
        EXPECT_EQ(static_cast<int>(std::lround(w.windowOpacity() * 255)), c.opacity) << c.stored;
        for (QAction* action : w.transparencyMenu().actions())
            EXPECT_EQ(action->isChecked(), action->text() == QString::fromUtf8(c.checked))
                << c.stored << " " << action->text().toStdString();
    }
}

TEST_F(StartupWindowTest, TransparencyMenuWritesTheChosenValue) {
    MainWindow& w = open();
    // Picking the preset 95 stores "95" and gives 242 on the 0 to 255 scale.
    menuEntry(w.transparencyMenu(), "95")->trigger();
    EXPECT_EQ(habit("窗口透明度"), "95");
    EXPECT_EQ(static_cast<int>(std::lround(w.windowOpacity() * 255)), 242);

    ScopedUserPrompt scoped(prompt);
    // "自定义" asks for a number. The queued "60" is stored and moves the check mark from "95" to
    // "自定义".
    prompt.answerInput(std::string("60"));
    menuEntry(w.transparencyMenu(), "自定义")->trigger();
    EXPECT_EQ(habit("窗口透明度"), "60");
    EXPECT_TRUE(menuEntry(w.transparencyMenu(), "自定义")->isChecked());
    EXPECT_FALSE(menuEntry(w.transparencyMenu(), "95")->isChecked());

    // Cancelling the input changes nothing, the check mark included.
    menuEntry(w.transparencyMenu(), "自定义")->trigger();
    EXPECT_EQ(habit("窗口透明度"), "60");
    EXPECT_TRUE(menuEntry(w.transparencyMenu(), "自定义")->isChecked());
}

TEST_F(StartupWindowTest, DailySentenceOnChildrensDayIsSavedSoClosingAsksNothing) {
    MainWindow& w = open();
    w.document().newDocument();
    // Passes the date and a callback returning 0. The sentence goes into the new document, which
    // is left saved, so closing asks nothing.
    DailySentence::show(w.editor(), w.document(), {2026, 6, 1}, [](int) { return 0; });
    EXPECT_EQ(std::string(w.editor().wholeTextUtf8()), "祝我儿童节快乐吧。\r\n\\\\这是日行一句 设置中可以关闭\\\\");
    EXPECT_TRUE(w.document().saved());
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(prompt.asked().empty());
}

// Receives URLs handed to QDesktopServices for the file scheme. It needs Q_OBJECT for its slot,
// hence the moc include at the end of the file.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST_F(StartupWindowTest, OpenStartFileCreatesItAfterSayingSoThenOpensIt) {
    UrlRecorder recorder;
    // Routes file URLs to the recorder, so opening the start file records the URL instead of
    // launching anything.
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    MainWindow& w = open();
    const fs::path start = DataRoot::userPath("start.txt");
    // A missing start.txt is created empty after an Ok-only notice, then opened.
    w.openStartFile();
    ASSERT_TRUE(fs::exists(start));
    EXPECT_EQ(fs::file_size(start), 0u);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].title, ansiLiteral("创建启动项"));
    EXPECT_EQ(prompt.asked()[0].layout, ConfirmLayout::Ok);
    EXPECT_EQ(ansiToUtf8(prompt.asked()[0].text),
              "启动项不存在，将创建\r\n启动项是青篁笺启动时会执行的命令,存放在\\Userdata\\start."
              "txt\r\n具体命令行请参考知识库");
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0].toLocalFile().toStdString(), start.string());

    // An existing file is opened as it is, without a question.
    ASSERT_TRUE(writeFileAtomic(start, "cmd"));
    w.openStartFile();
    EXPECT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(fileText(start), "cmd");
    EXPECT_EQ(recorder.opened.size(), 2);
    QDesktopServices::unsetUrlHandler("file");
}

// Answers every connection with `body` over HTTP.
class VersionServer {
public:
    // Listens on a free port of the local host. The first data on each connection is read and
    // ignored, answered with a fixed 200 reply whose content is body, and the connection is then
    // closed.
    explicit VersionServer(QByteArray body) : body_(std::move(body)) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body_.size()) +
                              "\r\nConnection: close\r\n\r\n" + body_);
                socket->disconnectFromHost();
            });
        });
    }
    // Builds the URL from the port the server was given.
    QString address() const { return QString("http://127.0.0.1:%1/version.txt").arg(server_.serverPort()); }

private:
    QByteArray body_;
    QTcpServer server_;
};

bool fetchShows(UpdateNotice& notice, const QString& address) {
    // Creates the spy before fetch, so a finished signal sent during fetch is still counted; only
    // if none has arrived yet does it wait, up to 5000 ms. The check treats only "2701" as newer,
    // and the result is whether the notice shows.
    QSignalSpy done(&notice, &UpdateNotice::finished);
    notice.fetch(address, [](std::string_view answer) { return answer == "2701"; });
    if (done.isEmpty()) done.wait(5000);
    return notice.isVisibleTo(notice.parentWidget());
}

TEST_F(StartupWindowTest, UpdateNoticeShowsOnlyForANewerVersion) {
    MainWindow& w = open();
    UpdateNotice& notice = w.updateNotice();
    // No address (the default) and addresses that are not http fetch nothing.
    for (const char* address : {"", "file:///etc/passwd", "ftp://example.org/v"}) {
        EXPECT_FALSE(notice.fetch(QString::fromUtf8(address), [](std::string_view) { return true; })) << address;
        EXPECT_FALSE(notice.isVisibleTo(&w)) << address;
    }
    VersionServer older("2700");
    // "2700" is not newer, so the notice stays hidden.
    EXPECT_FALSE(fetchShows(notice, older.address()));
    // A server that is not there reads as version 0.
    EXPECT_FALSE(fetchShows(notice, "http://127.0.0.1:1/version.txt"));
    VersionServer newer("2701");
    // "2701" passes the check, so the notice shows with its new-version text.
    EXPECT_TRUE(fetchShows(notice, newer.address()));
    EXPECT_TRUE(notice.text().contains(QString::fromUtf8("发现新版本")));
}

}  // namespace
}  // namespace qm

#include "startup_window_test.moc"
