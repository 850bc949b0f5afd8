// An outside program drives the running editor through the exchange
// folder: the client script writes requests from another process while the
// main window's own timer serves them into the real editor widget.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/MainWindow.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using test::application;

// Converts UTF-8 into the given encoding, with 936 as both code pages.
std::string encode(std::string_view utf8, TextEncoding to) {
    return TextCodec::convert(utf8, TextEncoding::Utf8, to, 936, 936, {}).bytes;
}

// Runs the client while the window's events (its exchange timer) run.
std::pair<int, std::string> runClient(const QStringList& arguments) {
    // The client is a shell script in another process. The loop keeps this process's events
    // running, so the window's exchange timer serves each request while the script waits.
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), arguments);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Gives up after 30 seconds. If the process never started, the loop is skipped and whatever
    // exit code and output it has are returned.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning) loop.exec();
    return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

class MainWindowExchangeTest : public ::testing::Test {
protected:
    // Set in this process's environment, which the client started later inherits.
    MainWindowExchangeTest() { setenv("QM_FAS_TIMEOUT", "10", 1); }
    std::pair<int, std::string> ask(const char* request, const std::string& content = {}) {
        // The arguments are the client script, the exchange folder under the user data root, the
        // request name, and then a file holding any content.
        QStringList arguments{QStringLiteral(QM_TEST_DATA_DIR "/../../docs/plugin-client.sh"),
                              QString::fromStdString(DataRoot::userPath("fas").string()), QString::fromLatin1(request)};
        if (!content.empty()) {
            const fs::path file = home / "content";
            EXPECT_TRUE(writeFileAtomic(file, content));
            arguments << QString::fromStdString(file.string());
        }
        return runClient(arguments);
    }
    std::string text() { return std::string(window->editor().wholeTextUtf8()); }

    QApplication& app = application();
    test::DataHome home;
    SettingsStore settings = [] {
        SettingsStore s = SettingsStore::withDefaults();
        // The exchange is switched on in these settings before the test creates the window from
        // them.
        s.setFlag(SettingKey::PluginExchange, true);
        return s;
    }();
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowExchangeTest, AnOutsideClientReadsAndChangesTheEditedText) {
    window = std::make_unique<MainWindow>(settings);
    window->show();
    const fs::path document = home / "文档.txt";
    ASSERT_TRUE(writeFileAtomic(document, encode("甲乙丙", TextEncoding::Utf16Le)));
    // The file is UTF-16LE, yet get_txt answers in ANSI bytes and get_code answers 2 for it.
    ASSERT_TRUE(window->document().open(document, 0, OpenOrigin::User));

    auto [code, answer] = ask("get_txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(answer, utf8ToAnsi("甲乙丙"));
    std::tie(code, answer) = ask("get_code");
    EXPECT_EQ(answer, "2");

    struct Put {
        TextEncoding encoding;
        const char* text;
    } puts[] = {{TextEncoding::Ansi, "一二三"},
                {TextEncoding::Utf8, "UTF-8文字"},
                {TextEncoding::Utf16Le, "小端文字"},
                {TextEncoding::Utf16Be, "大端文字"}};
    for (const Put& put : puts) {
        const std::string bytes =
            put.encoding == TextEncoding::Ansi ? utf8ToAnsi(put.text) : encode(put.text, put.encoding);
        // Each put_txt replaces the whole text, whichever encoding its bytes are in.
        std::tie(code, answer) = ask("put_txt", bytes);
        EXPECT_EQ(code, 0) << put.text;
        EXPECT_EQ(text(), put.text);
    }
    // 前 alone (GBK C7 B0) is valid UTF-8 as well and would be read as such.
    ask("put_a", utf8ToAnsi("前面"));
    // As the expected result shows, put_a adds its text before the existing text and put_z adds it
    // after.
    ask("put_z", utf8ToAnsi("后"));
    EXPECT_EQ(text(), "前面大端文字后");
    EXPECT_FALSE(window->document().saved());

    // Saving writes the file back in its own UTF-16LE encoding.
    std::tie(code, answer) = ask("Ex_save");
    EXPECT_EQ(code, 0);
    std::string saved;
    ASSERT_TRUE(readFile(document, saved));
    EXPECT_EQ(saved, encode("前面大端文字后", TextEncoding::Utf16Le));
    EXPECT_TRUE(fs::exists(DataRoot::userPath("fas") / "open.end")) << "the open left its marker";
}

}  // namespace
}  // namespace qm
