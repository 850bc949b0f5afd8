// An exported Markdown page and the pane's view in Qt WebEngine, offscreen:
// the stylesheet written beside the page is found and applied, and loading
// a page never takes the keyboard from the editor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdlib>
#include <filesystem>

#include "preview/MarkdownFolder.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/web/WebPageView.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using test::application;

// Stands in for the desktop's browser: QDesktopServices hands it the links
// it would give to xdg-open.
class DesktopLinks : public QObject {
    Q_OBJECT
public:
    DesktopLinks() {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~DesktopLinks() override {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

std::string evaluate(QWebEnginePage& page, const QString& script) {
    std::string answer;
    bool done = false;
    page.runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        answer = value.toString().toStdString();
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    return answer;
}

bool load(QWebEngineView& view, const fs::path& file) {
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.load(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    return loaded.wait(30000) && loaded.front().front().toBool();
}

class MarkdownWeb : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(QM_DEFAULTS_DIR) / "PlugIns" / "Markdown", folder.folder(), fs::copy_options::recursive);
        ASSERT_TRUE(folder.installConverter(QM_MARKDOWN_CONVERTER));
    }
    QApplication& app = application();
    test::TempDir dir;
    MarkdownFolder folder{dir.path() / "Markdown"};
};

TEST_F(MarkdownWeb, ExportedPageFindsItsStylesheet) {
    ASSERT_TRUE(folder.chooseStyle("默认风格"));
    const fs::path target = dir.path() / "导出" / "笔记.html";
    fs::create_directories(target.parent_path());
    const MarkdownFolder::ExportResult result =
        folder.exportTo("# 标题\n\n正文 *强调*\n\n| 甲 | 乙 |\n|---|---|\n| 1 | 2 |\n\n- [x] 已完成\n", target);
    ASSERT_TRUE(result.page && result.stylesheet);

    QWebEngineView view;
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(load(view, target));
    // The shipped default style paints the page light grey; an unresolved
    // link would leave the browser's transparent default.
    EXPECT_EQ(evaluate(*view.page(), "getComputedStyle(document.body).backgroundColor"), "rgb(244, 244, 244)");
    EXPECT_EQ(evaluate(*view.page(), "document.characterSet"), "UTF-8");
    EXPECT_EQ(evaluate(*view.page(), "document.querySelector('h1').textContent"), "标题");

    if (const char* shot = std::getenv("QM_MARKDOWN_SCREENSHOT")) {
        QTest::qWait(500);  // let the compositor paint before grabbing
        view.grab().save(QString::fromUtf8(shot));
    }

    // A page whose stylesheet is gone keeps the browser's transparent default.
    const fs::path bare = dir.path() / "导出" / "无样式.html";
    ASSERT_TRUE(folder.exportTo("# 标题\n", bare).page);
    fs::remove(dir.path() / "导出" / "无样式.css");
    ASSERT_TRUE(load(view, bare));
    EXPECT_EQ(evaluate(*view.page(), "getComputedStyle(document.body).backgroundColor"), "rgba(0, 0, 0, 0)");
}

TEST_F(MarkdownWeb, PaneViewLeavesTheKeyboardWithTheEditor) {
    ASSERT_TRUE(folder.render("# 一\n\n二\n"));
    QWidget window;
    auto* editor = new QLineEdit(&window);
    std::unique_ptr<PageView> view = webPageViewFactory()(&window);
    view->widget()->setGeometry(0, 40, 600, 400);
    window.resize(640, 480);
    window.show();
    window.activateWindow();
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }, 5000));

    auto* web = qobject_cast<QWebEngineView*>(view->widget());
    ASSERT_NE(web, nullptr);
    QSignalSpy loaded(web, &QWebEngineView::loadFinished);
    view->showFile(folder.previewFile());
    ASSERT_TRUE(loaded.wait(30000));
    view->reload();
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_TRUE(web->isEnabled());
    // Scripts never run in the pane: the page is the user's text.
    EXPECT_FALSE(web->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
}

// A click on a link hands it to the system browser and leaves the pane on
// the user's page; a link to a local file is not followed at all, and a
// jump within the page stays there.
TEST_F(MarkdownWeb, LinksOpenInTheSystemBrowserNeverInThePane) {
    ASSERT_TRUE(
        folder.render("# 标题\n\n[外部](https://example.invalid/page)\n\n"
                      "<a id=\"blank\" href=\"https://example.invalid/blank\" target=\"_blank\">新窗口</a>\n\n"
                      "<a id=\"local\" href=\"file:///bin/sh\">本地</a>\n\n"
                      "<a id=\"jump\" href=\"#end\">跳转</a>\n\n<p id=\"end\">尾</p>\n"));
    DesktopLinks desktop;
    QWidget window;
    std::unique_ptr<PageView> view = webPageViewFactory()(&window);
    view->widget()->setGeometry(0, 0, 600, 400);
    window.resize(600, 400);
    window.show();
    auto* web = qobject_cast<QWebEngineView*>(view->widget());
    ASSERT_NE(web, nullptr);
    QSignalSpy loaded(web, &QWebEngineView::loadFinished);
    view->showFile(folder.previewFile());
    ASSERT_TRUE(loaded.wait(30000));
    const QUrl page = web->url();
    const auto click = [&](const char* id) {
        evaluate(*web->page(), QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
    };

    // The Markdown link has no id: the first anchor that leaves the page.
    evaluate(*web->page(), "document.querySelector('a[href^=\"https\"]').click()");
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.opened.size() == 1; }, 20000));
    EXPECT_EQ(desktop.opened, QStringList{"https://example.invalid/page"});

    // Clicks are decided in order: once the last one has reached the
    // desktop, the ones before it have been decided too.
    click("local");
    click("jump");
    click("blank");
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.opened.size() >= 2; }, 20000));
    EXPECT_EQ(desktop.opened, (QStringList{"https://example.invalid/page", "https://example.invalid/blank"}));
    EXPECT_EQ(web->url().adjusted(QUrl::RemoveFragment), page) << "the pane still shows the page";
}

// The plain view (tests, builds without the web engine) follows the same rule.
TEST_F(MarkdownWeb, ThePlainViewHandsLinksToTheSystemBrowserToo) {
    setPageViewFactory({});
    DesktopLinks desktop;
    QWidget window;
    std::unique_ptr<PageView> view = createPageView(&window);
    auto* browser = qobject_cast<QTextBrowser*>(view->widget());
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(folder.render("[外部](https://example.invalid/page)\n"));
    view->showFile(folder.previewFile());
    const QUrl page = browser->source();
    emit browser->anchorClicked(QUrl("https://example.invalid/page"));
    emit browser->anchorClicked(QUrl("file:///bin/sh"));
    emit browser->anchorClicked(QUrl("#end"));
    EXPECT_EQ(desktop.opened, QStringList{"https://example.invalid/page"});
    EXPECT_EQ(browser->source(), page);
}

}  // namespace
}  // namespace qm

#include "markdown_web_test.moc"
