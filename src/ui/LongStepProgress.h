#pragma once
// A bar in the status bar for the long steps of a large file (building the
// chunks from the file, writing the joined file): shown while a step runs
// and advanced as the step reports.
//
// The step runs on the interface thread while the editor's text and the
// chunks are exchanged, so no event may run in between (a timer of the
// plug-in exchange or the live backup would read or change the text half
// way): the bar is repainted directly instead.

#include <QElapsedTimer>
#include <QObject>
#include <cstdint>

class QProgressBar;
class QStatusBar;

namespace qm {

class LongStepProgress : public QObject {
    Q_OBJECT
public:
    LongStepProgress(QStatusBar* statusBar, QObject* parent);

    // How far the step has come; done == total ends it.
    void report(std::uint64_t done, std::uint64_t total);

private:
    QStatusBar* statusBar_;
    QProgressBar* bar_;
    QElapsedTimer sinceRepaint_;
};

}  // namespace qm
