#include "ui/PageView.h"

#include <QTextBrowser>
#include <QUrl>

namespace qm {

namespace {

class PlainPageView : public PageView {
public:
    explicit PlainPageView(QWidget* parent) : view_(new QTextBrowser(parent)) {
        view_->setFocusPolicy(Qt::NoFocus);
        view_->setOpenLinks(false);
        view_->setAccessibleName(QString::fromUtf8("Markdown 预览"));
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

void setPageViewFactory(PageViewFactory make) {
    factory() = std::move(make);
}

std::unique_ptr<PageView> createPageView(QWidget* parent) {
    if (factory()) return factory()(parent);
    return std::make_unique<PlainPageView>(parent);
}

}  // namespace qm
