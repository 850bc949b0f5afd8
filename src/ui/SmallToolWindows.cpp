/*
 * Three standalone tool windows, each brought up through bringUp. The computer-info window runs a
 * list of commands on a worker thread and shows their collected output when the future finishes;
 * running_ guards against a second run or a copy meanwhile. The auto-scroll window keeps its
 * speed, mode and count in controls and an AutoScroll model; a timer, started or stopped by
 * setPeriod, calls tick, which scrolls the editor through a small adapter. The sticky-note window
 * keeps one tab per page of note_, at the same index.
 */
#include "ui/SmallToolWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "editor/ClipboardPort.h"
#include "editor/EditorWidget.h"
#include "platform/QtText.h"
#include "tools/ComputerInfo.h"
#include "ui/ToolWindowPlacement.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using toolui::named;
using toolui::q;

namespace {

void bringUp(QWidget& window) {
    // The window is placed only when hidden, so a visible window the user moved is not moved back.
    if (!window.isVisible()) placeInsideScreen(window);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

// ---- 电脑信息获取

ComputerInfoWindow::ComputerInfoWindow(ClipboardPort& clipboard, QWidget* parent)
    : QWidget(parent, Qt::Window), clipboard_(clipboard) {
    setWindowTitle(q("电脑信息获取"));
    resize(720, 520);
    box_ = new toolui::TextBox(q("信息"));
    box_->setReadOnly(true);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    box_->setFont(mono);
    auto* row = new QHBoxLayout;
    auto button = [&](const char* caption, auto action) {
        auto* b = named(new QPushButton(q(caption)), q(caption));
        connect(b, &QPushButton::clicked, this, action);
        row->addWidget(b);
        return b;
    };
    // Only the two run buttons are disabled during a run. Copy stays enabled, but copy() refuses
    // while running_ is set.
    runButtons_ << button("系统信息", [this] { showSystemInfo(); });
    runButtons_ << button("进程信息", [this] { showProcessInfo(); });
    row->addStretch(1);
    button("复制", [this] { copy(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_, 1);
    layout->addLayout(row);
    // When the worker finishes, its text replaces the placeholder, and the buttons and running_
    // are released.
    connect(&watcher_, &QFutureWatcher<std::string>::finished, this, [this] {
        box_->setPlainText(q(watcher_.result()));
        for (QPushButton* b : runButtons_) b->setEnabled(true);
        running_ = false;
    });
}

// The worker holds no pointer into the window, so a window closed while
// commands run does not wait for them; they end by their time limit.
ComputerInfoWindow::~ComputerInfoWindow() = default;

void ComputerInfoWindow::present() {
    bringUp(*this);
}

QString ComputerInfoWindow::text() const {
    return rawText(*box_->document());
}

void ComputerInfoWindow::showSystemInfo() {
    runAll(true);
}

void ComputerInfoWindow::showProcessInfo() {
    runAll(false);
}

void ComputerInfoWindow::runAll(bool system) {
    // A click during a run is ignored, so only one future is watched at a time.
    if (running_) return;
    running_ = true;
    box_->setPlainText(q("正在获取……"));
    for (QPushButton* b : runButtons_) b->setEnabled(false);
    const auto& commands = system ? ComputerInfo::systemCommands() : ComputerInfo::processCommands();
    // `[commands]` copies the command list into the task, so the worker uses nothing from the
    // window.
    watcher_.setFuture(QtConcurrent::run([commands] {
        return ComputerInfo::collect(commands, [](const ComputerInfo::Command& argv, std::chrono::milliseconds limit) {
            return runForOutput(argv, limit);
        });
    }));
}

void ComputerInfoWindow::copy() {
    // During a run the box holds only the "正在获取……" placeholder, so there is nothing to copy.
    if (running_) return;
    ComputerInfo::copy(rawText(*box_->document()).toStdString(), clipboard_);
}

// ---- 自动滚屏

namespace {

// Gives AutoScroll::tick the editor's view through the ScrollSurface interface; one is made on the
// stack for each tick.
class EditorScrollSurface : public ScrollSurface {
public:
    explicit EditorScrollSurface(EditorWidget& editor) : editor_(editor) {}
    std::int64_t firstVisibleLine() const override { return editor_.topVisibleLine(); }
    std::int64_t linesOnScreen() const override { return editor_.linesOnScreen(); }
    void scrollLines(std::int64_t lines) override { editor_.scrollLines(lines); }
    // Past the last line the view stays at the end of the text.
    void goToLine(std::int64_t line) override { editor_.goToLine(line); }

private:
    EditorWidget& editor_;
};

}  // namespace

AutoScrollWindow::AutoScrollWindow(EditorWidget& editor, QWidget* parent)
    : QWidget(parent, Qt::Window), editor_(editor), model_(*this) {
    setWindowTitle(q("自动滚屏"));
    modes_ = named(new QComboBox, q("组合框1"));
    modes_->setAccessibleName(q("滚动方式"));
    for (const char* mode : AutoScroll::modeNames()) modes_->addItem(q(mode));
    modes_->setCurrentIndex(0);

    speed_ = named(new QSlider(Qt::Horizontal), q("速度"));
    speed_->setRange(AutoScroll::kMinPosition, AutoScroll::kMaxPosition);
    // The slider starts at the model's position. It is set before the connection, so the handler
    // is not run for it.
    speed_->setValue(model_.position());
    count_ = named(new QComboBox, q("滚动数："));
    // The count is editable; whatever is typed is parsed by AutoScroll::scrollCount on each tick.
    count_->setEditable(true);
    count_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    period_ = named(new QLabel, q("周期"));
    button_ = named(new QPushButton(q(model_.buttonCaption())), q("开始"));

    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(new QLabel(q("慢")));
    speedRow->addWidget(speed_, 1);
    speedRow->addWidget(new QLabel(q("快")));
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(q("滚动数：")));
    countRow->addWidget(count_);
    countRow->addWidget(period_, 1);
    countRow->addWidget(button_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modes_);
    layout->addLayout(speedRow);
    layout->addLayout(countRow);

    connect(speed_, &QSlider::valueChanged, this, [this](int position) {
        model_.setPosition(position);
        // The label is rebuilt because it changes with the speed position.
        period_->setText(label());
    });
    connect(button_, &QPushButton::clicked, this, [this] {
        model_.toggle();
        button_->setText(buttonText());
        button_->setAccessibleName(buttonText());
    });
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    period_->setText(label());
}

void AutoScrollWindow::present() {
    period_->setText(label());
    bringUp(*this);
}

QString AutoScrollWindow::label() const {
    return q(model_.label());
}

QString AutoScrollWindow::buttonText() const {
    return q(model_.buttonCaption());
}

void AutoScrollWindow::tick() {
    EditorScrollSurface surface(editor_);
    // The mode and count are read on every tick, so changing them takes effect without restarting.
    AutoScroll::tick(surface, modes_->currentIndex(), AutoScroll::scrollCount(count_->currentText().toStdString()));
}

void AutoScrollWindow::setPeriod(int milliseconds) {
    // A zero or negative period stops the timer instead of starting one.
    if (milliseconds <= 0) {
        timer_.stop();
        return;
    }
    timer_.start(milliseconds);
}

void AutoScrollWindow::closeEvent(QCloseEvent* event) {
    // A hidden window must not keep moving the text.
    model_.stop();
    // The caption is refreshed because stopping changes the model's button caption.
    button_->setText(buttonText());
    QWidget::closeEvent(event);
}

// ---- 小便签

StickyNoteWindow::StickyNoteWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setWindowTitle(q("小便签"));
    resize(360, 300);
    tabs_ = named(new QTabWidget, q("便签"));
    tabs_->setTabsClosable(true);
    tabs_->setMovable(false);
    auto* add = named(new QToolButton, q("新建便签"));
    add->setText(QStringLiteral("+"));
    add->setToolTip(q("新建便签"));
    tabs_->setCornerWidget(add, Qt::TopRightCorner);
    connect(add, &QToolButton::clicked, this, [this] { addPage(); });
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) { closePage(index); });
    // The layout makes the tabs fill the window and the boxes fill the tabs as it is resized.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    // One tab is made per existing page, in page order.
    for (int i = 0; i < note_.count(); ++i) addTab(i);
}

void StickyNoteWindow::present() {
    bringUp(*this);
}

void StickyNoteWindow::addTab(int index) {
    const StickyNote::Page& page = note_.pages()[index];
    auto* box = new toolui::TextBox(q(page.title));
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setPlainText(q(page.text));
    connect(box, &QPlainTextEdit::textChanged, this,
            [this, box] { note_.setText(tabs_->indexOf(box), rawText(*box->document()).toStdString()); });
    // The tab is inserted at the page's index, so tab and page indexes stay equal.
    tabs_->insertTab(index, box, q(page.title));
}

void StickyNoteWindow::addPage() {
    const int index = note_.addPage();
    addTab(index);
    tabs_->setCurrentIndex(index);
    tabs_->widget(index)->setFocus();
}

void StickyNoteWindow::closePage(int index) {
    const int before = note_.count();
    // When the note refuses, the tab stays. When the count is unchanged, the only page was
    // emptied, and clearing the box sends an empty text to the note through textChanged.
    if (!note_.closePage(index)) return;
    if (note_.count() == before) {  // the last page was emptied, not removed
        static_cast<QPlainTextEdit*>(tabs_->widget(index))->clear();
        return;
    }
    QWidget* box = tabs_->widget(index);
    // removeTab does not delete the page widget, so the box is deleted here.
    tabs_->removeTab(index);
    delete box;
}

}  // namespace qm
