#pragma once
// The text archive in the main window: the floating save button and its
// panel, the editor menu's "&G Zerva" entries, and the 100 ms timer that
// takes the archive browser's open requests. The button's offsets and
// whether it is shown live in Habit.ini.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

#include "appearance/InterfaceSkin.h"
#include "archive/ArchiveBrowserModel.h"
#include "archive/ArchiveSave.h"
#include "archive/TextArchive.h"
#include "ui/ArchiveBrowser.h"
#include "ui/ArchiveSaveButton.h"
#include "ui/ArchiveSavePanel.h"
#include "ui/Feature.h"

namespace qm {

class ArchiveFeature : public QObject, public Feature {
    Q_OBJECT
public:
    ArchiveFeature();
    ~ArchiveFeature() override;

    // The feature installed in a main window (the browser and tests reach it so).
    static ArchiveFeature* of(const QWidget& window);

    void install(FeatureHost& host) override;
    void documentOpened() override;
    void closing() override;
    void skinChanged(const InterfaceSkin* skin) override;

    TextArchive& archive() { return *archive_; }
    // Filled by the archive browser; taken by the timer.
    ArchiveOpenRequest& openRequest() { return openRequest_; }
    ArchiveSavePanelModel& panelModel() { return panelModel_; }

    // The button's actions (also the editor menu's).
    ArchiveSaver::Result save();
    void toggleButton();
    void resetButton();
    bool buttonVisible() const;
    ArchiveSaveButton* button() const { return button_; }
    ArchiveSavePanel* panel() const { return panel_; }
    // Shows the panel beside the button, filled for the document.
    void showPanel();
    // The browser "Zerva库": created on demand, then shown or hidden.
    void toggleBrowser();
    ArchiveBrowser* browser() const { return browser_; }
    ArchiveBrowserModel& browserModel() { return *browserModel_; }
    // The timer's step (tests call it directly).
    void takeOpenRequest();
    // The hover timer's step (tests call it directly).
    void hoverCheck();
    // Puts the button where its offsets say.
    void placeButton();
    int offsetLeft() const { return placement_.offsetLeft; }
    int offsetTop() const { return placement_.offsetTop; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class DocumentPort;
    void ensureButton();
    void ensurePanel();
    // Shown by the editor menu ("&Q 作为标题", "&W 添加为标签"): the
    // pointer is elsewhere, so the hover check would hide the panel at
    // once. It stays until the pointer has been over the button or panel.
    void showPinnedPanel();

    const FeatureContext* context_ = nullptr;
    std::unique_ptr<TextArchive> archive_;
    std::unique_ptr<ArchiveSaver> saver_;
    std::unique_ptr<DocumentPort> document_;
    // Outlives the browser window: the entry clipboard and the sort directions.
    std::unique_ptr<ArchiveBrowserModel> browserModel_;
    QPointer<ArchiveBrowser> browser_;
    ArchiveSavePanelModel panelModel_;
    ArchiveOpenRequest openRequest_;
    ArchiveButtonPlacement placement_;
    QPointer<ArchiveSaveButton> button_;
    std::optional<SkinButton> skinButton_;  // ZervaMINI of the skin shown
    QPointer<ArchiveSavePanel> panel_;
    bool panelPinned_ = false;
    QTimer openTimer_;   // "监视Zerva时钟"
    QTimer hoverTimer_;  // the button's hover check
};

}  // namespace qm
