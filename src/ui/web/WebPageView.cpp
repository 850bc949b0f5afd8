#include "ui/web/WebPageView.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdlib>

namespace qm {

namespace {

// Takes the address of a link meant for a new window (target="_blank") and
// hands it to the desktop; the page itself is never shown.
class NewWindowLink : public QWebEnginePage {
public:
    explicit NewWindowLink(QObject* parent) : QWebEnginePage(parent) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        openLinkOutside(url);
        deleteLater();
        return false;
    }
};

// The pane's page: links go to the system browser, never into the pane.
class PreviewPage : public QWebEnginePage {
public:
    explicit PreviewPage(QObject* parent) : QWebEnginePage(parent) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (type == NavigationTypeLinkClicked) {
            // A jump to a heading of the same page stays in the page.
            if (isMainFrame && url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment))
                return true;
            openLinkOutside(url);
            return false;
        }
        // The pane loads the local page it is pointed at and nothing else:
        // no form sent off, no refresh or redirect to a remote page.
        return url.isLocalFile() && QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return new NewWindowLink(this); }
};

class WebPageView : public PageView {
public:
    explicit WebPageView(QWidget* parent) : view_(new QWebEngineView(parent)) {
        view_->setPage(new PreviewPage(view_));
        view_->setAccessibleName(QString::fromUtf8("Markdown 预览"));
        // The editor keeps the keyboard while the page changes under it.
        view_->setFocusPolicy(Qt::NoFocus);
        QWebEngineSettings* settings = view_->settings();
        settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        // The page is the user's text with raw HTML let through: no scripts
        // run in it, and it reaches no network.
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        // Disabled while a page loads, so loading never moves the focus.
        QObject::connect(view_, &QWebEngineView::loadFinished, view_, [this] { view_->setEnabled(true); });
    }
    QWidget* widget() override { return view_; }
    void showFile(const std::filesystem::path& file) override {
        view_->setEnabled(false);
        view_->load(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    }
    void reload() override {
        view_->setEnabled(false);
        view_->reload();
    }

private:
    QWebEngineView* view_;
};

}  // namespace

void prepareWebPageView() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium will not start its sandbox as root, and without it refuses to
    // run at all; root gains nothing from the sandbox's walls.
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

PageViewFactory webPageViewFactory() {
    return [](QWidget* parent) -> std::unique_ptr<PageView> { return std::make_unique<WebPageView>(parent); };
}

}  // namespace qm
