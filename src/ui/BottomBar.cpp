/*
 * The bar under the editor, built from three groups: encoding and line breaks, the file path, and
 * the view switches with save. A grid places them in one, two or three rows, chosen from the width
 * on each resize. Every control calls into DocumentSession, EditorAccess or SettingsStore and then
 * refresh(), which copies the document's state back into the widgets. While "统计" is ticked, a 500
 * ms timer updates the statistics line. applySkin stores two picture bands that paintEvent draws
 * over the background.
 */
#include "ui/BottomBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

#include "appearance/InterfaceSkin.h"
#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "editor/EditorAccess.h"
#include "platform/QtText.h"
#include "settings/SettingsStore.h"
#include "ui/EncodingBadge.h"
#include "ui/SkinPictures.h"

namespace qm {
namespace {

// The label beside the list: "ANSI ", "UTF-8 ", "Unicode ", "Unicode BE".
const char* const kEncodingLabels[] = {"ANSI ", "UTF-8 ", "Unicode ", "Unicode BE"};

// A one-line label that shows as much of its text as fits, cut with "…":
// it asks for room up to a few dozen characters, but never needs any, so
// a long line neither widens the window nor vanishes.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The hint is capped at 48 average character widths, so a long statistics line asks for no
    // more than that.
    QSize sizeHint() const override {
        QSize hint = QLabel::sizeHint();
        hint.setWidth(std::min(hint.width(), fontMetrics().averageCharWidth() * 48));
        return hint;
    }
    // Only two characters of minimum width, so the layout can shrink the label almost away and
    // still show the start of its text.
    QSize minimumSizeHint() const override {
        return {fontMetrics().averageCharWidth() * 2, QLabel::sizeHint().height()};
    }

protected:
    // The text is drawn cut to the contents width with a trailing ellipsis instead of QLabel's own
    // painting, which would clip it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

}  // namespace

BottomBar::BottomBar(DocumentSession& document, EditorAccess& editor, SettingsStore& settings, Actions actions,
                     QWidget* parent)
    : QWidget(parent), document_(document), editor_(editor), settings_(settings), actions_(std::move(actions)) {
    // Two groups, side by side on a wide window and one above the other on a
    // narrow one (a 1024 px screen), so the bar never forces the window wider.
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(4, 2, 4, 2);
    grid_->setVerticalSpacing(2);
    // With no size constraint, the layout does not force its minimum size onto the bar; the bar's
    // own minimumSizeHint governs instead.
    grid_->setSizeConstraint(QLayout::SetNoConstraint);
    encodingGroup_ = new QWidget(this);
    pathGroup_ = new QWidget(this);
    viewGroup_ = new QWidget(this);

    encodings_ = new QComboBox(this);
    // The list index equals the encoding value, which refresh relies on when it calls
    // setCurrentIndex with the document's encoding.
    for (int e = 0; e < 4; ++e) encodings_->addItem(uiText(std::string(encodingLabel(TextEncoding(e))).c_str()), e);
    encodings_->setToolTip(uiText("文档将保存为此编码"));
    // activated fires only on a user choice, not on refresh's setCurrentIndex, so refreshing never
    // re-selects an encoding.
    connect(encodings_, &QComboBox::activated, this, [this](int index) { selectEncoding(index); });
    encodingIcon_ = new QToolButton(this);
    encodingIcon_->setToolTip(uiText("点击手动指定当前文档编码"));
    encodingIcon_->setPopupMode(QToolButton::InstantPopup);
    encodingLabel_ = new QLabel(this);
    buildEncodingMenu();

    lineBreaks_ = new QComboBox(this);
    // The items are in LineBreakKind order, because the index is cast straight to that kind here
    // and in refresh.
    lineBreaks_->addItems({uiText("Windows (\\r\\n)"), uiText("Unix (\\n)"), uiText("Mac (\\r)")});
    lineBreakLabel_ = new QLabel(lineBreaks_->currentText(), this);
    // The document converts its line breaks, and refresh then shows the resulting kind and whether
    // it is mixed.
    connect(lineBreaks_, &QComboBox::activated, this, [this](int index) {
        document_.convertLineBreaks(static_cast<LineBreakKind>(index));
        refresh();
    });

    path_ = new QLineEdit(this);
    path_->setReadOnly(true);
    path_->setPlaceholderText(uiText("文件路径"));
    rename_ = new QToolButton(this);
    rename_->setText(uiText("重命名"));
    rename_->setObjectName(rename_->text());
    connect(rename_, &QToolButton::clicked, this, [this] {
        document_.rename();
        refresh();
    });
    compress_ = new QToolButton(this);
    compress_->setText(uiText("压缩成 ZIP"));
    compress_->setObjectName(compress_->text());
    connect(compress_, &QToolButton::clicked, this, [this] {
        document_.compressToZip();
        refresh();
    });

    lineNumbers_ = new QCheckBox(uiText("显示行号"), this);
    lineNumbers_->setChecked(settings_.flag(SettingKey::ShowLineNumbers));
    // The flag is saved at once, then the editor restyles from the settings so the margin appears
    // or disappears.
    connect(lineNumbers_, &QCheckBox::toggled, this, [this](bool on) {
        settings_.setFlag(SettingKey::ShowLineNumbers, on);
        settings_.save();
        editor_.applyStyle(settings_);
    });
    lineEnds_ = new QCheckBox(uiText("显示换行符"), this);
    connect(lineEnds_, &QCheckBox::toggled, this, [this](bool on) { editor_.setShowLineEnds(on); });
    whitespace_ = new QCheckBox(uiText("显示不可见字符"), this);
    connect(whitespace_, &QCheckBox::toggled, this, [this](bool on) { editor_.setShowWhitespace(on); });
    statistics_ = new QCheckBox(uiText("统计"), this);
    statisticsLine_ = new ElidedLabel(this);
    statisticsLine_->setObjectName(QStringLiteral("statisticsLine"));
    // While ticked, the line is refreshed at once and then every 500 ms; unticking hides it and
    // stops the timer.
    connect(statistics_, &QCheckBox::toggled, this, [this](bool on) {
        statisticsLine_->setVisible(on);
        if (on) {
            refreshStatistics();
            statisticsTimer_.start(500);
        } else {
            statisticsTimer_.stop();
        }
    });
    statisticsLine_->setVisible(false);
    // The line grows with the numbers; it takes the room the bar has and
    // never makes the window wider (the full line is its tooltip).
    statisticsLine_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(&statisticsTimer_, &QTimer::timeout, this, &BottomBar::refreshStatistics);

    lineJump_ = new QLineEdit(this);
    lineJump_->setPlaceholderText(uiText("行号"));
    lineJump_->setToolTip(uiText("行号跳转"));
    lineJump_->setMaximumWidth(80);
    auto* jump = new QLabel(uiText("<a href=\"#\">跳转</a>"), this);
    connect(jump, &QLabel::linkActivated, this, [this] { jumpToLine(); });
    connect(lineJump_, &QLineEdit::returnPressed, this, [this] { jumpToLine(); });

    auto* save = new QToolButton(this);
    save->setText(uiText("保存"));
    save->setPopupMode(QToolButton::MenuButtonPopup);
    auto* saveMenu = new QMenu(save);
    // The check mark is re-read from the settings each time the menu opens, and triggering flips
    // the stored flag rather than trusting the action's state.
    QAction* finish = saveMenu->addAction(uiText("&Q 完成模式 (保存并退出)"));
    finish->setCheckable(true);
    connect(saveMenu, &QMenu::aboutToShow, this,
            [this, finish] { finish->setChecked(settings_.flag(SettingKey::SaveButtonFinishMode)); });
    connect(finish, &QAction::triggered, this, [this] {
        settings_.setFlag(SettingKey::SaveButtonFinishMode, !settings_.flag(SettingKey::SaveButtonFinishMode));
        settings_.save();
    });
    save->setMenu(saveMenu);
    connect(save, &QToolButton::clicked, this, &BottomBar::saveClicked);
    save_ = save;

    // Each group gets a margin-free row; the layout is returned so the caller can give one widget
    // the stretch.
    const auto row = [](QWidget* group, std::initializer_list<QWidget*> widgets) {
        auto* layout = new QHBoxLayout(group);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : widgets) layout->addWidget(w);
        return layout;
    };
    row(encodingGroup_, {encodings_, encodingIcon_, encodingLabel_, lineBreaks_, lineBreakLabel_});
    // The path field takes the spare width in its group.
    row(pathGroup_, {path_, rename_, compress_})->setStretchFactor(path_, 1);
    path_->setMinimumWidth(120);
    row(viewGroup_, {lineNumbers_, lineEnds_, whitespace_, statistics_, statisticsLine_, lineJump_, jump, save})
        ->setStretchFactor(statisticsLine_, 1);
    // Starts on one row; the first resize picks the real count.
    arrange(1);

    // The bar's own menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is rebuilt on each request, so its check mark always shows the stored flag.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QAction* expand = menu.addAction(uiText("&Q 启动时展开底部条"));
        expand->setCheckable(true);
        expand->setChecked(settings_.flag(SettingKey::BottomBarExpandedAtStart));
        connect(expand, &QAction::triggered, this, [this] {
            settings_.setFlag(SettingKey::BottomBarExpandedAtStart,
                              !settings_.flag(SettingKey::BottomBarExpandedAtStart));
            settings_.save();
        });
        menu.exec(mapToGlobal(pos));
    });
    refresh();
}

void BottomBar::arrange(int rows) {
    // Skips the work when the row count is unchanged and all three groups are already in the grid;
    // the count check makes the first call place them.
    if (rows == rows_ && grid_->count() == 3) return;
    rows_ = rows;
    for (QWidget* group : {encodingGroup_, pathGroup_, viewGroup_}) grid_->removeWidget(group);
    // One row: all three groups; two: the document's groups above the view's;
    // three: each group a row of its own.
    if (rows == 1) {
        grid_->addWidget(encodingGroup_, 0, 0);
        grid_->addWidget(pathGroup_, 0, 1);
        grid_->addWidget(viewGroup_, 0, 2);
    } else if (rows == 2) {
        grid_->addWidget(encodingGroup_, 0, 0);
        grid_->addWidget(pathGroup_, 0, 1);
        // The view group spans both columns, pushed to the right.
        grid_->addWidget(viewGroup_, 1, 0, 1, 2, Qt::AlignRight);
    } else {
        grid_->addWidget(encodingGroup_, 0, 0, 1, 2, Qt::AlignLeft);
        grid_->addWidget(pathGroup_, 1, 0, 1, 2);
        grid_->addWidget(viewGroup_, 2, 0, 1, 2, Qt::AlignRight);
    }
    grid_->setColumnStretch(0, 0);
    // Only column 1, where the path group sits, takes the extra width.
    grid_->setColumnStretch(1, 1);
    updateGeometry();
}

// With 8 px of margins and a spacing of 6, a width of 1100 leaves a room of 1080. If the encoding
// group needs 300, the path group 150 + 120 and the view group 500, that is 1070, so one row. At a
// width of 800 the room is 780, which is at least 570, so two rows.
int BottomBar::rowsFor(int width) const {
    const QMargins m = grid_->contentsMargins();
    const int room = width - m.left() - m.right() - 2 * grid_->horizontalSpacing();
    const int encoding = encodingGroup_->sizeHint().width();
    const int path = pathGroup_->minimumSizeHint().width() + 120;  // room for a short path
    if (room >= encoding + path + viewGroup_->sizeHint().width()) return 1;
    if (room >= encoding + path) return 2;
    return 3;
}

// The widest single group sets the minimum width, which is what the three-row layout needs.
QSize BottomBar::minimumSizeHint() const {
    const QMargins m = grid_->contentsMargins();
    int width = 0;
    for (QWidget* group : {encodingGroup_, pathGroup_, viewGroup_})
        width = std::max(width, group->minimumSizeHint().width());
    return {width + m.left() + m.right(), QWidget::sizeHint().height()};
}

// All three groups side by side plus two spacings: the one-row width.
QSize BottomBar::sizeHint() const {
    const QMargins m = grid_->contentsMargins();
    int width = m.left() + m.right() + 2 * grid_->horizontalSpacing();
    for (QWidget* group : {encodingGroup_, pathGroup_, viewGroup_}) width += group->sizeHint().width();
    return {width, QWidget::sizeHint().height()};
}

void BottomBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The base handler runs first; the groups are then rearranged for the new width.
    arrange(rowsFor(width()));
}

void BottomBar::buildEncodingMenu() {
    encodingMenu_ = new QMenu(this);
    encodingMenu_->addAction(uiText("&Q 重新指定当前文档编码"), this, [this] {
        // Reopening runs only when the document allows it and a callback was given.
        if (document_.canReopenWithEncoding() && actions_.reopenWithEncoding) actions_.reopenWithEncoding();
    });
    QAction* bom = encodingMenu_->addAction(uiText("&W 使用 BOM 文件头标记"));
    bom->setCheckable(true);
    connect(encodingMenu_, &QMenu::aboutToShow, this, [this, bom] { bom->setChecked(document_.byteOrderMark()); });
    connect(bom, &QAction::triggered, this, [this] {
        document_.toggleByteOrderMark();
        refresh();
    });
    encodingIcon_->setMenu(encodingMenu_);
}

void BottomBar::selectEncoding(int encodingValue) {
    // An out-of-range index is ignored, and the document keeps its encoding.
    if (!isValidEncoding(encodingValue)) return;
    document_.selectSaveEncoding(static_cast<TextEncoding>(encodingValue));
    refresh();
}

void BottomBar::refresh() {
    const int e = static_cast<int>(document_.saveEncoding());
    encodings_->setCurrentIndex(e);
    // e indexes kEncodingLabels directly, so the encoding value has to stay within 0 to 3.
    encodingLabel_->setText(uiText(kEncodingLabels[e]));
    // Index 0 never shows the mark, whatever the document's flag says.
    const bool withMark = e != 0 && document_.byteOrderMark();
    encodingIcon_->setIcon(QIcon(encodingBadge(document_.saveEncoding(), withMark)));
    // An empty path leaves the field empty, so its placeholder shows.
    path_->setText(document_.path().empty() ? QString() : QString::fromStdString(document_.path().string()));
    rename_->setEnabled(document_.pathActionsEnabled());
    compress_->setEnabled(document_.pathActionsEnabled());
    // The list shows what Enter inserts; a file with several kinds says so.
    lineBreaks_->setCurrentIndex(static_cast<int>(document_.lineBreakKind()));
    lineBreakLabel_->setText(document_.lineBreaksMixed() ? uiText("混合") : lineBreaks_->currentText());
    lineBreakLabel_->setToolTip(document_.lineBreaksMixed()
                                    ? uiText("此文件混有多种换行符；新行使用第一种：") + lineBreaks_->currentText()
                                    : QString());
}

void BottomBar::saveClicked() {
    // The bar quits only when the save succeeded, finish mode is on and a quit callback exists.
    if (document_.save() && settings_.flag(SettingKey::SaveButtonFinishMode) && actions_.quit) actions_.quit();
}

void BottomBar::jumpToLine() {
    bool ok = false;
    // Text that is not a whole number after trimming leaves the caret where it is.
    long long line = lineJump_->text().trimmed().toLongLong(&ok);
    if (!ok) return;
    // The widget counts lines from 0: typing 10 goes to the line the margin shows as 11.
    editor_.goToLine(line);
    editor_.focus();
}

void BottomBar::refreshStatistics() {
    // The label and its tooltip change only when the tracker reports new figures; the tooltip
    // holds the full line that the label may cut.
    if (tracker_.refresh(editor_)) {
        statisticsLine_->setText(fromAnsi(tracker_.current().line()));
        statisticsLine_->setToolTip(statisticsLine_->text());
    }
}

QString BottomBar::statisticsText() const {
    return statisticsLine_->text();
}

}  // namespace qm

namespace qm {

// A null skin restores the plain look; otherwise each band is built from the skin's three
// pictures.
void BottomBar::applySkin(const InterfaceSkin* skin) {
    topBand_ =
        skin ? SkinBand(skin->bottomBar.topPictures[0], skin->bottomBar.topPictures[1], skin->bottomBar.topPictures[2])
             : SkinBand();
    bottomBand_ = skin ? SkinBand(skin->bottomBar.bottomPictures[0], skin->bottomBar.bottomPictures[1],
                                  skin->bottomBar.bottomPictures[2])
                       : SkinBand();
    if (!skin) {
        paintSkinBackground(*this, {});
        save_->setIcon({});
        save_->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (QToolButton* b : {rename_, compress_}) {
            setSkinButtonFace(*b, nullptr);
            b->setMinimumSize(0, 0);
            b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        update();
        return;
    }
    // The colour shows wherever the bands leave room (or do not load).
    paintSkinBackground(*this, {}, skin->bottomBar.backgroundColour, skin->bottomBar.textColour);
    const QIcon saveIcon = skinButtonIcon(*skin, skin->bottomBar.saveButton);
    save_->setIcon(saveIcon);
    // A skin without a usable save picture keeps the button text-only.
    save_->setToolButtonStyle(saveIcon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    // The row's buttons wear the skin's face under their caption, at the
    // skin's height; its width is their least one, so a caption is never cut.
    for (QToolButton* b : {rename_, compress_}) {
        setSkinButtonFace(*b, &skin->bottomButton);
        // Limits are reset first, so a height fixed by an earlier skin does not carry over.
        b->setMinimumSize(0, 0);
        b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // A zero or negative size in the skin leaves that dimension to the layout.
        if (skin->bottomButton.width > 0) b->setMinimumWidth(skin->bottomButton.width);
        if (skin->bottomButton.height > 0) b->setFixedHeight(skin->bottomButton.height);
    }
    update();
}

void BottomBar::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // With no bands, only the default painting happens.
    if (topBand_.isNull() && bottomBand_.isNull()) return;
    QPainter painter(this);
    // The top strip keeps its picture's height but never takes more than
    // half the bar; the bottom band fills what is left.
    const int top = topBand_.isNull() ? 0 : std::min(topBand_.pictureHeight(), height() / 2);
    topBand_.paint(painter, QRect(0, 0, width(), top));
    bottomBand_.paint(painter, QRect(0, top, width(), height() - top));
}

}  // namespace qm
