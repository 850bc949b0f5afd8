/*
 * Drives the plug-in file exchange end to end: the client shell script from the docs runs as real
 * processes against the exchange folder while a Qt event loop turns, so PluginExchangeTimer can
 * poll and PluginExchange can answer through an in-memory host. The fixture turns the exchange
 * switch on, puts QM_FAS_TIMEOUT in the environment the clients inherit, creates the folder under
 * the data root and starts the timer, all before any client runs. Each test then checks the
 * client's exit code and answer as Ansi bytes, the host text as UTF-8, and the files left behind
 * in the folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/InMemoryExchangeHost.h"
#include "extensions/PluginExchange.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/PluginExchangeTimer.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using test::application;

// The client script, run through /bin/sh by runProcesses.
const QString kClient = QStringLiteral(QM_TEST_DATA_DIR "/../../docs/plugin-client.sh");

// Expected answers and client content are compared as the bytes utf8ToAnsi gives, not as UTF-8.
std::string A(std::string_view utf8) {
    return utf8ToAnsi(utf8);
}
// Raw bytes of the text in another encoding, used both to write documents and to feed put requests
// in UTF-8 or UTF-16.
std::string encode(std::string_view utf8, TextEncoding to) {
    return TextCodec::convert(utf8, TextEncoding::Utf8, to, 936, 936, {}).bytes;
}
// Gives nullopt when the read fails, so a missing file never compares equal to an empty one.
std::optional<std::string> fileText(const fs::path& path) {
    std::string bytes;
    if (!readFile(path, bytes)) return std::nullopt;
    return bytes;
}

// exitCode stays -1 unless the process ended normally; answer is everything it wrote to stdout.
struct ClientRun {
    int exitCode = -1;
    std::string answer;
};

// Lets the window's events (the exchange timer among them) run until the
// processes have ended.
std::vector<ClientRun> runProcesses(const std::vector<QStringList>& argumentLists) {
    // Every process starts before the loop runs, so two clients can be in the folder at the same
    // time.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& arguments : argumentLists) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(QStringLiteral("/bin/sh"), arguments);
    }
    // A nested event loop rather than a blocking wait: the exchange timer fires on this thread,
    // and blocking here would leave every request unanswered until the client times out.
    QEventLoop loop;
    QTimer poll;
    // Checked every 10 ms; the loop quits only once all processes are NotRunning.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        for (auto& p : processes)
            if (p->state() != QProcess::NotRunning) return;
        loop.quit();
    });
    poll.start(10);
    // A 30 s ceiling; a process still running then gets a last 100 ms and reports exit code -1 if
    // it never ended normally.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    std::vector<ClientRun> runs;
    for (auto& p : processes) {
        p->waitForFinished(100);
        runs.push_back(
            {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1, p->readAllStandardOutput().toStdString()});
    }
    return runs;
}

// Keeps the event loop running for the given time, so timer ticks are handled, which a plain sleep
// would not do.
void pumpEvents(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

class PluginExchangeClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        ::setenv("QM_FAS_TIMEOUT", "5", 1);
        settings = SettingsStore::withDefaults();
        settings.setFlag(SettingKey::PluginExchange, true);
        // Every text change the host makes is passed on to the exchange.
        host.onTextChanged = [this] { exchange.textChanged(); };
        fs::create_directories(fas());
        // The flag is set before this call, so the timer starts.
        timer.startFromSettings(settings);
    }

    fs::path fas() const { return DataRoot::userPath("fas"); }
    // Arguments are script, exchange folder, request, and the content file only when one is given.
    QStringList client(const QString& request, const fs::path& content = {}) const {
        QStringList arguments{kClient, QString::fromStdString(fas().string()), request};
        if (!content.empty()) arguments << QString::fromStdString(content.string());
        return arguments;
    }
    ClientRun ask(const QString& request, const fs::path& content = {}) {
        return runProcesses({client(request, content)})[0];
    }
    // Content files live in the home, outside the exchange folder, so the final check of that
    // folder sees only what the exchange and client left.
    fs::path contentFile(const std::string& name, std::string_view bytes) {
        fs::path file = home / name;
        EXPECT_TRUE(writeFileAtomic(file, bytes).ok);
        return file;
    }

    // Declaration order is construction order: exchange needs host and settings, and timer needs
    // exchange.
    test::DataHome home;
    SettingsStore settings;
    test::InMemoryExchangeHost host;
    PluginExchange exchange{host, settings};
    PluginExchangeTimer timer{exchange};
};

TEST_F(PluginExchangeClientTest, TheTimerFollowsTheSwitch) {
    // The timer is found by its object name; the default period is 50 ms, 0 stops it, and with the
    // switch off startFromSettings leaves the period at 0.
    EXPECT_EQ(timer.findChild<QTimer*>(QString::fromUtf8("文件交互式监视时钟"))->interval(), 50);
    EXPECT_EQ(timer.period(), 50);
    timer.setPeriod(0);
    EXPECT_FALSE(timer.isActive());
    settings.setFlag(SettingKey::PluginExchange, false);
    timer.startFromSettings(settings);
    EXPECT_EQ(timer.period(), 0);
}

// The steps share one document and run in order, each starting from the text the step before left.
TEST_F(PluginExchangeClientTest, EveryRequestThroughAnOutsideClient) {
    fs::path document = home / "文档.txt";
    ASSERT_TRUE(writeFileAtomic(document, encode("甲乙丙", TextEncoding::Utf16Le)).ok);
    host.load("甲乙丙", document, TextEncoding::Utf16Le);
    // 甲 takes 3 UTF-8 bytes, so bytes 3 to 6 are 乙.
    host.select(3, 6);  // 乙, in UTF-8 bytes
    // The path Ex_savesa saves to.
    host.saveDialog.answer(home / "另存.txt");

    struct Step {
        const char* request;
        std::string content;    // for put requests
        std::string answer;     // Ansi
        std::string textAfter;  // UTF-8
    };
    // put_a puts text in front and put_z after it: 前面 + 大端文字 + 后 gives the text of the later
    // steps.
    const std::vector<Step> steps = {
        {"get_txtname", "", A(document.string()), "甲乙丙"},
        {"get_txt", "", A("甲乙丙"), "甲乙丙"},
        {"get_atxt", "", A("乙"), "甲乙丙"},
        {"get_code", "", "2", "甲乙丙"},
        {"get_codepage", "", "936", "甲乙丙"},
        {"get_otxt", "", encode("甲乙丙", TextEncoding::Utf16Le), "甲乙丙"},
        {"put_atxt", encode("丁", TextEncoding::Utf8), A("丁"), "甲丁丙"},
        {"put_txt", A("一二三"), A("一二三"), "一二三"},
        {"put_txt", encode("UTF-8文字", TextEncoding::Utf8), A("UTF-8文字"), "UTF-8文字"},
        {"put_txt", encode("小端文字", TextEncoding::Utf16Le), A("小端文字"), "小端文字"},
        {"put_txt", encode("大端文字", TextEncoding::Utf16Be), A("大端文字"), "大端文字"},
        // 前 alone (GBK C7 B0) is valid UTF-8 as well and would be read as such.
        {"put_a", A("前面"), A("前面"), "前面大端文字"},
        {"put_z", A("后"), A("后"), "前面大端文字后"},
        {"put_code", "1", "", "前面大端文字后"},
        {"Ex_all", "", "", "前面大端文字后"},
        {"Ex_copy", "", "", "前面大端文字后"},
        {"Ex_put", "", "", "前面大端文字后"},
        {"Ex_save", "", "", "前面大端文字后"},
        {"Ex_savesa", "", "", "前面大端文字后"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.request);
        // An empty content means the client gets no file argument.
        fs::path content = step.content.empty() ? fs::path() : contentFile("content", step.content);
        ClientRun run = ask(QString::fromLatin1(step.request), content);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.answer, step.answer);
        EXPECT_EQ(host.text(), step.textAfter);
    }
    EXPECT_EQ(host.clipboard, "前面大端文字后");
    // Saved in the encoding put_code chose (UTF-8), then saved as.
    EXPECT_EQ(fileText(document), encode("前面大端文字后", TextEncoding::Utf8));
    EXPECT_EQ(fileText(home / "另存.txt"), encode("前面大端文字后", TextEncoding::Utf8));
    // Every answer was taken by the client; the changes left their marker.
    for (const auto& entry : fs::directory_iterator(fas()))
        EXPECT_EQ(entry.path().filename(), "do.end") << entry.path();
}

TEST_F(PluginExchangeClientTest, ACopyOfADocumentWithoutAFileIsNeverAnswered) {
    ::setenv("QM_FAS_TIMEOUT", "1", 1);
    host.load("未保存");
    ClientRun run = ask("get_otxt");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(fs::exists(fas() / "get_otxt.fas"));
    EXPECT_FALSE(fs::exists(fas() / "otxt.txt"));
}

TEST_F(PluginExchangeClientTest, PutInFrontAndAfterFromTwoClientsAtOnce) {
    host.load("正文");
    // (头 or 尾 alone is valid UTF-8 as well and would be read as such.)
    std::vector<ClientRun> runs =
        runProcesses({client("put_a", contentFile("a", A("头部"))), client("put_z", contentFile("z", A("尾部")))});
    EXPECT_EQ(runs[0].answer, A("头部"));
    EXPECT_EQ(runs[1].answer, A("尾部"));
    EXPECT_EQ(host.text(), "头部正文尾部");
}

TEST_F(PluginExchangeClientTest, RequestsWrittenBeforeTheSwitchIsOnWait) {
    settings.setFlag(SettingKey::PluginExchange, false);
    timer.startFromSettings(settings);
    host.load("文");
    // Request files written directly, as a client would; with the switch off, 200 ms of events
    // must leave them untouched.
    ASSERT_TRUE(writeFileAtomic(fas() / "get_txt.fas", "").ok);
    ASSERT_TRUE(writeFileAtomic(fas() / "put_z.fas", A("字")).ok);
    pumpEvents(200);
    EXPECT_TRUE(fs::exists(fas() / "get_txt.fas"));
    EXPECT_EQ(host.text(), "文");

    settings.setFlag(SettingKey::PluginExchange, true);
    timer.startFromSettings(settings);
    // Up to 100 rounds of 20 ms for put_z.end; waitForWrites then lets pending writes finish
    // before txt.txt is read.
    for (int i = 0; i < 100 && !fs::exists(fas() / "put_z.end"); ++i) pumpEvents(20);
    exchange.waitForWrites();
    EXPECT_EQ(fileText(fas() / "txt.txt"), A("文"));
    EXPECT_EQ(fileText(fas() / "put_z.end"), A("字"));
    EXPECT_EQ(host.text(), "文字");
}

TEST_F(PluginExchangeClientTest, ASlowClientIsServedItsWholeRequest) {
    // The client's text arrives in two parts a second apart.
    fs::path slow = contentFile("slow.sh", "{ cat \"$3\"; sleep 1; cat \"$4\"; } | sh \"$1\" \"$2\" put_txt -\n");
    fs::path first = contentFile("first", A("第一段"));
    fs::path second = contentFile("second", A("第二段"));
    host.load("原文");
    auto q = [](const fs::path& path) { return QString::fromStdString(path.string()); };
    std::vector<ClientRun> runs = runProcesses({{q(slow), kClient, q(fas()), q(first), q(second)}});
    EXPECT_EQ(runs[0].exitCode, 0);
    EXPECT_EQ(runs[0].answer, A("第一段第二段"));
    EXPECT_EQ(host.text(), "第一段第二段");
    // The text is set once with both parts, not once per part.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "setText"), 1);
}

}  // namespace
}  // namespace qm
