// The windows whose scans run off the window's thread (search-all,
// replace-all, locate refresh, extraction), over the real editor widget
// offscreen, with a table of hostile expressions: the window handles an
// event queued while its scan runs (and its "取消" ends the scan), a scan
// that stops says where, and no partial replace-all reaches the document.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "codec/TextCodec.h"
#include "editor/ClipboardPort.h"
#include "editor/EditorAccess.h"
#include "editor/EditorLocateTarget.h"
#include "editor/EditorSearchTarget.h"
#include "platform/ScintillaWidget.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"
#include "support/ScanWait.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/LocateWindow.h"
#include "ui/RegexExtractorWindow.h"
#include "ui/ReplaceWindow.h"
#include "ui/SearchWindow.h"

using namespace qm;

namespace {

class NoClipboard : public ClipboardPort {
public:
    bool hasText() override { return false; }
    std::string text() override { return {}; }
    void setText(std::string_view) override {}
    std::string contentAsPlainText() override { return {}; }
};

std::string repeated(std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

class ScanWindowsTest : public ::testing::Test {
protected:
    ScanWindowsTest() { widget.resize(400, 300); }
    void load(std::string_view utf8) { widget.replaceAllUtf8(utf8, UndoMode::Reset); }
    std::string text() const { return std::string(widget.textUtf8()); }

    // One window's scan as the tests drive it.
    struct Feature {
        const char* name;
        std::function<void(const QString& expression)> start;
        std::function<BackgroundScan&()> scan;
        std::function<QPushButton*()> cancel;
        std::function<QString()> notice;  // the line that tells how the scan ended
    };
    std::vector<Feature> features() {
        return {
            {"搜索全部",
             [this](const QString& e) {
                 search.present();
                 for (auto* box : search.findChildren<QCheckBox*>())
                     if (box->accessibleName() == QStringLiteral("正则表达式")) box->setChecked(true);
                 search.patternBox()->setText(e);
                 search.searchAllButton()->click();
             },
             [this]() -> BackgroundScan& { return search.scan(); }, [this] { return search.cancelButton(); },
             [this] { return search.counter()->text(); }},
            {"全部替换",
             [this](const QString& e) {
                 replace.present();
                 replace.regexBox()->setChecked(true);
                 replace.findBox()->setText(e);
                 replace.replacementBox()->setText(QStringLiteral("Y"));
                 replace.start();
             },
             [this]() -> BackgroundScan& { return replace.scan(); }, [this] { return replace.cancelButton(); },
             [this] { return replace.statusLine()->text(); }},
            {"定位 自定义 刷新",
             [this](const QString& e) {
                 locate.present();
                 locate.expressionBox()->setText(e);
                 locate.refresh(LocatePage::Custom);
             },
             [this]() -> BackgroundScan& { return locate.scan(); }, [this] { return locate.cancelButton(); },
             [this] { return locate.noticeLine()->text(); }},
            {"开始分析",
             [this](const QString& e) {
                 extractor.present();
                 extractor.expressionBox()->setCurrentText(e);
                 extractor.analyse();
             },
             [this]() -> BackgroundScan& { return extractor.scan(); }, [this] { return extractor.cancelButton(); },
             [this] { return extractor.noticeLine()->text(); }},
        };
    }

    QApplication& app = test::application();  // before any widget
    test::TempDir dir;
    IniFile habits{dir / "Habit.ini"};
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess access{widget, settings};
    EditorSearchTarget target{access, settings};
    EditorLocateTarget locateTarget{access};
    NoClipboard clipboard;
    ScriptedPrompt prompt;
    std::function<void(std::function<void(const QString&)>)> noWizard = [](auto) {};
    SearchWindow search{target, habits, [] { return 0; }, clipboard, noWizard};
    ReplaceWindow replace{target, habits, prompt, dir / "常用替换表", noWizard};
    LocateWindow locate{locateTarget, noWizard};
    RegexExtractorWindow extractor{access, clipboard, noWizard};
};

}  // namespace

// Expressions too complex for a line of the text: each window says at which
// line its scan stopped, lists nothing as if it were all, and the document
// keeps every byte.
TEST_F(ScanWindowsTest, AStoppedScanSaysWhereAndChangesNothing) {
    struct Case {
        const char* text;
        const char* expression;
        const char* stop;
    };
    const std::string nested = std::string(30, 'a') + "b\nxyz aaa\n";
    const std::string afterMatch = "x1\n" + std::string(30, 'a') + "b\nx2\n";
    const std::vector<std::pair<std::string, Case>> cases = {
        {nested, {"", "(a+)+$", "表达式过于复杂，在第 1 行停止"}},
        {afterMatch, {"", "x\\d|(a+)+$", "表达式过于复杂，在第 2 行停止"}},
    };
    for (const Feature& feature : features()) {
        for (const auto& [document, c] : cases) {
            SCOPED_TRACE(std::string(feature.name) + " " + c.expression);
            load(document);
            const size_t asked = prompt.asked().size();
            feature.start(QString::fromUtf8(c.expression));
            test::finishScan(feature.scan());
            const QString notice = feature.notice();
            EXPECT_TRUE(notice.startsWith(QString::fromUtf8(c.stop))) << notice.toStdString();
            EXPECT_FALSE(notice.contains(QStringLiteral("共找到")));
            EXPECT_EQ(text(), document);
            if (std::string(feature.name) == "全部替换") {
                ASSERT_EQ(prompt.asked().size(), asked + 1);
                EXPECT_EQ(ansiToUtf8(prompt.asked().back().text), std::string(c.stop) + "\r\n没有替换任何内容。");
            }
        }
    }
}

// A scan that takes long (every line costs the engine a little under its
// per-attempt limit): the window's thread still handles an event queued
// after the scan started, and the "取消" it shows ends the scan, which then
// says so; the replace-all leaves the document as it was.
TEST_F(ScanWindowsTest, TheWindowAnswersWhileItsScanRunsAndCancelEndsIt) {
    const std::string document = repeated(std::string(21, 'a') + "!\n", 1000);
    for (const Feature& feature : features()) {
        SCOPED_TRACE(feature.name);
        load(document);
        feature.start(QStringLiteral("(a+)+$|!"));
        bool handled = false, scanning = false, cancelShown = false;
        QMetaObject::invokeMethod(
            &app,
            [&] {
                handled = true;
                scanning = feature.scan().running();
                cancelShown = !feature.cancel()->isHidden();
                feature.cancel()->click();
            },
            Qt::QueuedConnection);
        test::finishScan(feature.scan());
        EXPECT_TRUE(handled);
        EXPECT_TRUE(scanning);
        EXPECT_TRUE(cancelShown);
        EXPECT_TRUE(feature.notice().contains(QStringLiteral("取消"))) << feature.notice().toStdString();
        EXPECT_TRUE(feature.cancel()->isHidden());
        EXPECT_EQ(text(), document);
    }
}

TEST_F(ScanWindowsTest, CounterIsReadAsItsTextAndThePatternBoxHearsEveryChange) {
    // A label named "结果数" would hide "共找到 3 个结果" from a screen reader.
    EXPECT_TRUE(search.counter()->accessibleName().isEmpty());
    EXPECT_TRUE(locate.totalLabel()->accessibleName().isEmpty());

    // Text set without typing (a screen reader, an on-screen keyboard) is the pattern too.
    SearchWindow live{target, habits, [] { return 2048; }, clipboard, noWizard};
    load("一 abc 二 abc");
    live.present();
    live.patternBox()->setText(QStringLiteral("abc"));
    EXPECT_EQ(live.model().pattern(), "abc");
    EXPECT_EQ(widget.selectionStartPos(), 4);  // the live find ran
    EXPECT_EQ(widget.selectionEndPos(), 7);
}
