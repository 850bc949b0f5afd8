/*
 * Declares a window widget that plays character animations inside an editor widget and converts
 * pictures, batches and videos. It reaches the editor, the editor's display widget, the main
 * window, prompting, file dialogs and program launching through a bundle of references. Playback
 * and conversion state sit in fields beside six QTimer pointers. setClock replaces the clock, so
 * tick can be called directly with controlled time.
 */
#pragma once
// "Glyphreel - 字符动画播放器": plays character animations in the main
// editor, one text file per frame, and turns pictures and videos into them.
// The timing, playlists, packaging and conversion live in src/animation;
// this window holds the fields and the timers.

#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animation/CharacterArt.h"
#include "animation/Loading.h"
#include "animation/Playback.h"
#include "animation/Playlist.h"
#include "animation/VideoTool.h"

class QAudioOutput;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMediaPlayer;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QToolButton;
class QsciScintilla;

namespace qm {

class EditorAccess;
class FileDialogPort;
class ProgramLauncher;
class UserPrompt;

// Every member is a reference, so the struct has no default constructor and no copy assignment.
// Each referred object must outlive any window holding a copy.
struct GlyphreelPorts {
    EditorAccess& editor;
    QsciScintilla& widget;  // its display during playback
    QWidget& mainWindow;    // full screen
    UserPrompt& prompt;
    FileDialogPort& files;
    ProgramLauncher& launcher;
};

class GlyphreelWindow : public QWidget {
    Q_OBJECT
public:
    // The ports arrive by value, but only the references are copied; they still point at the
    // caller's objects.
    GlyphreelWindow(GlyphreelPorts ports, QWidget* parent = nullptr);
    ~GlyphreelWindow() override;

    // Loads dropped paths (one: by its kind; several: a frame list).
    void loadPaths(const std::vector<std::filesystem::path>& paths);
    void play();  // "播放" / "暂停" / "继续"
    void stop();
    // Reads playing_ alone; paused_ is kept as a separate flag, so callers wanting the paused
    // state cannot get it here.
    bool playing() const { return playing_; }
    // Accepts a plain int rather than an enum, so a caller can pass values outside 0 to 2.
    void exportAs(int choice);  // 0, 1, 2: the three export kinds

    // Tests drive the clock and the ticks themselves.
    void setClock(animation::MonotonicClock clock) { clock_ = std::move(clock); }
    void tick();
    // The recent list's file (list.ini); tests point it elsewhere.
    void setRecentFile(const std::filesystem::path& file);
    animation::PlayerSettings fieldSettings() const;
    animation::ConversionSettings conversionSettings() const;
    // Returns a reference to the member, valid only while the window lives and until videoInfo_ is
    // next assigned.
    const animation::VideoInfo& videoInfo() const { return videoInfo_; }
    // The conversions.
    void convertImage();
    void startBatch();
    void setVideoPath(const std::filesystem::path& video);
    // A default-constructed path is the default output, so callers may pass only the goal.
    void startVideo(animation::VideoPipeline::Goal goal, const std::filesystem::path& output = {});
    void pollVideo();
    animation::VideoPipeline::Step videoStep() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildConversion(QBoxLayout* layout);
    void loadPlaylist(const std::filesystem::path& file, const std::filesystem::path& recentPath);
    void applySettings(const animation::PlayerSettings& settings);
    void refreshInformation();
    void refreshRecent();
    void addRecent(const std::filesystem::path& path);
    std::vector<std::string> frames() const;
    void showFrame(long long index);
    void beginPlayback();
    void finishPlayback(bool naturalEnd);
    void runCommand();
    void startMusic();
    void setDisplayDuringPlayback(bool on);
    void slideOptions();
    void refreshSizeText();
    void showPreview();
    void batchTick();
    void finishVideo();
    animation::Playlist currentPlaylist() const;
    void error(const std::string& utf8);

    // Stored by value but holds only references, so the window owns none of the objects it reaches
    // through it.
    GlyphreelPorts ports_;
    animation::MonotonicClock clock_;
    std::filesystem::path base_;    // the folder "%" stands for
    std::filesystem::path source_;  // the loaded playlist or TXTv (the command's consent)
    std::filesystem::path recentFile_;
    std::filesystem::path pendingVideo_;
    animation::CommandConsent consent_;

    // playback
    bool playing_ = false;
    bool paused_ = false;
    bool hidByOption_ = false;
    bool fullScreenByOption_ = false;
    // Starts at 0.
    int delayLeft_ = 0;
    std::vector<std::string> playingFrames_;
    std::vector<std::string> debugList_;
    // Owned by the window and destroyed with it; a null pointer means that kind of playback object
    // does not exist.
    std::unique_ptr<animation::FixedDurationPlayback> durationPlayback_;
    std::unique_ptr<animation::FixedIntervalPlayback> intervalPlayback_;
    // A 64-bit count from the start of playback, starting at 0 before any playback.
    std::int64_t playStart_ = 0;
    // A raw pointer that starts null; the shown declaration gives it no owner.
    QFont* savedFont_ = nullptr;

    // options panel
    animation::OptionsSlide slide_;

    // conversion
    animation::VideoInfo videoInfo_;
    std::filesystem::path videoPath_;
    // Owned and destroyed with the window; null until a pipeline is created.
    std::unique_ptr<animation::VideoPipeline> pipeline_;
    animation::VideoPipeline::Goal videoGoal_ = animation::VideoPipeline::Goal::Animation;
    // Starts false.
    bool playAfterVideo_ = false;
    animation::BackgroundBatch batch_;
    // Starts at 0.
    int previewMode_ = 0;
    QString windowTitle_;

    // These widget pointers have no default initializer, unlike content_, so each must be assigned
    // before its first use.
    QLabel* nameLabel_;
    QLabel* countLabel_;
    QLabel* expectedLabel_;
    QLabel* fpsLabel_;
    QLabel* elapsedLabel_;
    QComboBox* recent_;
    QPlainTextEdit* frameList_;
    QRadioButton* modeDuration_;
    QRadioButton* modeInterval_;
    QSpinBox* duration_;
    QSpinBox* interval_;
    QSpinBox* skip_;
    QLineEdit* music_;
    QLineEdit* command_;
    QComboBox* delay_;
    QComboBox* display_;
    QCheckBox* loop_;
    QCheckBox* songti_;
    QCheckBox* debug_;
    QPushButton* play_;
    QPushButton* stop_;
    QPushButton* hide_;
    QPushButton* refresh_;
    QPushButton* options_;
    QComboBox* exportChoice_;
    QPushButton* export_;
    QProgressBar* progress_;
    QWidget* optionsPanel_;
    QWidget* content_ = nullptr;  // everything, in a scroll area so the window fits a 600-pixel screen
    void fitToScreen();
    QLabel* videoNote_;

    QLineEdit* image_;
    QPushButton* convertImage_;
    QLabel* preview_;
    QSpinBox* blockWidth_;
    QSpinBox* blockHeight_;
    QToolButton* lock_;
    QLineEdit* fill_;
    QCheckBox* live_;
    QCheckBox* threads_;
    QLabel* sizeLabel_;
    QPlainTextEdit* batchList_;
    QLineEdit* batchOutput_;
    QPushButton* batchButton_;
    QLabel* batchLabel_;
    QProgressBar* batchProgress_;
    QLineEdit* video_;
    QLabel* videoFields_;
    QLineEdit* videoOutput_;
    QPushButton* toImages_;
    QPushButton* toAnimation_;
    QPushButton* toTexts_;
    QLabel* videoLabel_;
    QProgressBar* videoProgress_;
    QLabel* ffmpegNote_;

    // The timer pointers are also uninitialized here; the window holds all six side by side, and
    // each must be assigned before it is started or connected.
    QTimer* tickTimer_;
    QTimer* secondTimer_;
    QTimer* delayTimer_;
    QTimer* slideTimer_;
    QTimer* batchTimer_;
    QTimer* videoTimer_;
    // Both start null, unlike the timers, so code can tell whether music output was ever created.
    QMediaPlayer* music_player_ = nullptr;
    QAudioOutput* audio_ = nullptr;
};

}  // namespace qm
