#pragma once
// The locate window "定位" over LocateModel: a page per list (markers,
// paragraphs, numbered items, chapters, custom), each with "刷新" and a help
// button that opens "定位帮助" on the same page; the marker page's actions;
// the custom page's expression box and wizard.

#include <QWidget>
#include <array>
#include <functional>

#include "search/LocateList.h"
#include "ui/BackgroundScan.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace qm {

// "定位帮助": a page per list with a short description and an example.
class LocateHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit LocateHelpWindow(QWidget* parent = nullptr);
    void showPage(int index);
    QTabWidget* pages() const { return pages_; }

private:
    QTabWidget* pages_ = nullptr;
};

class LocateWindow : public QWidget {
    Q_OBJECT
public:
    using WizardOpener = std::function<void(std::function<void(const QString&)>)>;
    LocateWindow(LocateTarget& target, WizardOpener openWizard, QWidget* parent = nullptr);

    void present();
    LocateModel& model() { return model_; }
    QTabWidget* pages() const { return pages_; }
    QListWidget* list(LocatePage page) const { return lists_[static_cast<size_t>(page)]; }
    QLineEdit* expressionBox() const { return expression_; }
    QLabel* totalLabel() const { return total_; }
    LocateHelpWindow* helpWindow() const { return help_; }
    // The line under the pages: a running refresh's progress, a refresh
    // that stopped early, or a refused jump or delete.
    QLabel* noticeLine() const { return notice_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Refreshes scan here, off the window's thread.
    BackgroundScan& scan() { return scan_; }

    // "刷新": the page's list is rebuilt when its scan ends.
    void refresh(LocatePage page);
    void jump(LocatePage page, int row);
    void addMarker();
    void deleteMarker();
    void deleteAllMarkers();
    void showHelp(LocatePage page);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showList(LocatePage page);
    void showNotice();

    LocateModel model_;
    QTabWidget* pages_ = nullptr;
    std::array<QListWidget*, kLocatePageCount> lists_{};
    QLabel* total_ = nullptr;
    QLineEdit* expression_ = nullptr;
    LocateHelpWindow* help_ = nullptr;
    QLabel* notice_ = nullptr;
    QPushButton* cancel_ = nullptr;
    BackgroundScan scan_;
};

}  // namespace qm
