// The progress window of an archive being unpacked: the work runs on a
// thread of its own while the window thread keeps serving its timers, the
// bar follows the work, and 取消 reaches the work as a false answer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <thread>
#include <vector>

#include "support/TestApplication.h"
#include "ui/UnpackProgress.h"

namespace qm {
namespace {

QProgressDialog* shownProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

TEST(UnpackProgress, WorkRunsOffTheWindowThreadAndCancelReachesIt) {
    test::application();
    QWidget window;
    window.show();

    // The window thread's own timer: it runs while the work does, and once
    // the bar has moved it presses 取消.
    int ticks = 0;
    int barSeen = -1;
    QString label;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        QProgressDialog* dialog = shownProgress();
        if (!dialog || dialog->value() < 2) return;
        barSeen = dialog->value();
        label = dialog->labelText();
        if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("取消"))) cancel->click();
        ticker.stop();
    });
    ticker.start(5);

    std::thread::id workThread;
    std::vector<bool> answers;
    unpackWithProgress(&window, [&](const ZipProgress& progress) {
        workThread = std::this_thread::get_id();
        // Reports entry after entry until an answer says stop.
        for (std::uint64_t done = 0; done < 1000000; ++done) {
            const bool goOn = progress(done, 1000000);
            answers.push_back(goOn);
            if (!goOn) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_GT(ticks, 0) << "the window thread served its timer during the work";
    EXPECT_GE(barSeen, 2);
    EXPECT_EQ(label, QStringLiteral("正在解压…"));
    ASSERT_FALSE(answers.empty());
    EXPECT_FALSE(answers.back()) << "取消 stopped the work";
    EXPECT_EQ(shownProgress(), nullptr) << "the window is gone afterwards";
}

}  // namespace
}  // namespace qm
