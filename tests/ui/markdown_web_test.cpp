// An exported Markdown page and the pane's view in Qt WebEngine, offscreen:
// the stylesheet written beside the page is found and applied, and loading
// a page never takes the keyboard from the editor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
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

}  // namespace
}  // namespace qm
