#pragma once
// The three small tools the extension library launches: "电脑信息获取"
// (1004), "自动滚屏" (1015) and "小便签" (1009). Thin views over the models
// in src/tools.

#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "tools/AutoScroll.h"
#include "tools/StickyNote.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;

namespace qm {

class ClipboardPort;
class EditorWidget;

namespace toolui {
class TextBox;
}

class ComputerInfoWindow : public QWidget {
    Q_OBJECT
public:
    ComputerInfoWindow(ClipboardPort& clipboard, QWidget* parent = nullptr);
    ~ComputerInfoWindow() override;
    void present();
    QString text() const;
    // True while commands run and until their text is shown (the buttons wait).
    bool busy() const { return running_; }

    // "系统信息", "进程信息" (the commands run on a worker; the window stays live).
    void showSystemInfo();
    void showProcessInfo();
    void copy();

private:
    void runAll(bool system);

    ClipboardPort& clipboard_;
    toolui::TextBox* box_ = nullptr;
    QList<QPushButton*> runButtons_;
    QFutureWatcher<std::string> watcher_;
    // The future ends on the worker before its result reaches the window.
    bool running_ = false;
};

class AutoScrollWindow : public QWidget, private ScrollTimerPort {
    Q_OBJECT
public:
    AutoScrollWindow(EditorWidget& editor, QWidget* parent = nullptr);
    void present();

    AutoScroll& model() { return model_; }
    QString label() const;
    QString buttonText() const;
    // One tick as the timer gives it (tests call it directly).
    void tick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setPeriod(int milliseconds) override;

    EditorWidget& editor_;
    AutoScroll model_;
    QTimer timer_;
    QComboBox* modes_ = nullptr;
    QSlider* speed_ = nullptr;
    QComboBox* count_ = nullptr;
    QLabel* period_ = nullptr;
    QPushButton* button_ = nullptr;
};

class StickyNoteWindow : public QWidget {
    Q_OBJECT
public:
    explicit StickyNoteWindow(QWidget* parent = nullptr);
    void present();

    const StickyNote& note() const { return note_; }
    QTabWidget* tabs() const { return tabs_; }
    void addPage();
    void closePage(int index);

private:
    void addTab(int index);

    StickyNote note_;
    QTabWidget* tabs_ = nullptr;
};

}  // namespace qm
