// "运行" on a desktop without a terminal, through the real main window:
// the first run of a document asks, "不再询问" is remembered, and the
// script's output, errors and exit status show in a window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/TestApplication.h"
#include "ui/MainWindow.h"
#include "ui/TemporaryRunFeature.h"

namespace qm {
namespace {

class TemporaryRunWindowTest : public ::testing::Test {
protected:
    TemporaryRunWindowTest() {
        window.show();
        feature.install(window.featureHost());
    }
    // Runs the command, answering the question (if one comes) as told;
    // returns how many questions came.
    int run(bool answerRun, bool neverAsk) {
        int questions = 0;
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            ++questions;
            EXPECT_EQ(box->checkBox()->text(), QString::fromUtf8("不再询问"));
            box->checkBox()->setChecked(neverAsk);
            (answerRun ? box->button(QMessageBox::Yes) : box->button(QMessageBox::No))->click();
        });
        answer.start();
        window.runCommand(FeatureCommand::TemporaryRun);
        return questions;
    }
    RunOutputWindow* output() { return window.findChild<RunOutputWindow*>(); }

    QApplication& app = test::application();
    test::DataHome home;
    SettingsStore settings = SettingsStore::withDefaults();
    MainWindow window{settings};
    TemporaryRunFeature feature{nullptr, [] { return false; }};
};

TEST_F(TemporaryRunWindowTest, FirstRunAsksAndTheOutputShowsInAWindow) {
    window.editor().setTextUtf8("echo 你好\r\necho 出错 >&2\r\nexit 3\r\n");
    EXPECT_EQ(run(false, false), 1);
    EXPECT_EQ(output(), nullptr) << "declined: nothing ran";

    EXPECT_EQ(run(true, false), 1);
    ASSERT_NE(output(), nullptr);
    EXPECT_TRUE(output()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !output()->running() && output()->text().contains("退出状态"); }, 15000));
    EXPECT_EQ(output()->text(), QString::fromUtf8("你好\n出错\n\n[运行结束，退出状态：3]"));

    // The same document runs again without a question.
    EXPECT_EQ(run(true, false), 0);
}

TEST_F(TemporaryRunWindowTest, NeverAskIsRememberedAcrossRuns) {
    window.editor().setTextUtf8("true");
    EXPECT_EQ(run(true, true), 1);
    EXPECT_EQ(HabitStore().read(ansiLiteral("运行"), ansiLiteral("不再询问")), "1");
    TemporaryRunFeature later{nullptr, [] { return false; }};
    later.install(window.featureHost());
    EXPECT_EQ(run(true, false), 0);
}

}  // namespace
}  // namespace qm
