#pragma once
// The browser view of the Markdown pane, behind a small interface so that
// only the program itself links the web engine: the executable installs
// the web view's factory at start; everything else (tests of the main
// window, tools) gets a plain rich-text view that shows the same file.

#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

namespace qm {

class PageView {
public:
    virtual ~PageView() = default;
    // The view; never takes the keyboard focus.
    virtual QWidget* widget() = 0;
    // Points the view at a local HTML file (shown when it exists).
    virtual void showFile(const std::filesystem::path& file) = 0;
    // Reads the file again.
    virtual void reload() = 0;
};

using PageViewFactory = std::function<std::unique_ptr<PageView>(QWidget* parent)>;

// A link clicked in the page goes to the desktop's browser or mail program
// (QDesktopServices, which asks xdg-open), never into the pane: the pane
// shows the user's own page only. Web and mail links are handed over; a
// link of any other kind (a local file, which xdg-open could run as a
// program) is not followed at all. True when the link was handed over.
bool openLinkOutside(const QUrl& url);

// The factory used from now on; an empty one goes back to the plain view.
void setPageViewFactory(PageViewFactory factory);
std::unique_ptr<PageView> createPageView(QWidget* parent);

}  // namespace qm
