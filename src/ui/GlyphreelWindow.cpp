/*
 * Builds and drives the character-animation player. A frame list, one text file per line resolved
 * against base_, is played into the editor either over a fixed total duration or at a fixed
 * interval, with an optional start delay, music, start-up command, hiding and full screen. The
 * same window converts pictures and videos into character art: one picture straight into the
 * editor, many through a background batch polled by batchTimer_, and videos through a
 * VideoPipeline polled by videoTimer_. beginPlayback creates one playback object, which tick
 * consults. playing_ and paused_ gate the play button, and finishPlayback undoes what
 * beginPlayback changed.
 */
#include "ui/GlyphreelWindow.h"

#include <Qsci/qsciscintilla.h>

#include <QAudioOutput>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <system_error>

#include "animation/RecentAnimations.h"
#include "animation/WorkFolder.h"
#include "base/DataRoot.h"
#include "base/FileDialogPort.h"
#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "extensions/ProgramLauncher.h"
#include "platform/MediaBackEnd.h"
#include "platform/QtText.h"
#include "ui/GlyphreelImages.h"
#include "ui/ToolWindowPlacement.h"

namespace qm {

namespace fs = std::filesystem;
using namespace animation;

namespace {

// Small converters between UTF-8 std::string, QString and paths. Captions written as UTF-8
// literals reach Qt unchanged, since fromStdString and fromUtf8 both read UTF-8.
QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}
std::string s(const QString& text) {
    return text.toStdString();
}
fs::path p(const QString& text) {
    return fs::path(text.toStdString());
}

// Gives a widget the same accessible name and object name, so it can be looked up by its caption
// through findChild or accessibility tools.
template <typename W>
W* named(W* widget, const QString& caption) {
    widget->setAccessibleName(caption);
    widget->setObjectName(caption);
    return widget;
}

QPushButton* button(const char* caption, QWidget* parent) {
    return named(new QPushButton(q(caption), parent), q(caption));
}

QSpinBox* spin(const char* name, int value, QWidget* parent) {
    auto* box = named(new QSpinBox(parent), q(name));
    // The upper bound of 2000000000 stays below INT_MAX; applySettings clamps loaded 64-bit values
    // to this same range before calling setValue.
    box->setRange(0, 2000000000);
    box->setValue(value);
    return box;
}

// kDelays and kDelayNames are parallel arrays: the delay combo's index picks the seconds, so index
// 6 ("10秒后") waits 10 seconds.
const int kDelays[] = {0, 1, 2, 3, 4, 5, 10, 30, 60};
const char* const kDelayNames[] = {"立即播放", "1秒后",  "2秒后",  "3秒后", "4秒后",
                                   "5秒后",    "10秒后", "30秒后", "60秒后"};
// beginPlayback reads the index of this combo: choices 1 and 3 hide this window, and choices 2 and
// 3 toggle the main window's full screen.
const char* const kDisplayNames[] = {"-", "并且隐藏本窗口", "并且全屏显示", "并且全屏+隐藏"};
// exportAs takes this combo's index. 0 writes the playlist file, 1 packages the playlist and its
// frames into a folder, and 2 writes a TXTv file.
const char* const kExportNames[] = {"导出TXTList 播放文本序列文件", "导出TXTList 链接播放文件和相应资源",
                                    "导出TXTv 播放文件"};
// These captions also act as markers. While an output field still holds one, startBatch or
// startVideo derives the folder from the source path instead of the field.
constexpr const char* kImageOutputDefault = "(图片原路径\\txt_file\\)";
constexpr const char* kVideoOutputDefault = "(视频原路径\\Anime_视频名_file\\)";
// The font every style gets during playback with "宋体限定": fixed-width
// CJK, so that half-width characters are exactly half as wide.
constexpr const char* kPlaybackFont = "Noto Sans Mono CJK SC";

}  // namespace

GlyphreelWindow::GlyphreelWindow(GlyphreelPorts ports, QWidget* parent)
    : QWidget(parent, Qt::Window), ports_(ports), recentFile_(DataRoot::userPath("PlugIns/Glyphreel/list.ini")) {
    // The clock counts milliseconds from construction. The shared QElapsedTimer stays alive inside
    // the copied lambda, and playback objects measure time through clock_.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    clock_ = [timer] { return static_cast<std::int64_t>(timer->elapsed()); };
    windowTitle_ = q("Glyphreel - 字符动画播放器");
    setWindowTitle(windowTitle_);
    setAcceptDrops(true);
    // build must run first, because the refresh calls that follow read the widgets it creates.
    build();
    refreshRecent();
    refreshInformation();
    refreshSizeText();
    fitToScreen();
}

void GlyphreelWindow::fitToScreen() {
    const QSize wanted = content_->sizeHint() + QSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0);
    // The width covers the content's hint plus a vertical scroll bar, in case one is shown. While
    // the window is visible it is never made narrower than it is now.
    resize(wanted.expandedTo(isVisible() ? QSize(width(), 0) : QSize()));
    placeInsideScreen(*this);
}

// Stopping first hands the editor back its read-only state, caret and font. finishPlayback also
// clears savedFont_, so the delete below only frees a copy left by an unfinished display change.
GlyphreelWindow::~GlyphreelWindow() {
    if (playing_) stop();
    delete savedFont_;
}

void GlyphreelWindow::build() {
    // The controls scroll when the screen is lower than they are (the
    // options and conversion rows on a 1024 x 600 netbook).
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    scroll->setWidget(content_);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(content_);

    // The sequence and its information.
    auto* top = new QHBoxLayout;
    recent_ = named(new QComboBox(this), q("最近文件"));
    // The combo is editable, so a path can be typed in; its textActivated handler in build loads
    // that path.
    recent_->setEditable(true);
    recent_->setMinimumWidth(320);
    top->addWidget(recent_, 1);
    refresh_ = button("刷新", this);
    top->addWidget(refresh_);
    layout->addLayout(top);
    auto* info = new QHBoxLayout;
    nameLabel_ = named(new QLabel(this), q("名称"));
    countLabel_ = named(new QLabel(this), q("总数"));
    expectedLabel_ = named(new QLabel(this), q("预计时长"));
    fpsLabel_ = named(new QLabel(this), q("预计每秒帧数"));
    elapsedLabel_ = named(new QLabel(this), q("已播放"));
    for (QLabel* label : {nameLabel_, countLabel_, expectedLabel_, fpsLabel_, elapsedLabel_}) info->addWidget(label);
    layout->addLayout(info);
    frameList_ = named(new QPlainTextEdit(this), q("文件列表_代码编辑框1"));
    frameList_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(frameList_, 1);

    // Playing.
    auto* controls = new QHBoxLayout;
    play_ = button("播放", this);
    stop_ = button("停止", this);
    hide_ = button("隐藏窗口", this);
    delay_ = named(new QComboBox(this), q("延时"));
    for (const char* name : kDelayNames) delay_->addItem(q(name));
    display_ = named(new QComboBox(this), q("显示"));
    for (const char* name : kDisplayNames) display_->addItem(q(name));
    options_ = button("选项∨", this);
    for (QWidget* w : std::initializer_list<QWidget*>{play_, stop_, hide_, delay_, display_, options_})
        controls->addWidget(w);
    layout->addLayout(controls);
    progress_ = named(new QProgressBar(this), q("播放进度"));
    layout->addWidget(progress_);

    // The options panel, slid open and shut.
    optionsPanel_ = new QWidget(this);
    auto* form = new QGridLayout(optionsPanel_);
    modeDuration_ = named(new QRadioButton(q("指定时长"), optionsPanel_), q("指定时长"));
    modeInterval_ = named(new QRadioButton(q("指定帧间隔"), optionsPanel_), q("指定帧间隔"));
    // Duration mode is the default; the modeChanged call at the end of build enables the matching
    // spin boxes.
    modeDuration_->setChecked(true);
    duration_ = spin("指定播放时长(毫秒ms):", 2000, optionsPanel_);
    interval_ = spin("间隔时间(毫秒ms):", 10, optionsPanel_);
    skip_ = spin("跳帧 (0为不跳帧):", 1, optionsPanel_);
    music_ = named(new QLineEdit(optionsPanel_), q("播放音乐:"));
    command_ = named(new QLineEdit(optionsPanel_), q("命令行:"));
    loop_ = named(new QCheckBox(q("循环播放"), optionsPanel_), q("循环播放"));
    songti_ = named(new QCheckBox(q("宋体限定"), optionsPanel_), q("宋体限定"));
    songti_->setChecked(true);
    songti_->setToolTip(q("播放时编辑框字体强制使用 宋体\r\n能够防止显示出的图像变形"));
    debug_ = named(new QCheckBox(q("调试"), optionsPanel_), q("调试"));
    debug_->setToolTip(q("播放结束时把所用的帧文本文件列出来"));
    exportChoice_ = named(new QComboBox(optionsPanel_), q("导出方式"));
    for (const char* name : kExportNames) exportChoice_->addItem(q(name));
    // Index 2, the TXTv file, is the preselected export.
    exportChoice_->setCurrentIndex(2);
    export_ = button("导出", optionsPanel_);
    int row = 0;
    form->addWidget(modeDuration_, row, 0);
    form->addWidget(new QLabel(q("指定播放时长(毫秒ms):"), optionsPanel_), row, 1);
    form->addWidget(duration_, row++, 2);
    form->addWidget(modeInterval_, row, 0);
    form->addWidget(new QLabel(q("间隔时间(毫秒ms):"), optionsPanel_), row, 1);
    form->addWidget(interval_, row++, 2);
    form->addWidget(new QLabel(q("跳帧 (0为不跳帧):"), optionsPanel_), row, 1);
    form->addWidget(skip_, row++, 2);
    form->addWidget(new QLabel(q("播放音乐:"), optionsPanel_), row, 0);
    form->addWidget(music_, row++, 1, 1, 2);
    form->addWidget(new QLabel(q("命令行:"), optionsPanel_), row, 0);
    form->addWidget(command_, row++, 1, 1, 2);
    form->addWidget(loop_, row, 0);
    form->addWidget(songti_, row, 1);
    form->addWidget(debug_, row++, 2);
    form->addWidget(exportChoice_, row, 0, 1, 2);
    form->addWidget(export_, row++, 2);
    // The panel starts collapsed at height zero. slideOptions grows or shrinks it one step every
    // 10 ms until OptionsSlide reports the slide finished.
    optionsPanel_->setMaximumHeight(0);
    layout->addWidget(optionsPanel_);

    buildConversion(layout);

    // The tick timer is precise because its interval is the frame period, which can be only a few
    // milliseconds.
    tickTimer_ = new QTimer(this);
    tickTimer_->setTimerType(Qt::PreciseTimer);
    // secondTimer_ refreshes the elapsed seconds and progress, and delayTimer_ counts down the
    // start delay. batchTimer_ and videoTimer_ poll background work every 200 ms and 500 ms.
    secondTimer_ = new QTimer(this);
    secondTimer_->setInterval(1000);
    delayTimer_ = new QTimer(this);
    delayTimer_->setInterval(1000);
    slideTimer_ = new QTimer(this);
    slideTimer_->setInterval(10);
    batchTimer_ = new QTimer(this);
    batchTimer_->setInterval(200);
    videoTimer_ = new QTimer(this);
    videoTimer_->setInterval(500);

    connect(tickTimer_, &QTimer::timeout, this, &GlyphreelWindow::tick);
    connect(secondTimer_, &QTimer::timeout, this, [this] {
        long long elapsed = durationPlayback_ ? durationPlayback_->elapsedMs() : clock_() - playStart_;
        // Only whole seconds are shown, so 2500 ms reads 2. The progress bar is set here only in
        // duration mode; interval mode sets it in tick.
        elapsedLabel_->setText(QString::number(elapsed / 1000));
        if (durationPlayback_) progress_->setValue(static_cast<int>(durationPlayback_->progress()));
    });
    connect(delayTimer_, &QTimer::timeout, this, [this] {
        // The countdown shows on the play button. With a 3 s delay it reads 2, then 1, and on the
        // third timeout the caption returns and playback begins.
        if (--delayLeft_ > 0) {
            play_->setText(QString::number(delayLeft_));
            return;
        }
        delayTimer_->stop();
        play_->setText(q("播放"));
        beginPlayback();
    });
    connect(slideTimer_, &QTimer::timeout, this, &GlyphreelWindow::slideOptions);
    connect(batchTimer_, &QTimer::timeout, this, &GlyphreelWindow::batchTick);
    connect(videoTimer_, &QTimer::timeout, this, &GlyphreelWindow::pollVideo);
    connect(play_, &QPushButton::clicked, this, &GlyphreelWindow::play);
    connect(stop_, &QPushButton::clicked, this, &GlyphreelWindow::stop);
    connect(hide_, &QPushButton::clicked, this, &QWidget::hide);
    connect(refresh_, &QPushButton::clicked, this, &GlyphreelWindow::refreshInformation);
    connect(options_, &QPushButton::clicked, this, [this] {
        // The click toggles the panel: from closed it opens, and from any other position it
        // closes, even in the middle of a slide.
        slide_.begin(slide_.position() == OptionsSlide::kClosed);
        slideTimer_->start();
    });
    connect(export_, &QPushButton::clicked, this, [this] { exportAs(exportChoice_->currentIndex()); });
    // Picking a recent entry loads it as if that one path had been dropped.
    connect(recent_, &QComboBox::textActivated, this, [this](const QString& path) {
        if (!path.isEmpty()) loadPaths({p(path)});
    });
    // Every change to timing or skipping re-estimates the count, the duration and the frames per
    // second.
    for (QSpinBox* box : {duration_, interval_, skip_})
        connect(box, &QSpinBox::valueChanged, this, &GlyphreelWindow::refreshInformation);
    auto modeChanged = [this] {
        bool fixed = modeDuration_->isChecked();
        duration_->setEnabled(fixed);
        interval_->setEnabled(!fixed);
        skip_->setEnabled(!fixed);
        refreshInformation();
    };
    connect(modeDuration_, &QRadioButton::toggled, this, modeChanged);
    // Called once, so the enabled states match the default duration mode before any toggle
    // happens.
    modeChanged();
    connect(frameList_, &QPlainTextEdit::textChanged, this, [this] {
        // While playing, edits to the list do not re-estimate, because beginPlayback has already
        // copied the frames.
        if (!playing_) refreshInformation();
    });
}

void GlyphreelWindow::buildConversion(QBoxLayout* layout) {
    auto* grid = new QGridLayout;
    int row = 0;
    image_ = named(new QLineEdit(this), q("图片路径:"));
    convertImage_ = button("转换", this);
    // The object name is set apart from the caption because the batch button shares the caption
    // 转换.
    convertImage_->setObjectName(q("转换图片"));
    convertImage_->setToolTip(q("耐心等待"));
    grid->addWidget(new QLabel(q("图片路径:"), this), row, 0);
    grid->addWidget(image_, row, 1, 1, 3);
    grid->addWidget(convertImage_, row++, 4);

    auto* blockLabel = new QLabel(q("分块大小:"), this);
    blockLabel->setToolTip(
        q("处理时会把原图分成若干块，每块转换为一个字符，本项指定分块的大小和比例\r\n"
          "分块大小越小成品越精细 分辨率越高，但处理速度越慢"));
    blockWidth_ = spin("分块宽度", 10, this);
    blockHeight_ = spin("分块高度", 5, this);
    lock_ = named(new QToolButton(this), q("2:1"));
    lock_->setText(q("2:1"));
    lock_->setCheckable(true);
    lock_->setToolTip(
        q("限定为2:1的宽高比\r\n因为一般字体半角字符是1:2的宽高比，分块大小为2:1能保证转出的字符画显示比例正确"));
    sizeLabel_ = named(new QLabel(this), q("字符画大小"));
    sizeLabel_->setToolTip(q("转换后字符画的分辨率\r\n越高转换速度越慢"));
    grid->addWidget(blockLabel, row, 0);
    grid->addWidget(blockWidth_, row, 1);
    grid->addWidget(blockHeight_, row, 2);
    grid->addWidget(lock_, row, 3);
    grid->addWidget(sizeLabel_, row++, 4);

    auto* fillLabel = new QLabel(q("填充字符:"), this);
    fillLabel->setToolTip(q("要保证全是半角字符或全是全角字符\r\n如要用中文字符请在末尾添加全角的空格"));
    // The fill field starts with the default characters of ConversionSettings.
    fill_ = named(new QLineEdit(q(ConversionSettings{}.fill)), q("填充字符:"));
    live_ = named(new QCheckBox(q("实时预览"), this), q("实时预览"));
    live_->setToolTip(q("改变分块大小和字符时立即转换"));
    threads_ = named(new QCheckBox(q("多线程"), this), q("多线程"));
    threads_->setToolTip(q("能加快转换速度"));
    threads_->setChecked(true);
    grid->addWidget(fillLabel, row, 0);
    grid->addWidget(fill_, row, 1, 1, 2);
    grid->addWidget(live_, row, 3);
    grid->addWidget(threads_, row++, 4);

    preview_ = named(new QLabel(this), q("预览"));
    preview_->setMinimumSize(160, 90);
    preview_->setAlignment(Qt::AlignCenter);
    // The event filter catches double-clicks on the preview, which cycle its scaling.
    preview_->installEventFilter(this);
    batchList_ = named(new QPlainTextEdit(this), q("批量转换列表"));
    batchList_->setMaximumHeight(90);
    grid->addWidget(preview_, row, 0, 1, 2);
    grid->addWidget(batchList_, row++, 2, 1, 3);
    batchOutput_ = named(new QLineEdit(q(kImageOutputDefault), this), q("批量保存目录"));
    batchButton_ = button("转换", this);
    batchButton_->setObjectName(q("批量转换"));
    batchButton_->setAccessibleName(q("批量转换"));
    batchButton_->setToolTip(q("耐心等待"));
    batchLabel_ = named(new QLabel(q("0/0"), this), q("批量进度"));
    batchProgress_ = named(new QProgressBar(this), q("批量进度条"));
    grid->addWidget(batchOutput_, row, 0, 1, 2);
    grid->addWidget(batchButton_, row, 2);
    grid->addWidget(batchLabel_, row, 3);
    grid->addWidget(batchProgress_, row++, 4);

    video_ = named(new QLineEdit(this), q("视频路径:"));
    videoFields_ = named(new QLabel(this), q("视频信息"));
    videoOutput_ = named(new QLineEdit(q(kVideoOutputDefault), this), q("视频保存目录"));
    toImages_ = button("转换为图片", this);
    toAnimation_ = button("转换为字符动画(.TXTlist)", this);
    toTexts_ = button("转换为文本", this);
    for (QPushButton* b : {toImages_, toAnimation_, toTexts_}) b->setToolTip(q("耐心等待"));
    videoLabel_ = named(new QLabel(this), q("视频进度"));
    videoProgress_ = named(new QProgressBar(this), q("视频进度条"));
    grid->addWidget(new QLabel(q("视频路径:"), this), row, 0);
    grid->addWidget(video_, row, 1, 1, 4);
    ++row;
    grid->addWidget(videoFields_, row++, 0, 1, 5);
    grid->addWidget(videoOutput_, row, 0, 1, 2);
    grid->addWidget(toImages_, row, 2);
    grid->addWidget(toAnimation_, row, 3);
    grid->addWidget(toTexts_, row++, 4);
    grid->addWidget(videoLabel_, row, 0, 1, 2);
    grid->addWidget(videoProgress_, row++, 2, 1, 3);
    ffmpegNote_ = named(new QLabel(this), q("ffmpeg"));
    ffmpegNote_->setTextFormat(Qt::RichText);
    ffmpegNote_->setOpenExternalLinks(true);
    ffmpegNote_->setText(q("*图片及视频转换需要：<a href=\"https://ffmpeg.org/download.html\">ffmpeg</a>"));
    // The note shows only when ffmpeg is not found on the search path; startVideo shows it again
    // if a conversion is tried without ffmpeg.
    ffmpegNote_->setVisible(findOnPath("ffmpeg").empty());
    grid->addWidget(ffmpegNote_, row++, 0, 1, 5);
    videoNote_ = named(new QLabel(this), q("视频提示"));
    grid->addWidget(videoNote_, row++, 0, 1, 5);
    layout->addLayout(grid);

    connect(convertImage_, &QPushButton::clicked, this, &GlyphreelWindow::convertImage);
    connect(batchButton_, &QPushButton::clicked, this, [this] {
        // One button both starts a batch and asks a running batch to stop; batchTick sets the
        // caption back once the workers finish.
        if (batch_.running())
            batch_.requestStop();
        else
            startBatch();
    });
    auto settingsChanged = [this] {
        // With the 2:1 lock, the height follows the width through lockedHeight. Setting it
        // re-enters this handler once through the height box's valueChanged; the second pass sets
        // the same value, so it goes no further.
        if (lock_->isChecked()) blockHeight_->setValue(lockedHeight(blockWidth_->value()));
        refreshSizeText();
        // Live preview converts only when a picture path is set, and it replaces the editor's text
        // on each change.
        if (live_->isChecked() && !image_->text().isEmpty()) convertImage();
    };
    connect(blockWidth_, &QSpinBox::valueChanged, this, settingsChanged);
    connect(blockHeight_, &QSpinBox::valueChanged, this, settingsChanged);
    connect(fill_, &QLineEdit::textChanged, this, settingsChanged);
    connect(lock_, &QToolButton::toggled, this, [this, settingsChanged](bool on) {
        blockHeight_->setEnabled(!on);
        settingsChanged();
    });
    connect(image_, &QLineEdit::editingFinished, this, [this, settingsChanged] {
        showPreview();
        settingsChanged();
    });
    // Reading the video's details runs ffmpeg, so it waits until editing finishes rather than
    // reacting to each keystroke.
    connect(video_, &QLineEdit::editingFinished, this, [this] { setVideoPath(p(video_->text())); });
    using Goal = VideoPipeline::Goal;
    for (auto [b, goal] : {std::pair{toImages_, Goal::Images}, std::pair{toAnimation_, Goal::Animation},
                           std::pair{toTexts_, Goal::Texts}})
        connect(b, &QPushButton::clicked, this, [this, goal = goal] {
            // While a pipeline is running, any of the three buttons stops it rather than starting
            // another. finishVideo then restores the captions and, because the step is not Done,
            // drops a pending play.
            if (pipeline_ && videoTimer_->isActive()) {
                pipeline_->requestStop();
                finishVideo();
            } else {
                startVideo(goal);
            }
        });
}

// ---- loading

void GlyphreelWindow::setRecentFile(const fs::path& file) {
    recentFile_ = file;
    refreshRecent();
}

void GlyphreelWindow::refreshRecent() {
    QString shown = recent_->currentText();
    // The typed text is kept and signals are blocked, so refilling the list neither loses that
    // text nor fires textActivated and triggers a load.
    recent_->blockSignals(true);
    recent_->clear();
    for (const std::string& path : RecentAnimations(recentFile_).entries()) recent_->addItem(q(path));
    recent_->setEditText(shown);
    recent_->blockSignals(false);
}

void GlyphreelWindow::addRecent(const fs::path& path) {
    // A fresh RecentAnimations over recentFile_ is made for each call, and refreshRecent reads the
    // list again after the add.
    RecentAnimations(recentFile_).add(path.string());
    refreshRecent();
    recent_->setEditText(q(path.string()));
}

void GlyphreelWindow::applySettings(const PlayerSettings& settings) {
    (settings.fixedDuration ? modeDuration_ : modeInterval_)->setChecked(true);
    // Playlist values are 64-bit. Clamping to the spin range keeps the int cast exact: 3000000000
    // becomes 2000000000, and a negative value becomes 0.
    duration_->setValue(static_cast<int>(std::clamp(settings.durationMs, 0LL, 2000000000LL)));
    interval_->setValue(static_cast<int>(std::clamp(settings.intervalMs, 0LL, 2000000000LL)));
    skip_->setValue(static_cast<int>(std::clamp(settings.skip, 0LL, 2000000000LL)));
    music_->setText(q(settings.music));
    command_->setText(q(settings.command));
}

// Frame paths are relative to the playlist's folder, so base_ becomes its parent. recentPath is
// empty for an unpacked working copy, whose packaged source the caller adds to the recent list
// itself.
void GlyphreelWindow::loadPlaylist(const fs::path& file, const fs::path& recentPath) {
    Playlist playlist;
    readPlaylistFile(file, playlist);
    applySettings(playlist.settings);
    frameList_->setPlainText(q(playlist.frameList));
    base_ = file.parent_path();
    nameLabel_->setText(q(file.filename().string()));
    if (!recentPath.empty()) addRecent(recentPath);
    refreshInformation();
}

void GlyphreelWindow::loadPaths(const std::vector<fs::path>& paths) {
    if (paths.empty()) return;
    pendingVideo_.clear();
    // Several dropped files become a temporary sequence, one path per line, resolved against the
    // run directory. With source_ cleared, runCommand keys consent on base_.
    if (paths.size() > 1) {
        std::vector<std::string> lines;
        for (const auto& path : paths) lines.push_back(path.string());
        frameList_->setPlainText(q(joinLines(lines)));
        nameLabel_->setText(q("（临时文件序列）"));
        base_ = DataRoot::runDirectory();
        source_.clear();
        refreshInformation();
        return;
    }
    const fs::path& path = paths.front();
    // A single path is handled by its kind: playlists and packaged animations load into the list,
    // pictures convert, and videos wait for play.
    switch (classifySource(path)) {
        case SourceKind::Playlist:
            source_ = path;
            loadPlaylist(path, path);
            break;
        case SourceKind::Packaged: {
            addRecent(path);
            source_ = path;
            // The progress dialog has no cancel button and a 0 to 0 range, so it shows as busy
            // until unpacking returns and the dialog leaves scope.
            QProgressDialog progress(q("正在载入 TXTv 动画文件..."), QString(), 0, 0, this);
            progress.setWindowModality(Qt::WindowModal);
            progress.show();
            WorkFolderResult work = freshWorkFolder("Txtv");
            if (work.path.empty()) {
                error(work.error);
                return;
            }
            std::string why;
            // An error message and a playlist can both come back; the message is shown and the
            // playlist is still loaded.
            auto playlist = openPackagedAnimation(path, work.path, &why);
            if (!why.empty()) error(why);
            if (playlist) {
                loadPlaylist(*playlist, {});
            } else {
                // A TXTv without "0.TXTlist" at its root is an empty sequence.
                frameList_->clear();
                base_ = work.path;
                refreshInformation();
            }
            nameLabel_->setText(q(path.filename().string()));
            break;
        }
        case SourceKind::PackagedFolder:
            // A packaged folder plays through its 0.TXTlist, and that file also becomes the recent
            // entry and the consent key.
            source_ = path / "0.TXTlist";
            loadPlaylist(path / "0.TXTlist", path / "0.TXTlist");
            break;
        case SourceKind::Image:
            image_->setText(q(path.string()));
            // Emitting editingFinished runs the same steps as typing: the preview and the size
            // text refresh, and live conversion runs if checked. convertImage then runs
            // explicitly.
            emit image_->editingFinished();
            convertImage();
            break;
        case SourceKind::Video:
            // A video is not converted here. pendingVideo_ makes the next play convert it into an
            // animation first.
            pendingVideo_ = path;
            video_->setText(q(path.string()));
            setVideoPath(path);
            videoNote_->setText(q("点击播放按钮播放视频:" + path.filename().string()));
            break;
        // A path that does not exist changes nothing.
        case SourceKind::Missing:
            break;
    }
}

void GlyphreelWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void GlyphreelWindow::dropEvent(QDropEvent* event) {
    std::vector<fs::path> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(p(url.toLocalFile()));
    // childAt finds the deepest widget under the drop point. Drops on the music, picture, video or
    // batch fields fill that field; anything else loads the files as a sequence.
    QWidget* target = childAt(event->position().toPoint());
    if (paths.empty()) return;
    if (target == music_) {
        music_->setText(q(paths.front().string()));
    } else if (target == image_) {
        image_->setText(q(paths.front().string()));
        emit image_->editingFinished();
    } else if (target == video_) {
        video_->setText(q(paths.front().string()));
        setVideoPath(paths.front());
    } else if (target == batchList_ || (target && target->parent() == batchList_)) {
        std::vector<std::string> lines;
        for (const auto& path : paths) lines.push_back(path.string());
        batchList_->setPlainText(q(joinLines(lines)));
        image_->setText(q(paths.front().string()));
        emit image_->editingFinished();
        // The batch counter is reset to zero out of the dropped count, so three files read 0/3.
        batchLabel_->setText(QString("0/%1").arg(paths.size()));
    } else {
        loadPaths(paths);
    }
    event->acceptProposedAction();
}

// ---- information

std::vector<std::string> GlyphreelWindow::frames() const {
    // The list is read again from the box on each call, so estimates and playback see the current
    // edits.
    return frameLines(s(rawText(*frameList_->document())));
}

PlayerSettings GlyphreelWindow::fieldSettings() const {
    PlayerSettings settings;
    settings.fixedDuration = modeDuration_->isChecked();
    settings.durationMs = duration_->value();
    settings.intervalMs = interval_->value();
    settings.skip = skip_->value();
    settings.music = s(music_->text());
    settings.command = s(command_->text());
    return settings;
}

Playlist GlyphreelWindow::currentPlaylist() const {
    Playlist playlist;
    playlist.settings = fieldSettings();
    playlist.frameList = s(rawText(*frameList_->document()));
    return playlist;
}

void GlyphreelWindow::refreshInformation() {
    PlayerSettings settings = fieldSettings();
    PlaylistEstimate e = estimate(settings, static_cast<long long>(frames().size()));
    countLabel_->setText(q("总数:") + QString::number(e.frameCount));
    expectedLabel_->setText(q("预计时长:" + secondsText(e.expectedMs)));
    // Frames per second is shown only with a fixed duration; interval mode clears the label.
    fpsLabel_->setText(settings.fixedDuration ? q("预计每秒帧数:") + QString::number(e.framesPerSecond) : QString());
}

// ---- playing

void GlyphreelWindow::play() {
    // During duration playback the button toggles pause: pausing stops the tick timer and the
    // music, and resuming restarts both. In interval playback a call falls through to the next
    // check and does nothing.
    if (playing_ && durationPlayback_) {
        if (!paused_) {
            durationPlayback_->pause();
            tickTimer_->stop();
            if (music_player_) music_player_->pause();
            play_->setText(q("继续"));
            paused_ = true;
        } else {
            durationPlayback_->resume();
            tickTimer_->start();
            if (music_player_) music_player_->play();
            play_->setText(q("暂停"));
            paused_ = false;
        }
        return;
    }
    // A second start while playing or counting down is ignored.
    if (playing_ || delayTimer_->isActive()) return;
    if (!pendingVideo_.empty()) {
        // A dropped video is turned into an animation first, then played.
        videoNote_->setText(q("预处理中...."));
        WorkFolderResult work = freshWorkFolder("TxtvP");
        if (work.path.empty()) work = freshWorkFolder("TxtvP");  // once more, as something may hold it
        if (work.path.empty()) {
            error("在创建临时目录时错误，可能有其他程序占用：" + work.error);
            return;
        }
        // playAfterVideo_ tells finishVideo to load and play the produced playlist; finishVideo
        // clears it if the conversion does not reach Done.
        playAfterVideo_ = true;
        setVideoPath(pendingVideo_);
        startVideo(VideoPipeline::Goal::Animation, work.path);
        return;
    }
    // max guards against index -1, which currentIndex returns for an empty combo.
    int delay = kDelays[std::max(0, delay_->currentIndex())];
    if (delay > 0) {
        delayLeft_ = delay;
        play_->setText(QString::number(delayLeft_));
        play_->setEnabled(false);
        delayTimer_->start();
        return;
    }
    beginPlayback();
}

void GlyphreelWindow::beginPlayback() {
    play_->setEnabled(true);
    // The frame list is copied into playingFrames_, so edits made during playback do not change
    // what plays.
    playingFrames_ = frames();
    debugList_.clear();
    playing_ = true;
    paused_ = false;
    int display = display_->currentIndex();
    // The display choices are remembered, so finishPlayback undoes exactly what was done even if
    // the combo changes in the meantime.
    hidByOption_ = display == 1 || display == 3;
    fullScreenByOption_ = display == 2 || display == 3;
    if (hidByOption_) hide();
    if (fullScreenByOption_) {
        // Full screen is toggled, not forced: a main window that is already full screen is shown
        // normally during play and is toggled back at the end.
        if (ports_.mainWindow.isFullScreen())
            ports_.mainWindow.showNormal();
        else
            ports_.mainWindow.showFullScreen();
    }
    setDisplayDuringPlayback(true);
    playStart_ = clock_();
    elapsedLabel_->setText("0");
    secondTimer_->start();
    // The command starts before the first frame, so it runs alongside the animation.
    runCommand();
    PlayerSettings settings = fieldSettings();
    auto count = static_cast<long long>(playingFrames_.size());
    progress_->setRange(0, static_cast<int>(count));
    progress_->setValue(0);
    startMusic();
    if (settings.fixedDuration) {
        // Fixed duration: the playback object gets the clock, the total milliseconds and the frame
        // count, and supplies the tick period. Each tick it reports which frame to show or that
        // time has run out.
        durationPlayback_ = std::make_unique<FixedDurationPlayback>(clock_, settings.durationMs, count);
        durationPlayback_->start();
        play_->setText(q("暂停"));
        tickTimer_->setInterval(static_cast<int>(durationPlayback_->period()));
        tickTimer_->start();
    } else {
        // Interval mode advances once per timer tick, with skip passed to the playback object. The
        // button is disabled because this mode has no pause.
        intervalPlayback_ = std::make_unique<FixedIntervalPlayback>(count, settings.skip);
        play_->setEnabled(false);
        // A zero interval becomes 1 ms, so the timer does not fire on every pass of the event
        // loop.
        tickTimer_->setInterval(static_cast<int>(std::max<long long>(settings.intervalMs, 1)));
        tickTimer_->start();
        tick();  // the first frame at once
    }
}

void GlyphreelWindow::tick() {
    if (!playing_) return;
    if (durationPlayback_) {
        TickResult r = durationPlayback_->tick();
        switch (r.kind) {
            case TickResult::Show:
                showFrame(r.frame);
                break;
            // Only running out counts as a natural end, and only a natural end can loop.
            case TickResult::RunOut:
                finishPlayback(true);
                break;
            case TickResult::Stopped:
                finishPlayback(false);
                break;
            case TickResult::Wait:
                break;
        }
    } else if (intervalPlayback_) {
        auto next = intervalPlayback_->next();
        progress_->setValue(static_cast<int>(intervalPlayback_->position()));
        if (next)
            showFrame(*next);
        else
            finishPlayback(false);
    }
}

void GlyphreelWindow::showFrame(long long index) {
    // Frame numbers are 1-based, so index 1 shows playingFrames_[0]; any index outside 1 to size
    // is ignored.
    if (index < 1 || index > static_cast<long long>(playingFrames_.size())) return;
    // Each line is resolved against base_, so relative lines in a playlist point next to the
    // playlist.
    fs::path file = resolvePath(playingFrames_[index - 1], base_);
    std::string bytes;
    // An unreadable frame is an empty one.
    if (!readFile(file, bytes)) bytes.clear();
    // The editor is read-only while it plays, so typing cannot end up in
    // a frame; only the player writes.
    ports_.widget.setReadOnly(false);
    ports_.editor.replaceTextWithoutBookkeeping(decodeFileText(bytes), UndoMode::Reset);
    ports_.widget.setReadOnly(true);
    // With 调试 on, every shown frame file is recorded in order, repeats included, and
    // finishPlayback lists them.
    if (debug_->isChecked()) debugList_.push_back(file.string());
}

void GlyphreelWindow::stop() {
    // During a countdown, stop only cancels it, since nothing has started playing yet.
    if (delayTimer_->isActive()) {
        delayTimer_->stop();
        play_->setText(q("播放"));
        play_->setEnabled(true);
        return;
    }
    // Both stop requests go out before finishPlayback resets the playback objects.
    if (durationPlayback_) durationPlayback_->requestStop();
    if (intervalPlayback_) intervalPlayback_->requestStop();
    if (playing_) finishPlayback(false);
}

void GlyphreelWindow::finishPlayback(bool naturalEnd) {
    // Elapsed time is read before durationPlayback_ is reset below.
    long long elapsed = durationPlayback_ ? durationPlayback_->elapsedMs() : clock_() - playStart_;
    tickTimer_->stop();
    secondTimer_->stop();
    playing_ = false;
    paused_ = false;
    durationPlayback_.reset();
    intervalPlayback_.reset();
    if (music_player_) music_player_->stop();
    // The remembered flags undo beginPlayback's changes: the window shows again, and a second
    // full-screen toggle returns the main window to its earlier state.
    if (hidByOption_) show();
    if (fullScreenByOption_) {
        if (ports_.mainWindow.isFullScreen())
            ports_.mainWindow.showNormal();
        else
            ports_.mainWindow.showFullScreen();
    }
    hidByOption_ = fullScreenByOption_ = false;
    elapsedLabel_->setText(q(secondsText(elapsed)));
    play_->setText(q("播放"));
    play_->setEnabled(true);
    setDisplayDuringPlayback(false);
    // In debug mode the editor receives the list of frame files as a recorded edit instead of
    // keeping the last frame.
    if (debug_->isChecked()) ports_.editor.setTextUtf8(joinLines(debugList_), UndoMode::Record);
    // The last frame stays as the document's text; the bookkeeping the
    // frames skipped runs once now.
    else
        ports_.editor.characterTyped();
    // Looping restarts only after a natural end in duration mode; interval playback always ends
    // through finishPlayback(false).
    if (naturalEnd && loop_->isChecked() && modeDuration_->isChecked()) beginPlayback();
}

void GlyphreelWindow::setDisplayDuringPlayback(bool on) {
    QsciScintilla& widget = ports_.widget;
    if (on) {
        widget.setReadOnly(true);
        widget.setCaretWidth(0);
        if (songti_->isChecked()) {
            // Any earlier saved copy is deleted before a new one is taken; that copy is what gets
            // restored when playback ends.
            delete savedFont_;
            savedFont_ = new QFont(widget.font());
            // Every style up to STYLE_MAX gets the fixed-width CJK font, which overrides the
            // lexer's per-style fonts.
            for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style)
                widget.SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, style, kPlaybackFont);
        }
    } else {
        widget.setReadOnly(false);
        widget.setCaretWidth(1);
        if (savedFont_) {
            // The lexer's styles (or the plain font) come back whole.
            if (widget.lexer())
                widget.setLexer(widget.lexer());
            else
                widget.setFont(*savedFont_);
            delete savedFont_;
            savedFont_ = nullptr;
        }
    }
}

void GlyphreelWindow::runCommand() {
    std::string command = s(command_->text());
    if (command.empty()) return;
    // The command is resolved against base_ and split into words; a result that cannot be split,
    // or is empty, runs nothing.
    std::string resolved = resolveCommand(command, base_);
    auto words = splitCommandLine(resolved);
    if (!words || words->empty()) return;
    // Consent is keyed by the animation's source, or by base_ for a dropped sequence, together
    // with the command text. The same command from another animation therefore asks again.
    std::string key = source_.empty() ? base_.string() : source_.string();
    if (!consent_.allowed(key, command)) {
        std::string question = "这个动画在播放时要运行以下程序：\r\n\r\n" + resolved + "\r\n\r\n来自：" + key +
                               "\r\n\r\n只运行你信任的程序。是否运行？";
        ConfirmResult answer =
            ports_.prompt.confirm(utf8ToAnsi(question), ConfirmLayout::YesNoCancel, ansiLiteral("运行命令"));
        // Only Yes or Ok runs the command and remembers the consent; No and Cancel skip it for
        // this play without remembering.
        if (answer != ConfirmResult::Yes && answer != ConfirmResult::Ok) return;
        consent_.allow(key, command);
    }
    LaunchCommand launch;
    launch.arguments = *words;
    // The program starts in base_, the same folder that relative frame paths use.
    launch.workingDirectory = base_;
    ports_.launcher.start(launch);
}

void GlyphreelWindow::startMusic() {
    std::string music = s(music_->text());
    if (music.empty()) return;
    fs::path file = resolvePath(music, base_);
    std::error_code ec;
    // A missing or unplayable file plays nothing, and says nothing.
    if (!fs::is_regular_file(file, ec)) return;
    // The player and its audio output are created on first use and reused by later plays; both are
    // children of this window.
    if (!music_player_) {
        // Without a working sound back end the animation plays silently;
        // the user is told why once in the program's run.
        if (const std::string& problem = mediaBackEndProblem(); !problem.empty()) {
            static bool told = false;
            if (!told) {
                told = true;
                ports_.prompt.message(utf8ToAnsi(problem), ansiLiteral("播放音乐"), MessageIcon::Warning);
            }
            return;
        }
        music_player_ = new QMediaPlayer(this);
        audio_ = new QAudioOutput(this);
        music_player_->setAudioOutput(audio_);
    }
    music_player_->setSource(QUrl::fromLocalFile(q(file.string())));
    music_player_->play();
}

void GlyphreelWindow::slideOptions() {
    int position = slide_.advance();
    // Both height limits track the slide position minus kClosed, so the panel is zero high when
    // closed and grows step by step to the open height.
    optionsPanel_->setMaximumHeight(position - OptionsSlide::kClosed);
    optionsPanel_->setMinimumHeight(position - OptionsSlide::kClosed);
    if (slide_.finished()) {
        slideTimer_->stop();
        options_->setText(q(position == OptionsSlide::kOpen ? "选项∧" : "选项∨"));
        options_->setAccessibleName(options_->text());
        // After opening, the window is fitted again so the taller content fits on screen or
        // scrolls.
        if (position == OptionsSlide::kOpen) fitToScreen();
    }
}

// ---- export

void GlyphreelWindow::exportAs(int choice) {
    // The playlist is built from the fields, not from a loaded file, so unsaved edits are exported
    // too.
    Playlist playlist = currentPlaylist();
    if (choice == 0) {
        auto file = ports_.files.saveFile(ansiLiteral("导出TXTList"), ansiLiteral("播放序列文件(*.TXTList)|*.TXTList"));
        if (!file) return;
        // A name without an extension gets one, so "clip" becomes "clip.TXTList".
        if (file->extension().empty()) *file += ".TXTList";
        writePlaylistFile(*file, playlist);
    } else if (choice == 1) {
        auto file = ports_.files.saveFile(ansiLiteral("导出TXTList"), ansiLiteral("播放序列文件(*.TXTList)|*.TXTList"));
        if (!file) return;
        if (file->extension().empty()) *file += ".TXTList";
        // Resources go to a folder named after the chosen file with _File appended, so a.TXTList
        // gives a.TXTList_File.
        fs::path folder = file->string() + "_File";
        packagePlaylist(playlist, base_, folder);
    } else {
        auto file = ports_.files.saveFile(ansiLiteral("导出TXTv"), ansiLiteral("播放文件(*.TXTv)|*.TXTv"));
        if (!file) return;
        if (file->extension().empty()) *file += ".TXTv";
        QProgressDialog progress(q("正在生成 TXTv 动画文件..."), QString(), 0, 0, this);
        progress.setWindowModality(Qt::WindowModal);
        progress.show();
        // The TXTv file is assembled inside the TxtvC folder under the private work root.
        WorkFolderResult work = privateWorkRoot();
        if (work.path.empty()) {
            error(work.error);
            return;
        }
        writePackagedAnimation(playlist, base_, work.path / "TxtvC", *file);
    }
}

// ---- conversion

ConversionSettings GlyphreelWindow::conversionSettings() const {
    ConversionSettings settings;
    settings.blockWidth = blockWidth_->value();
    settings.blockHeight = blockHeight_->value();
    settings.fill = s(fill_->text());
    settings.lockHalfHeight = lock_->isChecked();
    settings.multithreaded = threads_->isChecked();
    return settings;
}

void GlyphreelWindow::refreshSizeText() {
    int w = 0, h = 0;
    if (!image_->text().isEmpty()) {
        // Only the header size is read, so no pixels are decoded. A picture path takes precedence
        // over video details.
        QSize size = QImageReader(image_->text()).size();
        w = size.width();
        h = size.height();
    } else if (videoInfo_.width > 0) {
        w = videoInfo_.width;
        h = videoInfo_.height;
    }
    // An unreadable picture gives an invalid size of width -1, so the label is cleared.
    sizeLabel_->setText(w > 0 ? q(artSizeText(w, h, blockWidth_->value(), blockHeight_->value())) : QString());
}

void GlyphreelWindow::showPreview() {
    QImageReader reader(image_->text());
    QSize size = reader.size();
    QPixmap picture;
    // The preview never decodes what the converter would refuse.
    if (size.isValid() && static_cast<std::int64_t>(size.width()) * size.height() <= kMaxImagePixels)
        picture = QPixmap::fromImageReader(&reader);
    if (picture.isNull()) {
        preview_->clear();
        return;
    }
    // Double-click cycles: fitted, actual size, stretched.
    if (previewMode_ == 0)
        picture = picture.scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else if (previewMode_ == 2)
        picture = picture.scaled(preview_->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    preview_->setPixmap(picture);
}

bool GlyphreelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == preview_ && event->type() == QEvent::MouseButtonDblClick) {
        // The mode cycles 0, 1, 2 and back to 0, and the double-click is consumed.
        previewMode_ = (previewMode_ + 1) % 3;
        showPreview();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GlyphreelWindow::convertImage() {
    // An oversize picture shows an error and leaves the editor alone; a picture that cannot be
    // read sets the editor text to empty.
    DecodedImage decoded = decodeGreyImage(p(image_->text()));
    if (!decoded.error.empty()) {
        error(decoded.error);
        return;
    }
    ConversionSettings settings = conversionSettings();
    std::string text =
        decoded.ok ? convertPixels(decoded.image, settings.blockWidth, settings.blockHeight, settings.fill) : "";
    // The result is recorded as an edit, replacing the editor's whole text.
    ports_.editor.setTextUtf8(text, UndoMode::Record);
}

void GlyphreelWindow::startBatch() {
    BatchJob job;
    // Empty lines are skipped, and with no paths left nothing starts.
    for (const std::string& line : frameLines(s(rawText(*batchList_->document()))))
        if (!line.empty()) job.images.emplace_back(line);
    if (job.images.empty()) return;
    QString output = batchOutput_->text();
    // The default marker sends output to txt_file beside the first picture, so pictures in /art go
    // to /art/txt_file.
    job.output = output == q(kImageOutputDefault) ? job.images.front().parent_path() / "txt_file" : p(output);
    std::error_code ec;
    // Errors from create_directories are ignored; the is_directory check below decides whether to
    // go on.
    fs::create_directories(job.output, ec);
    if (!fs::is_directory(job.output, ec)) {
        error("保存目录无效或不存在：" + job.output.string());
        return;
    }
    job.settings = conversionSettings();
    batchProgress_->setRange(0, static_cast<int>(job.images.size()));
    // Three worker threads are used with 多线程 and one without; decodeGreyImage is the decoder the
    // workers call.
    batch_.start(std::move(job), decodeGreyImage, threads_->isChecked() ? 3 : 1);
    batchButton_->setText(q("停止"));
    batchTimer_->start();
}

void GlyphreelWindow::batchTick() {
    batchLabel_->setText(QString("%1/%2").arg(batch_.written()).arg(batch_.total()));
    batchProgress_->setValue(batch_.written());
    // Once the batch is finished, its workers are joined on this thread before the button goes
    // back to 转换.
    if (batch_.finished()) {
        batch_.join();
        batchTimer_->stop();
        batchButton_->setText(q("转换"));
    }
}

void GlyphreelWindow::setVideoPath(const fs::path& video) {
    videoPath_ = video;
    // The details are reset first, so without ffmpeg or a work folder the fields show zeros and
    // empty texts.
    videoInfo_ = {};
    FfmpegCalls calls{findOnPath("ffmpeg")};
    WorkFolderResult work = privateWorkRoot();
    if (!calls.ffmpeg.empty() && !work.path.empty()) videoInfo_ = readVideoInfo(calls, video, work.path / "info.txt");
    videoFields_->setText(q(video.filename().string() + "  时长:" + videoInfo_.duration + "  " + videoInfo_.resolution +
                            "  " + videoInfo_.frameRate + "fps  " + std::to_string(videoInfo_.durationMs) + "ms  " +
                            std::to_string(videoInfo_.frameTotal)));
    refreshSizeText();
}

void GlyphreelWindow::startVideo(VideoPipeline::Goal goal, const fs::path& output) {
    FfmpegCalls calls{findOnPath("ffmpeg")};
    if (calls.ffmpeg.empty()) {
        ffmpegNote_->show();
        return;
    }
    VideoPipeline::Job job;
    job.goal = goal;
    job.video = videoPath_;
    job.info = videoInfo_;
    job.player = fieldSettings();
    job.conversion = conversionSettings();
    QString field = videoOutput_->text();
    // An explicit output, passed by play, takes precedence. Next the default marker derives
    // Anime_<stem>_file beside the video, so clip.mp4 gives Anime_clip_file; otherwise the field's
    // text is used.
    if (!output.empty())
        job.output = output;
    else if (field == q(kVideoOutputDefault))
        job.output = videoPath_.parent_path() / ("Anime_" + videoPath_.stem().string() + "_file");
    else
        job.output = p(field);
    pipeline_ = std::make_unique<VideoPipeline>(calls, decodeGreyImage);
    videoGoal_ = goal;
    // start fails on an unusable output folder; the buttons then keep their captions and no
    // polling starts.
    if (!pipeline_->start(job)) {
        error("保存目录无效或不存在：" + pipeline_->error());
        return;
    }
    // These field changes come after job.player was taken, so they shape the window's later
    // playback, not this job. The duration is capped at the spin range.
    if (goal == VideoPipeline::Goal::Animation) {
        modeDuration_->setChecked(true);
        duration_->setValue(static_cast<int>(std::min(videoInfo_.durationMs, 2000000000LL)));
        music_->setText(q("%0.mp3"));
    }
    QPushButton* running = goal == VideoPipeline::Goal::Images      ? toImages_
                           : goal == VideoPipeline::Goal::Animation ? toAnimation_
                                                                    : toTexts_;
    running->setText(q("停止"));
    // The range is at least 1, so a total of 0 still gives a valid bar.
    videoProgress_->setRange(0, static_cast<int>(std::max(1LL, pipeline_->total())));
    videoTimer_->start();
    // Polled once straight away, so the title and label update without waiting 500 ms.
    pollVideo();
}

VideoPipeline::Step GlyphreelWindow::videoStep() const {
    return pipeline_ ? pipeline_->step() : VideoPipeline::Step::Idle;
}

void GlyphreelWindow::pollVideo() {
    if (!pipeline_) return;
    // While one of the three steps runs, the title shows its caption and the counters update; any
    // other step ends the conversion through finishVideo.
    VideoPipeline::Step step = pipeline_->poll();
    static const char* const kAnimationSteps[] = {"  步骤[1/3]: 提取音乐...", "  步骤[2/3]: 视频>图片...",
                                                  "  步骤[3/3]: 图片>文本..."};
    static const char* const kTextSteps[] = {"  步骤[1/2]: 视频>图片...", "  步骤[2/2]: 图片>图片..."};
    if (step == VideoPipeline::Step::Sound || step == VideoPipeline::Step::Frames ||
        step == VideoPipeline::Step::Texts) {
        // stepNumber is 1-based. The min keeps larger numbers on the last caption, so a fourth
        // animation step still shows step 3's text.
        int n = pipeline_->stepNumber() - 1;
        const char* caption = videoGoal_ == VideoPipeline::Goal::Animation ? kAnimationSteps[std::min(n, 2)]
                              : videoGoal_ == VideoPipeline::Goal::Texts   ? kTextSteps[std::min(n, 1)]
                                                                           : "";
        setWindowTitle(windowTitle_ + q(caption));
        videoLabel_->setText(QString("%1/%2").arg(pipeline_->done()).arg(pipeline_->total()));
        // done is capped at total, so the bar never goes past its range.
        videoProgress_->setValue(static_cast<int>(std::min(pipeline_->done(), pipeline_->total())));
        return;
    }
    finishVideo();
}

void GlyphreelWindow::finishVideo() {
    videoTimer_->stop();
    setWindowTitle(windowTitle_);
    toImages_->setText(q("转换为图片"));
    toAnimation_->setText(q("转换为字符动画(.TXTlist)"));
    toTexts_->setText(q("转换为文本"));
    // Only a pipeline that reached Done hands its results on; a stop or failure only clears the
    // play request.
    if (!pipeline_ || pipeline_->step() != VideoPipeline::Step::Done) {
        playAfterVideo_ = false;
        return;
    }
    if (videoGoal_ == VideoPipeline::Goal::Images) {
        std::vector<std::string> lines;
        // The extracted pictures fill the batch list, ready for a batch conversion.
        for (const auto& image : pipeline_->frameImages()) lines.push_back(image.string());
        batchList_->setPlainText(q(joinLines(lines)));
    }
    // For a dropped video, the produced playlist is loaded and played at once, without the delay
    // choice.
    if (playAfterVideo_) {
        playAfterVideo_ = false;
        pendingVideo_.clear();
        fs::path playlist = pipeline_->playlistFile();
        source_ = playlist;
        loadPlaylist(playlist, {});
        videoNote_->setText(
            q("视频已预处理，现在可以在选项-导出中导出为 TXTv 或 TXTlist ，播放TXTv和TXTlist无需预处理"));
        beginPlayback();
    }
}

void GlyphreelWindow::error(const std::string& utf8) {
    // Errors go through the prompt as ANSI text with a critical icon and the title 错误.
    ports_.prompt.message(utf8ToAnsi(utf8), ansiLiteral("错误"), MessageIcon::Critical);
}

void GlyphreelWindow::closeEvent(QCloseEvent* event) {
    // The batch is joined here, so its workers have finished before WA_DeleteOnClose deletes the
    // window; the pipeline is only asked to stop.
    if (playing_) stop();
    if (pipeline_) pipeline_->requestStop();
    batch_.requestStop();
    batch_.join();
    QWidget::closeEvent(event);
}

}  // namespace qm
