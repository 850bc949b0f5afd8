#pragma once
// The Markdown pane beside the editor: the row of editing buttons, the
// browser view of temp.html and the menu "Markdown_菜单".
//
// The converter runs on a worker thread, so typing never waits for it: the
// text is copied on the window thread, converted meanwhile, and the view is
// refreshed when the page is written. An edit during a render asks for one
// more render when it ends, never a queue of them.

#include <QFutureWatcher>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "preview/MarkdownFolder.h"

class QAction;
class QMenu;
class QTimer;
class QVBoxLayout;

namespace qm {

class EditorAccess;
class EditorWidget;
class FileDialogPort;
class PageView;
class ProgramLauncher;

struct MarkdownPanePorts {
    EditorAccess& editor;
    EditorWidget& widget;  // its line-break kind, for list templates
    FileDialogPort& files;
    ProgramLauncher& launcher;
};

class MarkdownPane : public QWidget {
    Q_OBJECT
public:
    MarkdownPane(MarkdownPanePorts ports, MarkdownFolder& folder, QWidget* parent = nullptr);
    ~MarkdownPane() override;

    // The pane toggle: showing renders once and starts the refresh timer;
    // hiding stops it.
    void toggle();
    void setPaneVisible(bool on);

    // The refresh timer's tick: renders when the text changed since the last render.
    void tick();
    // "&Q 刷新"
    void render();
    // "&W 自动刷新"
    void toggleAutoRefresh();
    bool autoRefresh() const;
    // "&E 导出 HTML"
    void exportHtml();
    // The menu as it opens now (the style list is read each time).
    QMenu* buildMenu(QWidget* parent);
    void chooseStyle(const std::string& nameUtf8);

    // The browser view, made when first needed: the web engine it starts
    // costs memory and start-up time no one who never opens the pane pays.
    PageView& view();
    bool hasView() const { return view_ != nullptr; }
    bool rendering() const { return gate_.running(); }
    // Renders started so far (tests count them).
    int renderCount() const { return renders_; }

signals:
    // A render ended and the view was told to reload.
    void rendered(bool ok);

private:
    void startRender();

    MarkdownPanePorts ports_;
    MarkdownFolder& folder_;
    std::unique_ptr<PageView> view_;
    QVBoxLayout* layout_;
    QTimer* timer_;
    MarkdownRefresh refresh_;
    RenderGate gate_;
    QFutureWatcher<bool> watcher_;
    int renders_ = 0;
};

}  // namespace qm
