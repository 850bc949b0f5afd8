#pragma once
// The browser view of the Markdown pane, behind a small interface so that
// only the program itself links the web engine: the executable installs
// the web view's factory at start; everything else (tests of the main
// window, tools) gets a plain rich-text view that shows the same file.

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

// The factory used from now on; an empty one goes back to the plain view.
void setPageViewFactory(PageViewFactory factory);
std::unique_ptr<PageView> createPageView(QWidget* parent);

}  // namespace qm
