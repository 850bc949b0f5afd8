/*
 * Supplies page views for the Markdown pane: a replaceable factory held in a function-local
 * static, and a QTextBrowser view used when no factory is set. In that view a bare in-page
 * fragment scrolls the page, and every other link goes through openLinkOutside, which hands only
 * http, https and mailto to the desktop.
 */
#include "ui/PageView.h"

#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>

namespace qm {

namespace {

class PlainPageView : public PageView {
public:
    explicit PlainPageView(QWidget* parent) : view_(new QTextBrowser(parent)) {
        view_->setFocusPolicy(Qt::NoFocus);
        // The browser never follows links itself; the anchorClicked handler decides.
        view_->setOpenLinks(false);
        view_->setAccessibleName(QString::fromUtf8("Markdown 预览"));
        QObject::connect(view_, &QTextBrowser::anchorClicked, view_, [this](const QUrl& url) {
            // A jump to a heading of the page stays in the page.
            if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment())
                view_->scrollToAnchor(url.fragment());
            else
                openLinkOutside(url);
        });
    }
    QWidget* widget() override { return view_; }
    void showFile(const std::filesystem::path& file) override {
        view_->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    }
    void reload() override { view_->reload(); }

private:
    QTextBrowser* view_;
};

PageViewFactory& factory() {
    static PageViewFactory installed;
    return installed;
}

}  // namespace

bool openLinkOutside(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // The scheme is lowercased first, so "HTTPS" passes too; any other scheme returns false
    // without opening anything.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return false;
    return QDesktopServices::openUrl(url);
}

void setPageViewFactory(PageViewFactory make) {
    factory() = std::move(make);
}

std::unique_ptr<PageView> createPageView(QWidget* parent) {
    // An empty factory falls through to the plain view.
    if (factory()) return factory()(parent);
    return std::make_unique<PlainPageView>(parent);
}

}  // namespace qm
