/*
 * Runs a floating tool window with four tabs, 合并, 切割, 排序 and 拆分. Each tab turns text from the
 * editor, the clipboard or typing into a preview through LineCombiner, then inserts it into the
 * document. page() gives every tab the same frame and records its preview, 覆盖 and 到剪切板 widgets by
 * Page. run() fills a preview, exportPage() produces the final text, and deliver() writes it out.
 * Sorting goes through sortThen, which moves large inputs to a worker thread. Every finished run
 * or export emits pageDone, and with live_ on, each edit reruns its tab.
 */
#include "ui/LineCombinerWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "base/LineBreaks.h"
#include "editor/ClipboardPort.h"
#include "editor/EditorAccess.h"
#include "tools/ToolText.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using toolui::button;
using toolui::checkBox;
using toolui::named;
using toolui::q;
using toolui::TextBox;
using toolui::u8;

namespace {

QLineEdit* lineEdit(const QString& caption, const QString& text, QWidget* parent) {
    return named(new QLineEdit(text, parent), caption);
}
// For editable boxes, typed values count as well as listed ones, because the window reads
// currentText() rather than the index for them.
QComboBox* combo(const QString& caption, const QStringList& items, bool editable, QWidget* parent) {
    auto* box = named(new QComboBox(parent), caption);
    box->addItems(items);
    box->setEditable(editable);
    return box;
}

}  // namespace

// Lays out one tab around the given options widget and wires its buttons. The tab's page is
// options' parent, so options must be created as a child of that page. When input is null (the 合并
// tab), 导入 and 粘贴 fill mergeA_, which must already exist.
QWidget* LineCombinerWindow::page(Page which, const QString& title, TextBox* input, const QString& actionCaption,
                                  const QString& exportCaption, QWidget* options) {
    QWidget* page = options->parentWidget();
    auto* import = button(QStringLiteral("导入"), page);
    import->setToolTip(QStringLiteral("从主编辑框导入文本"));
    auto* paste = button(QStringLiteral("粘贴"), page);
    auto* action = button(actionCaption, page);
    auto* exportButton = button(exportCaption, page);
    // previews_, overwrite_ and toClipboard_ are indexed by Page, so run, exportPage and deliver
    // reach this tab's widgets through the same value.
    previews_[which] = new TextBox(QStringLiteral("结果预览"), page);
    previews_[which]->setReadOnly(true);
    overwrite_[which] = checkBox(QStringLiteral("覆盖"), page);
    toClipboard_[which] = checkBox(QStringLiteral("到剪切板"), page);

    auto* layout = new QVBoxLayout(page);
    auto* inputButtons = new QHBoxLayout;
    inputButtons->addWidget(import);
    inputButtons->addWidget(paste);
    inputButtons->addStretch();
    layout->addLayout(inputButtons);
    // The 合并 tab has no separate input; its two text boxes sit inside options.
    if (input) layout->addWidget(input);
    layout->addWidget(options);
    layout->addWidget(action);
    layout->addWidget(previews_[which]);
    auto* exportRow = new QHBoxLayout;
    exportRow->addWidget(exportButton);
    exportRow->addWidget(overwrite_[which]);
    exportRow->addWidget(toClipboard_[which]);
    layout->addLayout(exportRow);
    // Tabs appear in call order, so the constructor's sequence sets the tab order.
    pages_->addTab(page, title);

    // "导入" and "粘贴" fill the page's (first) input.
    TextBox* target = input ? input : mergeA_;
    // 导入 copies the editor's whole text into the target, and 粘贴 below copies the clipboard text.
    connect(import, &QPushButton::clicked, this, [this, target] { target->setTextUtf8(editor_.wholeTextUtf8()); });
    connect(paste, &QPushButton::clicked, this, [this, target] { target->setTextUtf8(clipboard_.text()); });
    // The action button runs the page whether or not live response is on.
    connect(action, &QPushButton::clicked, this, [this, which] { run(which); });
    connect(exportButton, &QPushButton::clicked, this, [this, which] { exportPage(which); });
    return page;
}

LineCombinerWindow::LineCombinerWindow(EditorAccess& editor, ClipboardPort& clipboard, QWidget* parent)
    : QWidget(parent, Qt::Tool), editor_(editor), clipboard_(clipboard) {
    // The window deletes itself when closed, including through 取消.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("文本组合"));
    // 230/255 makes the window about 90% opaque.
    setWindowOpacity(230.0 / 255.0);
    pages_ = new QTabWidget(this);

    // 合并
    auto* mergePage = new QWidget(pages_);
    auto* mergeOptions = new QWidget(mergePage);
    mergeA_ = new TextBox(QStringLiteral("文本1"), mergeOptions);
    mergeB_ = new TextBox(QStringLiteral("文本2"), mergeOptions);
    mergeSeparator_ = combo(QStringLiteral("间隔文本"),
                            {QStringLiteral(","), QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("——")},
                            true, mergeOptions);
    // No listed separator is preselected; the user picks or types one.
    mergeSeparator_->setCurrentIndex(-1);
    auto* swap = named(new QToolButton(mergeOptions), QStringLiteral("交换文本1和文本2"));
    swap->setText(QStringLiteral("⇄"));
    swap->setToolTip(QStringLiteral("交换文本1和文本2"));
    auto* mergeGrid = new QGridLayout(mergeOptions);
    mergeGrid->addWidget(new QLabel(QStringLiteral("文本1"), mergeOptions), 0, 0);
    mergeGrid->addWidget(new QLabel(QStringLiteral("文本2"), mergeOptions), 0, 2);
    mergeGrid->addWidget(mergeA_, 1, 0);
    mergeGrid->addWidget(swap, 1, 1);
    mergeGrid->addWidget(mergeB_, 1, 2);
    mergeGrid->addWidget(new QLabel(QStringLiteral("间隔文本"), mergeOptions), 2, 0);
    mergeGrid->addWidget(mergeSeparator_, 2, 2);
    // Called only after mergeA_ exists, because page() falls back to it for 导入 and 粘贴.
    page(Merge, QStringLiteral("合并"), nullptr, QStringLiteral("合并"), QStringLiteral("<< 合并导出 (插入)"),
         mergeOptions);
    connect(swap, &QToolButton::clicked, this, [this] {
        // Holds 文本1 in a copy first so the swap does not lose it.
        const std::string a = mergeA_->textUtf8();
        mergeA_->setTextUtf8(mergeB_->textUtf8());
        mergeB_->setTextUtf8(a);
    });

    // 切割
    auto* cutPage = new QWidget(pages_);
    cutInput_ = new TextBox(QStringLiteral("欲分割的文本"), cutPage);
    auto* cutOptions = new QWidget(cutPage);
    // Both radio buttons have cutOptions as parent, so Qt makes them exclusive; only
    // cutBySeparator_ is kept because cutResult just checks whether it is on.
    cutBySeparator_ = named(new QRadioButton(QStringLiteral("分割："), cutOptions), QStringLiteral("分割："));
    auto* cutByCount = named(new QRadioButton(QStringLiteral("个字符"), cutOptions), QStringLiteral("个字符"));
    cutBySeparator_->setChecked(true);
    cutSeparator_ = lineEdit(QStringLiteral("分割文本"), QString(), cutOptions);
    cutCount_ =
        combo(QStringLiteral("字符数"),
              {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, true, cutOptions);
    // Index 1 (从右) selects CutRule::FromRight in cutResult.
    cutSide_ = combo(QStringLiteral("方向"), {QStringLiteral("从左"), QStringLiteral("从右")}, false, cutOptions);
    // Index 1 (2.右) makes 切割导出 export the right part; index 0 exports the left part.
    cutPart_ = combo(QStringLiteral("导出部分"), {QStringLiteral("1.左"), QStringLiteral("2.右")}, false, cutOptions);
    quickPreview_ = checkBox(QStringLiteral("快速预览"), cutOptions);
    quickPreview_->setChecked(true);
    cutRight_ = new TextBox(QStringLiteral("右"), cutOptions);
    cutRight_->setReadOnly(true);
    auto* cutGrid = new QGridLayout(cutOptions);
    cutGrid->addWidget(cutBySeparator_, 0, 0);
    cutGrid->addWidget(cutSeparator_, 0, 1);
    cutGrid->addWidget(cutSide_, 1, 0);
    cutGrid->addWidget(cutCount_, 1, 1);
    cutGrid->addWidget(cutByCount, 1, 2);
    cutGrid->addWidget(quickPreview_, 2, 0);
    cutGrid->addWidget(cutPart_, 2, 1);
    cutGrid->addWidget(cutRight_, 3, 0, 1, 3);
    page(Cut, QStringLiteral("切割"), cutInput_, QStringLiteral("切割"), QStringLiteral("<< 切割导出 (插入)"),
         cutOptions);
    // Hiding the quick preview hides both parts.
    connect(quickPreview_, &QCheckBox::toggled, this, [this](bool on) {
        previews_[Cut]->setVisible(on);
        cutRight_->setVisible(on);
    });

    // 排序
    auto* sortPage = new QWidget(pages_);
    sortInput_ = new TextBox(QStringLiteral("欲排序的文本"), sortPage);
    auto* sortOptionsBox = new QWidget(sortPage);
    reverseLines_ = checkBox(QStringLiteral("倒序"), sortOptionsBox);
    // Both sort rows reuse the captions 倒序 and A-Z\拼音; the accessible names tell the vertical and
    // horizontal boxes apart.
    reverseLines_->setAccessibleName(QStringLiteral("纵向排序 倒序"));
    sortLines_ = checkBox(QStringLiteral("A-Z\\拼音"), sortOptionsBox);
    sortLines_->setAccessibleName(QStringLiteral("纵向排序 A-Z\\拼音"));
    reverseCharacters_ = checkBox(QStringLiteral("倒序"), sortOptionsBox);
    reverseCharacters_->setAccessibleName(QStringLiteral("横向排序 倒序"));
    sortPieces_ = checkBox(QStringLiteral("A-Z\\拼音"), sortOptionsBox);
    sortPieces_->setAccessibleName(QStringLiteral("横向排序 A-Z\\拼音"));
    pieceSeparator_ = lineEdit(QStringLiteral("A-Z\\拼音 分割符:"), QStringLiteral(","), sortOptionsBox);
    // sortOptions casts the chosen index straight to SortOptions::Pivot, so this item order must
    // follow the enum: indexes 0, 1 and 2 for 不翻转, 分割符 and 位置.
    pivotMode_ =
        combo(QStringLiteral("轴翻转"), {QStringLiteral("不翻转"), QStringLiteral("分割符"), QStringLiteral("位置")},
              false, sortOptionsBox);
    pivotSeparator_ = lineEdit(QStringLiteral("轴翻转分割符"), QString(), sortOptionsBox);
    // The position is free text, starting at 3, and sortOptions parses it with readInteger.
    pivotPosition_ = lineEdit(QStringLiteral("第"), QStringLiteral("3"), sortOptionsBox);
    pivotSide_ = combo(QStringLiteral("方向"), {QStringLiteral("左"), QStringLiteral("右")}, false, sortOptionsBox);
    auto* sortGrid = new QGridLayout(sortOptionsBox);
    sortGrid->addWidget(new QLabel(QStringLiteral("纵向排序"), sortOptionsBox), 0, 0);
    sortGrid->addWidget(reverseLines_, 0, 1);
    sortGrid->addWidget(sortLines_, 0, 2);
    sortGrid->addWidget(new QLabel(QStringLiteral("横向排序"), sortOptionsBox), 1, 0);
    sortGrid->addWidget(reverseCharacters_, 1, 1);
    sortGrid->addWidget(sortPieces_, 1, 2);
    sortGrid->addWidget(new QLabel(QStringLiteral("A-Z\\拼音 分割符:"), sortOptionsBox), 1, 3);
    sortGrid->addWidget(pieceSeparator_, 1, 4);
    sortGrid->addWidget(new QLabel(QStringLiteral("轴翻转"), sortOptionsBox), 2, 0);
    sortGrid->addWidget(pivotMode_, 2, 1);
    sortGrid->addWidget(pivotSeparator_, 2, 2);
    sortGrid->addWidget(new QLabel(QStringLiteral("第"), sortOptionsBox), 2, 3);
    sortGrid->addWidget(pivotPosition_, 2, 4);
    sortGrid->addWidget(new QLabel(QStringLiteral("位"), sortOptionsBox), 2, 5);
    sortGrid->addWidget(pivotSide_, 2, 6);
    page(Sort, QStringLiteral("排序"), sortInput_, QStringLiteral("排序"), QStringLiteral("<< 排序导出 (插入)"),
         sortOptionsBox);

    // 拆分
    auto* splitPage = new QWidget(pages_);
    splitInput_ = new TextBox(QStringLiteral("欲拆分的文本"), splitPage);
    auto* splitOptions = new QWidget(splitPage);
    splitEnabled_ = checkBox(QStringLiteral("拆为多行:"), splitOptions);
    splitByLength_ = named(new QRadioButton(QStringLiteral("每行字数"), splitOptions), QStringLiteral("每行字数"));
    auto* byLines = named(new QRadioButton(QStringLiteral("行"), splitOptions), QStringLiteral("行"));
    // By default, each line gets 1 character; choosing 行 switches to splitLines_, whose default is
    // 3.
    splitByLength_->setChecked(true);
    splitLength_ = lineEdit(QStringLiteral("每行字数"), QStringLiteral("1"), splitOptions);
    splitLines_ = lineEdit(QStringLiteral("行数"), QStringLiteral("3"), splitOptions);
    auto* splitGrid = new QGridLayout(splitOptions);
    splitGrid->addWidget(splitEnabled_, 0, 0);
    splitGrid->addWidget(splitByLength_, 0, 1);
    splitGrid->addWidget(splitLength_, 0, 2);
    splitGrid->addWidget(splitLines_, 1, 1);
    splitGrid->addWidget(byLines, 1, 2);
    page(Split, QStringLiteral("拆分"), splitInput_, QStringLiteral("拆分"), QStringLiteral("<< 拆分导出 (插入)"),
         splitOptions);

    auto* cancel = button(QStringLiteral("取消"), this);
    // Because of WA_DeleteOnClose, closing here also destroys the window.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(cancel, 0, Qt::AlignRight);

    // Editing either merge box reruns 合并; each other input reruns only its own tab.
    for (TextBox* box : {mergeA_, mergeB_})
        connect(box, &QPlainTextEdit::textChanged, this, [this] { inputChanged(Merge); });
    connect(cutInput_, &QPlainTextEdit::textChanged, this, [this] { inputChanged(Cut); });
    connect(sortInput_, &QPlainTextEdit::textChanged, this, [this] { inputChanged(Sort); });
    connect(splitInput_, &QPlainTextEdit::textChanged, this, [this] { inputChanged(Split); });
    resize(640, 560);
}

void LineCombinerWindow::inputChanged(Page which) {
    // live_ is toggled from the context menu; when it is off, only the buttons run a page.
    if (live_) run(which);
}

SortOptions LineCombinerWindow::sortOptions() const {
    SortOptions options;
    options.reverseLines = reverseLines_->isChecked();
    options.reverseCharacters = reverseCharacters_->isChecked();
    options.sortLines = sortLines_->isChecked();
    options.sortPieces = sortPieces_->isChecked();
    options.pieceSeparator = u8(pieceSeparator_->text());
    options.pivot = static_cast<SortOptions::Pivot>(pivotMode_->currentIndex());
    options.pivotSeparator = u8(pivotSeparator_->text());
    options.pivotPosition = tooltext::readInteger(u8(pivotPosition_->text()));
    // Index 1 is 右, so the pivot position counts from the right.
    options.pivotFromRight = pivotSide_->currentIndex() == 1;
    return options;
}

CutResult LineCombinerWindow::cutResult() const {
    // The separator radio wins; otherwise the side combo chooses the rule, so 个字符 with 从右 gives
    // CutRule::FromRight. The count comes from the combo's text, so a typed 7 works as well as the
    // listed 1 to 4.
    const CutRule rule = cutBySeparator_->isChecked()    ? CutRule::Separator
                         : cutSide_->currentIndex() == 1 ? CutRule::FromRight
                                                         : CutRule::FromLeft;
    return LineCombiner::cut(cutInput_->textUtf8(), rule, u8(cutSeparator_->text()),
                             tooltext::readInteger(u8(cutCount_->currentText())));
}

void LineCombinerWindow::run(Page which) {
    switch (which) {
        case Merge: {
            const std::string merged =
                LineCombiner::merge(mergeA_->textUtf8(), mergeB_->textUtf8(), u8(mergeSeparator_->currentText()));
            previews_[Merge]->setTextUtf8(merged);
            // When 到剪切板 is on, the merge result is copied on every run, not only on export.
            if (toClipboard_[Merge]->isChecked()) clipboard_.setText(merged);
            break;
        }
        case Cut: {
            const CutResult parts = cutResult();
            // The left part fills the preview, and the right part fills 右.
            previews_[Cut]->setTextUtf8(parts.left);
            cutRight_->setTextUtf8(parts.right);
            break;
        }
        case Sort:
            // The callback emits pageDone itself once the sort result is shown, which can happen
            // later for large input. For that reason this case returns instead of reaching the
            // shared emit below.
            sortThen([this](const std::string& sorted) {
                previews_[Sort]->setTextUtf8(sorted);
                emit pageDone(Sort);
            });
            return;
        case Split: {
            const std::string text = splitInput_->textUtf8();
            // With 拆为多行 off, the preview is the input unchanged. Otherwise 每行字数 splits by length,
            // and 行 splits into the given number of lines.
            if (!splitEnabled_->isChecked())
                previews_[Split]->setTextUtf8(text);
            else if (splitByLength_->isChecked())
                previews_[Split]->setTextUtf8(
                    LineCombiner::splitByLength(text, tooltext::readInteger(u8(splitLength_->text()))));
            else
                previews_[Split]->setTextUtf8(
                    LineCombiner::splitIntoLines(text, tooltext::readInteger(u8(splitLines_->text()))));
            break;
        }
    }
    emit pageDone(which);
}

void LineCombinerWindow::sortThen(std::function<void(const std::string&)> done) {
    // A request made while a background sort is running is dropped, and its callback is never
    // called.
    if (busy_) return;
    std::string input = sortInput_->textUtf8();
    const SortOptions options = sortOptions();
    // Inputs shorter than kBackgroundSortBytes are sorted on this thread, and done is called
    // before returning; an input of exactly that size goes to the worker.
    if (input.size() < kBackgroundSortBytes) {
        done(LineCombiner::sort(input, options));
        return;
    }
    busy_ = true;
    // The tabs stay disabled, with a busy cursor, until the finished handler below restores them.
    pages_->setEnabled(false);
    setCursor(Qt::BusyCursor);
    auto* watcher = new QFutureWatcher<std::string>(this);
    // Connected before setFuture, so even a sort that ends at once reaches this handler. The
    // handler runs on the window's thread, passes the result to done and schedules the watcher's
    // deletion.
    connect(watcher, &QFutureWatcher<std::string>::finished, this, [this, watcher, done = std::move(done)] {
        busy_ = false;
        pages_->setEnabled(true);
        unsetCursor();
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(
        QtConcurrent::run([input = std::move(input), options] { return LineCombiner::sort(input, options); }));
}

void LineCombinerWindow::exportPage(Page which) {
    // Sort export waits for the sort, which may run in the background, refreshes the preview, then
    // delivers.
    if (which == Sort) {
        sortThen([this](const std::string& sorted) {
            previews_[Sort]->setTextUtf8(sorted);
            deliver(Sort, sorted);
        });
        return;
    }
    std::string result;
    if (which == Cut) {
        // The chosen part, computed afresh so that a hidden preview does not matter.
        const CutResult parts = cutResult();
        result = cutPart_->currentIndex() == 1 ? parts.right : parts.left;
    } else {
        // 合并 and 拆分 are rerun so the export matches the current inputs, then read back from the
        // preview; pageDone is emitted both by run and by deliver.
        run(which);
        result = previews_[which]->textUtf8();
    }
    deliver(which, result);
}

void LineCombinerWindow::deliver(Page which, const std::string& result) {
    // The lines go into the document with its own line breaks (text typed
    // into the window's boxes may have others).
    const std::string lines = linebreaks::convert(result, editor_.lineBreak());
    // 覆盖 replaces the whole document; otherwise the text replaces the current selection.
    if (overwrite_[which]->isChecked())
        editor_.setTextUtf8(lines);
    else
        editor_.replaceSelectionUtf8(lines);
    // The clipboard gets the result with its original line breaks, not the converted ones.
    if (toClipboard_[which]->isChecked()) clipboard_.setText(result);
    emit pageDone(which);
}

void LineCombinerWindow::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is rebuilt on each right-click to show live_'s current state. Toggling its item
    // calls setLiveResponse, and exec blocks until the menu closes.
    QMenu menu(this);
    QMenu* preferences = menu.addMenu(QStringLiteral("偏好"));
    QAction* live = preferences->addAction(QStringLiteral("实时响应"));
    live->setCheckable(true);
    live->setChecked(live_);
    connect(live, &QAction::toggled, this, &LineCombinerWindow::setLiveResponse);
    menu.exec(event->globalPos());
}

}  // namespace qm
