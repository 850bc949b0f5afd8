// Two ways another program or a missing system part used to take the
// editor down, each run in a child process of its own, so that a crash is
// a failed test rather than the end of the test program: drags whose URL
// list is empty or holds no local file, on every place that takes drops;
// and an animation with music on a machine whose sound back end cannot
// make a player.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <cstdlib>
#include <functional>

#include "animation/Playlist.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/ExtensionLibrary.h"
#include "extensions/ProgramLauncher.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/GlyphreelWindow.h"
#include "ui/MainWindow.h"
#include "ui/ToolBarStrip.h"
#include "ui/TopBar.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Runs `body` in a fresh copy of this test program (re-executed, not
// forked: Qt and GStreamer start there from nothing) and expects it to
// end normally with no failed check.
void inChildProcess(const std::function<void()>& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Enter, move and drop, as a drag from another program delivers them.
void dragAndDrop(QWidget* target, const QMimeData& data, QPoint at) {
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

TEST(CrashGuardProcessTest, DragsWithoutLocalFilesChangeNothingWhereverTheyLand) {
    inChildProcess([] {
        QApplication& app = test::application();
        (void)app;
        test::DataHome home;
        SettingsStore settings = SettingsStore::withDefaults();
        MainWindow window(settings);
        window.show();
        if (!window.toolBarStrip().expanded()) window.toolBarStrip().toggle();
        window.document().newDocument();
        window.editor().setTextUtf8("未保存的文字", UndoMode::Record);
        // Every window with a drop handler: file operations, file batch,
        // drop conversion, drop replace, encoding preview, the player.
        window.runCommand(FeatureCommand::FileOperations);
        for (int id : {1002, 1010, 1011, 1016, 1019}) window.extensions().run(id);
        window.openMonitorWindow();

        QMimeData empty;
        empty.setUrls({});
        QMimeData remote;
        remote.setUrls({QUrl("https://example.com/a.txt"), QUrl("ftp://example.com/b.txt")});
        struct Place {
            QWidget* widget;
            QPoint at;
        };
        std::vector<Place> places{
            {&window.topBar(), QPoint(5, 5)},
            {&window.toolBarStrip(), QPoint(2, 2)},
            // The button whose feature takes dropped files.
            {&window.toolBarStrip(), window.toolBarStrip().button(QString::fromUtf8("文件"))->geometry().center()},
            {window.editorWidget().viewport(), QPoint(10, 10)},
        };
        int windows = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == &window || !top->isVisible()) continue;
            ++windows;
            for (QWidget* w : top->findChildren<QWidget*>())
                if (w->acceptDrops()) places.push_back({w, QPoint(3, 3)});
            if (top->acceptDrops()) places.push_back({top, QPoint(3, 3)});
        }
        EXPECT_GE(windows, 6) << "the tool windows opened";
        for (const Place& place : places) {
            SCOPED_TRACE(place.widget->metaObject()->className() + std::string(" ") +
                         place.widget->objectName().toStdString());
            for (const QMimeData* data : {&empty, &remote}) dragAndDrop(place.widget, *data, place.at);
            EXPECT_EQ(std::string(window.editor().wholeTextUtf8()), "未保存的文字");
            EXPECT_TRUE(window.document().path().empty());
        }
    });
}

class SilentLauncher : public ProgramLauncher {
public:
    bool start(const LaunchCommand&) override { return true; }
    bool open(const fs::path&) override { return true; }
};

TEST(CrashGuardProcessTest, MusicWithoutASoundBackEndPlaysSilentlyAndSaysWhyOnce) {
    test::TempDir dir;
    // GStreamer looks for its plug-ins only in an empty folder, with a
    // registry of its own: the machine's sound back end is out of sight.
    fs::create_directories(dir / "no-plugins");
    const std::string noPlugins = (dir / "no-plugins").string();
    const std::string registry = (dir / "registry.bin").string();
    inChildProcess([&] {
        ::setenv("GST_PLUGIN_SYSTEM_PATH_1_0", noPlugins.c_str(), 1);
        ::setenv("GST_PLUGIN_PATH_1_0", noPlugins.c_str(), 1);
        ::setenv("GST_REGISTRY_1_0", registry.c_str(), 1);
        ::unsetenv("QT_MEDIA_BACKEND");
        QApplication& app = test::application();
        (void)app;
        test::DataHome home;
        SettingsStore settings = SettingsStore::withDefaults();
        MainWindow window(settings);
        ScriptedPrompt prompt;
        ScriptedFileDialog files;
        SilentLauncher launcher;
        GlyphreelWindow player(GlyphreelPorts{window.editor(), window.editorWidget(), window, prompt, files, launcher},
                               &window);
        // A converted video's playlist: frames and its sound track "%0.mp3".
        ASSERT_TRUE(writeFileAtomic(dir / "0.mp3", std::string(4096, '\xff')));
        fs::create_directories(dir / "f");
        ASSERT_TRUE(writeFileAtomic(dir / "f" / "1.txt", "frame 1"));
        ASSERT_TRUE(writeFileAtomic(dir / "f" / "2.txt", "frame 2"));
        ASSERT_TRUE(writeFileAtomic(
            dir / "0.TXTlist",
            animation::encodeForFile("[TXTList]\r\n时长类型=假\r\n间隔时间=1\r\n跳帧=0\r\n播放音乐=%0.mp3\r\n"
                                     "===帧列表===\r\n%f\\1.txt\r\n%f\\2.txt")));
        player.loadPaths({dir / "0.TXTlist"});
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            player.play();
            EXPECT_TRUE(player.playing());
            // One frame a millisecond: done as soon as the ticks have run.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !player.playing(); }, 10000)) << "both frames were shown";
            EXPECT_EQ(std::string(window.editor().wholeTextUtf8()), "frame 2");
        }
        ASSERT_EQ(prompt.asked().size(), 1u) << "told once, not at every play";
        const std::string told = ansiToUtf8(prompt.asked().front().text);
        EXPECT_NE(told.find("GStreamer"), std::string::npos) << told;
        EXPECT_NE(told.find("音乐不会播放"), std::string::npos) << told;
    });
}

}  // namespace
}  // namespace qm
