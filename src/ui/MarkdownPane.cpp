/*
 * Builds the Markdown side pane: a row of buttons that turn the editor's selection into Markdown,
 * a browser button, an options menu, and a page view below them that is made on first need.
 * Rendering goes through gate_. render() asks the gate, and startRender() copies the editor text
 * and hands the conversion to a worker through QtConcurrent. When the worker ends, the watcher's
 * finished handler reloads the view, emits rendered, and starts one more render when
 * gate_.finished() returns true. The refresh timer polls the widget's change count through
 * refresh_, so a tick renders only after the count has moved.
 */
#include "ui/MarkdownPane.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "base/FileDialogPort.h"
#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "editor/EditorWidget.h"
#include "extensions/ProgramLauncher.h"
#include "platform/QtText.h"
#include "preview/MarkdownEditing.h"
#include "ui/PageView.h"

namespace qm {

namespace {

// Refresh period in milliseconds. setInterval gives it to the timer that setPaneVisible starts,
// and toggleAutoRefresh passes it again when it restarts the timer.
constexpr int kRefreshMs = 2000;

// Short captions stand in for the pictures; the tooltip and the accessible
// name carry the button's name.
const char* glyph(MarkdownButton button) {
    // A value not named in the switch falls through to the empty caption below.
    switch (button) {
        case MarkdownButton::Bold:
            return "B";
        case MarkdownButton::Italic:
            return "I";
        case MarkdownButton::Underline:
            return "U";
        case MarkdownButton::Heading1:
            return "H1";
        case MarkdownButton::Heading2:
            return "H2";
        case MarkdownButton::Heading3:
            return "H3";
        case MarkdownButton::Link:
            return "🔗";
        case MarkdownButton::Image:
            return "🖼";
        case MarkdownButton::Quote:
            return "❝";
        case MarkdownButton::OrderedList:
            return "1.";
        case MarkdownButton::UnorderedList:
            return "•";
    }
    return "";
}

// The name serves as tooltip, accessible name and object name, so the button can be found by that
// one text.
QToolButton* pictureButton(QWidget* parent, const QString& text, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);  // the editor keeps the keyboard
    return button;
}

}  // namespace

MarkdownPane::MarkdownPane(MarkdownPanePorts ports, MarkdownFolder& folder, QWidget* parent)
    : QWidget(parent), ports_(ports), folder_(folder), timer_(new QTimer(this)) {
    setAccessibleName(uiText("Markdown 预览"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    // One button per entry of markdownButtons(). Each click builds the insertion from the current
    // selection and the editor's line break, then replaces the selection and places the caret at
    // insertion.caretOffset.
    for (const MarkdownButtonInfo& info : markdownButtons()) {
        QToolButton* button = pictureButton(this, QString::fromUtf8(glyph(info.button)), uiText(info.tooltipUtf8));
        // The button kind is captured by value, so each lambda keeps its own kind after the loop
        // moves on.
        connect(button, &QToolButton::clicked, this, [this, which = info.button] {
            const MarkdownInsertion insertion =
                markdownInsertion(which, ports_.editor.selectedTextUtf8(), ports_.editor.lineBreak());
            ports_.editor.replaceSelectionUtf8(insertion.text, insertion.caretOffset);
        });
        row->addWidget(button);
    }
    row->addStretch();
    QToolButton* browser = pictureButton(this, uiText("🌐"), uiText("用系统浏览器预览"));
    // Opens the preview file as last rendered; nothing is rendered before handing it to the
    // launcher.
    connect(browser, &QToolButton::clicked, this, [this] { ports_.launcher.open(folder_.previewFile()); });
    row->addWidget(browser);
    QToolButton* options = pictureButton(this, uiText("☰"), uiText("选项"));
    // The menu is rebuilt on every click, so the style ticks and the auto-refresh check show the
    // state at that moment. WA_DeleteOnClose frees it once it closes, and it pops up just below
    // the button.
    connect(options, &QToolButton::clicked, this, [this, options] {
        QMenu* menu = buildMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(options->mapToGlobal(QPoint(0, options->height())));
    });
    row->addWidget(options);

    // view() adds the page view to this layout later, under the button row.
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addLayout(row);

    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &MarkdownPane::tick);
    // Runs on the window thread when the worker ends, with ok as folder_.render's result. The view
    // reloads only when it exists and ok is true, rendered is emitted either way, and
    // gate_.finished() decides whether a new render starts at once.
    connect(&watcher_, &QFutureWatcher<bool>::finished, this, [this] {
        const bool ok = watcher_.result();
        if (ok && view_) view_->reload();
        emit rendered(ok);
        if (gate_.finished()) startRender();
    });
    // The pane starts hidden, and no view exists until view() is first called.
    QWidget::hide();
}

MarkdownPane::~MarkdownPane() {
    // The timer stops before the wait so no further tick can call render.
    timer_->stop();
    // The worker uses the folder; let it end (the converter's limit bounds this).
    watcher_.waitForFinished();
}

PageView& MarkdownPane::view() {
    // The view is created on the first call only. showFile points it at the preview file once, so
    // later reload() calls re-read that same path; stretch factor 1 gives it the space below the
    // button row.
    if (!view_) {
        view_ = createPageView(this);
        layout_->addWidget(view_->widget(), 1);
        view_->showFile(folder_.previewFile());
    }
    return *view_;
}

void MarkdownPane::toggle() {
    // isHidden() is true while hidden, so a hidden pane is shown and a shown one hidden.
    setPaneVisible(isHidden());
}

void MarkdownPane::setPaneVisible(bool on) {
    // The view is made before setVisible, so the page area is already in the layout when the pane
    // appears.
    if (on) view();
    setVisible(on);
    if (on) {
        render();
        timer_->start();
    } else {
        timer_->stop();
    }
}

void MarkdownPane::tick() {
    // refresh_ holds the change count recorded by the last startRender; changedSince compares it
    // with the current count, so an idle editor costs no render per tick.
    if (refresh_.changedSince(ports_.widget.changeCount())) render();
}

void MarkdownPane::render() {
    // A true from gate_.request() starts a render now. A false one leaves the request with the
    // gate, and the finished handler starts it once gate_.finished() says so.
    if (gate_.request()) startRender();
}

void MarkdownPane::startRender() {
    // Counts renders started, not renders finished.
    ++renders_;
    // The count is recorded before the text is copied, so an edit after this point makes the next
    // tick render again.
    refresh_.rendered(ports_.widget.changeCount());
    // The copy is the only work on the window thread; conversion, the
    // converter and the page's link run on the worker.
    std::string text(ports_.editor.wholeTextUtf8());
    // The text is moved into the lambda, so the worker owns its own copy. this is captured for
    // folder_, and the destructor's wait keeps this object alive until the worker ends.
    watcher_.setFuture(QtConcurrent::run([this, text = std::move(text)] { return folder_.render(text); }));
}

void MarkdownPane::toggleAutoRefresh() {
    // Visibility is not checked here, so ticks render whether or not the pane is shown.
    if (timer_->isActive())
        timer_->stop();
    else
        timer_->start(kRefreshMs);
}

bool MarkdownPane::autoRefresh() const {
    return timer_->isActive();
}

void MarkdownPane::exportHtml() {
    // A cancelled dialog yields no path, and nothing is written.
    const std::optional<std::filesystem::path> target =
        ports_.files.saveFile(ansiLiteral("导出 HTML"), ansiLiteral("超文本文档（*.html）|*.html"));
    if (!target) return;
    // The export runs on the window thread with the current text, not through the worker.
    folder_.exportTo(ports_.editor.wholeTextUtf8(), *target);
}

void MarkdownPane::chooseStyle(const std::string& nameUtf8) {
    // Re-renders only when folder_.chooseStyle returns true; a false result leaves the page as it
    // is.
    if (folder_.chooseStyle(nameUtf8)) render();
}

QMenu* MarkdownPane::buildMenu(QWidget* parent) {
    auto* menu = new QMenu(uiText("Markdown_菜单"), parent);
    menu->setObjectName("Markdown_菜单");
    // Adds a captioned action, names it with the raw caption, and connects triggered with menu as
    // context, so the connection ends when the menu is deleted.
    auto add = [menu](QMenu* into, const char* caption, auto slot) {
        QAction* action = into->addAction(uiText(caption));
        action->setObjectName(caption);
        QObject::connect(action, &QAction::triggered, menu, slot);
        return action;
    };
    add(menu, "&Q 刷新", [this] { render(); });
    QAction* automatic = add(menu, "&W 自动刷新", [this] { toggleAutoRefresh(); });
    automatic->setCheckable(true);
    // The check mark matches the timer at the moment the menu is built.
    automatic->setChecked(autoRefresh());
    add(menu, "&E 导出 HTML", [this] { exportHtml(); });
    QMenu* styles = menu->addMenu(uiText("&R CSS 风格"));
    styles->menuAction()->setObjectName("&R CSS 风格");
    // Every style entry becomes a checkable action; entries marked not visible are still created
    // but hidden. The name is captured by value for chooseStyle.
    for (const MarkdownStyleEntry& entry : folder_.styleList()) {
        QAction* action = styles->addAction(QString::fromStdString(entry.nameUtf8));
        action->setObjectName(QString::fromStdString(entry.nameUtf8));
        action->setCheckable(true);
        action->setChecked(entry.ticked);
        action->setVisible(entry.visible);
        connect(action, &QAction::triggered, menu, [this, name = entry.nameUtf8] { chooseStyle(name); });
    }
    add(menu, "&Z 自定义", [this] { ports_.launcher.open(folder_.styleFolder()); });
    // Same path as toggling the pane off: it hides the pane and stops the timer.
    add(menu, "&X 关闭 Markdown 预览", [this] { setPaneVisible(false); });
    return menu;
}

}  // namespace qm
