/*
 * Shows and edits a MonitorWindowModel in a tool window. showModel copies the model into the
 * controls, and takeFields copies the controls back. Most actions (mode choice, browse, drop,
 * enable) take the fields first, call the model, then show the model again. showing_ is set while
 * the code itself fills controls, so the toggled signals this causes are ignored instead of being
 * read back as a choice.
 */
#include "ui/MonitorWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

#include "codec/TextCodec.h"
#include "platform/QtText.h"
#include "ui/ToolWindowPlacement.h"

namespace qm {
// Qt::Tool makes a non-modal tool window, and drops are accepted so paths can be dragged in.
MonitorWindow::MonitorWindow(TextMonitor& monitor, const IniFile& habits, FileDialogPort& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(monitor, habits, dialogs) {
    setWindowTitle(fromAnsi(MonitorWindowModel::title()));
    setAcceptDrops(true);

    fileOption_ = new QRadioButton(fromAnsi(MonitorWindowModel::fileOption()), this);
    fileOption_->setObjectName(QStringLiteral("fileMode"));
    clipboardOption_ = new QRadioButton(fromAnsi(MonitorWindowModel::clipboardOption()), this);
    clipboardOption_->setObjectName(QStringLiteral("clipboardMode"));
    // Ignored while showing_ is set. Otherwise the new choice is read into the model and the
    // controls are refreshed, so the enabled groups follow the mode.
    auto modeChosen = [this] {
        if (showing_) return;
        takeFields();
        showModel();
    };
    // The two options are exclusive: the clipboard option flips with every choice.
    connect(clipboardOption_, &QRadioButton::toggled, this, modeChosen);

    file_ = new QComboBox(this);
    file_->setObjectName(QStringLiteral("file"));
    file_->setEditable(true);
    file_->setMinimumWidth(320);
    browse_ = new QPushButton(QStringLiteral("..."), this);
    browse_->setObjectName(QStringLiteral("browse"));
    // The fields are taken first, so the model works on what is currently typed; the controls
    // refresh only when chooseFile returns true.
    connect(browse_, &QPushButton::clicked, this, [this] {
        takeFields();
        if (model_.chooseFile()) showModel();
    });

    period_ = new QComboBox(this);
    period_->setObjectName(QStringLiteral("period"));
    period_->setEditable(true);
    // The period list is filled once. Because it is editable, takeFields reads whatever text is in
    // it, typed or picked.
    for (const std::string& p : MonitorWindowModel::periods()) period_->addItem(fromAnsi(p));

    sync_ = new QCheckBox(fromAnsi(MonitorWindowModel::syncText()), this);
    sync_->setObjectName(QStringLiteral("sync"));
    sync_->setToolTip(fromAnsi(MonitorWindowModel::syncHint()));

    auto* enable = new QPushButton(QStringLiteral("启用"), this);
    enable->setObjectName(QStringLiteral("enable"));
    // Takes the fields, lets the model enable monitoring, then closes the window.
    connect(enable, &QPushButton::clicked, this, [this] {
        takeFields();
        model_.enable();
        close();
    });
    stop_ = new QPushButton(QStringLiteral("关监视模式"), this);
    stop_->setObjectName(QStringLiteral("stop"));
    // Stop reads no fields; the refresh afterwards makes the stop button's state follow the model.
    connect(stop_, &QPushButton::clicked, this, [this] {
        model_.stopMonitoring();
        showModel();
    });
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QPushButton::clicked, this, &QWidget::close);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fileOption_, 0, 0, 1, 3);
    grid->addWidget(file_, 1, 0, 1, 2);
    grid->addWidget(browse_, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("刷新时间"), this), 2, 0);
    grid->addWidget(period_, 2, 1);
    grid->addWidget(clipboardOption_, 3, 0, 1, 3);
    grid->addWidget(sync_, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(enable);
    buttons->addWidget(stop_);
    buttons->addWidget(back);
    grid->addLayout(buttons, 5, 0, 1, 3);
}

void MonitorWindow::present() {
    // showing_ is set around refilling the history list, the same guard showModel uses.
    model_.opened();
    showing_ = true;
    file_->clear();
    for (const std::string& entry : model_.history()) file_->addItem(fromAnsi(entry));
    showing_ = false;
    showModel();
    // The window is placed on the screen before it appears, then brought to the front even if it
    // was already open.
    placeInsideScreen(*this);
    show();
    raise();
    activateWindow();
}

void MonitorWindow::showModel() {
    showing_ = true;
    // Both options are set from the mode, and the toggled signal this causes finds showing_ set.
    fileOption_->setChecked(model_.mode == MonitorMode::File);
    clipboardOption_->setChecked(model_.mode == MonitorMode::Clipboard);
    file_->setEditText(fromAnsi(model_.file));
    period_->setEditText(fromAnsi(model_.period));
    sync_->setChecked(model_.sync);
    file_->setEnabled(model_.fileGroupEnabled());
    browse_->setEnabled(model_.fileGroupEnabled());
    sync_->setEnabled(model_.clipboardGroupEnabled());
    stop_->setEnabled(model_.stopEnabled());
    showing_ = false;
}

void MonitorWindow::takeFields() {
    // Anything but a checked clipboard option counts as File mode, and the text fields go through
    // toAnsi before they reach the model.
    model_.mode = clipboardOption_->isChecked() ? MonitorMode::Clipboard : MonitorMode::File;
    model_.file = toAnsi(file_->currentText());
    model_.period = toAnsi(period_->currentText());
    model_.sync = sync_->isChecked();
}

void MonitorWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted here; only at drop time are non-local ones filtered out.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MonitorWindow::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
    if (files.empty()) return;
    event->acceptProposedAction();
    // Fields are taken first so dropFiles works on the current form values.
    takeFields();
    model_.dropFiles(files);
    showModel();
}

}  // namespace qm
