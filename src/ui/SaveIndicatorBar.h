#pragma once
// The save indicator drawn over the top edge of the editor area (see
// document/SaveIndicator): DocumentHooks::saveIndicator starts it.

#include <QTimer>
#include <QWidget>

#include "backup/SaveIndicator.h"

namespace qm {

class SaveIndicatorBar : public QWidget {
    Q_OBJECT
public:
    // A child of `area`, drawn over its top edge; it lets the mouse through.
    explicit SaveIndicatorBar(QWidget* area);

    // A write started.
    void start(bool realTime);
    const SaveIndicator& model() const { return model_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void step();

    SaveIndicator model_;
    QTimer timer_;
};

}  // namespace qm
