// The encoding windows for real, offscreen: "编码选择窗口" on a UTF-8 file
// without a mark (list, option buttons and emphasis follow the choice;
// Enter and "确定" reopen with it; "取消" does nothing) and the report
// window "Quillmere 识别文本编码".

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <memory>
#include <vector>

#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/TestApplication.h"
#include "ui/EncodingChoiceWindow.h"
#include "ui/EncodingReportWindow.h"

namespace qm {
namespace {

using test::application;

// Builds a QString from UTF-8 bytes, so the Chinese literals in this file compare exactly against
// widget texts.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Finds a child widget by type and object name; a miss adds a non-fatal failure that names the
// object and returns nullptr.
template <class W>
W* child(const QWidget& window, const QString& name) {
    W* widget = window.findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}

// Each test gets a freshly built and shown choice window, so selections made in one test never
// carry into another.
class EncodingChoiceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        // The sample is the UTF-8 file without a mark, taken from the directory given by the
        // QM_TEST_DATA_DIR macro.
        const std::filesystem::path file = std::filesystem::path(QM_TEST_DATA_DIR) / "encoding_preview" / "utf8.txt";
        // TextEncoding::Ansi is passed as the document's current encoding, and the first test
        // expects row 0 to start selected, so the initial choice follows this argument.
        window = std::make_unique<EncodingChoiceWindow>(
            EncodingPreview::fromFile(file, SettingsStore::withDefaults(), TextEncoding::Ansi),
            [this](int overridePlusOne) {
                // The callback records each value it is handed and reports success; the tests show
                // it gets the chosen row plus one (row 1 gives 2, row 3 gives 4).
                reopened.push_back(overridePlusOne);
                return true;
            });
        window->show();
    }
    QPlainTextEdit* preview(int n) const { return child<QPlainTextEdit>(*window, QStringLiteral("preview%1").arg(n)); }
    QRadioButton* option(int n) const { return child<QRadioButton>(*window, QStringLiteral("option%1").arg(n)); }
    // Scans the four previews' "emphasised" dynamic property and returns the index of the one set,
    // or -1 if none is; a second set preview adds a failure, so every call also checks that
    // emphasis is exclusive.
    int emphasised() const {
        int found = -1;
        for (int n = 0; n < 4; ++n)
            if (preview(n)->property("emphasised").toBool()) {
                EXPECT_EQ(found, -1) << "only one preview is emphasised";
                found = n;
            }
        return found;
    }

    // Values passed to the reopen callback, in call order; empty means the window never asked to
    // reopen.
    std::vector<int> reopened;
    std::unique_ptr<EncodingChoiceWindow> window;
};

TEST_F(EncodingChoiceWindowTest, ShowsTheFourReadingsWithTheDocumentsEncodingChosen) {
    EXPECT_EQ(window->windowTitle(), u("编码选择窗口"));
    bool promptShown = false;
    for (QLabel* label : window->findChildren<QLabel*>())
        promptShown |= label->text() == u("根据预览指定一个编码，编辑中的文件将以指定编码重新打开");
    EXPECT_TRUE(promptShown);

    QListWidget* list = child<QListWidget>(*window, QStringLiteral("encodings"));
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), u("0.ANSI(936）"));
    EXPECT_EQ(list->item(3)->text(), u("3.Unicode BE"));
    EXPECT_EQ(option(1)->text(), u("1.UTF-8"));
    // Row 0 and option 0 are the ANSI reading, matching the encoding given at construction.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(option(0)->isChecked());
    EXPECT_EQ(emphasised(), 0);
    // The file is UTF-8: only that reading shows the text.
    EXPECT_EQ(preview(1)->toPlainText(), u("青篁笺：编码预览\nHello, 世界。\n"));
    EXPECT_NE(preview(0)->toPlainText(), preview(1)->toPlainText());
}

TEST_F(EncodingChoiceWindowTest, ListAndOptionButtonsSelectTogetherAndEnterReopens) {
    // The radio click must move the list row, the emphasis and the bold font; the list change then
    // must move them back the other way, so the two controls mirror each other in both directions.
    option(2)->click();
    EXPECT_EQ(child<QListWidget>(*window, QStringLiteral("encodings"))->currentRow(), 2);
    EXPECT_EQ(emphasised(), 2);
    EXPECT_TRUE(preview(2)->font().bold());

    child<QListWidget>(*window, QStringLiteral("encodings"))->setCurrentRow(1);
    EXPECT_TRUE(option(1)->isChecked());
    EXPECT_EQ(emphasised(), 1);
    EXPECT_FALSE(preview(2)->font().bold());

    // Enter accepts the latest choice (row 1 from the list), not the earlier radio click.
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(reopened, std::vector<int>{2});  // UTF-8 (1) plus one
}

TEST_F(EncodingChoiceWindowTest, OkReopensAndCancelDoesNothing) {
    // Cancel hides the window without ever calling the callback.
    option(3)->click();
    child<QPushButton>(*window, QStringLiteral("cancel"))->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(reopened.empty());

    // After the window is shown again, option 3 is still chosen, so OK sends 3 plus one.
    window->show();
    child<QPushButton>(*window, QStringLiteral("ok"))->click();
    EXPECT_EQ(reopened, std::vector<int>{4});
}

TEST(EncodingReportWindow, NamesTheFileAndItsEncodingAndClosesOnOk) {
    application();
    // The file name goes in as ANSI bytes and the label is compared in UTF-8, so the window
    // decodes it; Utf16Le is reported as "Unicode".
    EncodingReportWindow window(utf8ToAnsi("笔记.txt"), TextEncoding::Utf16Le);
    window.show();
    EXPECT_EQ(window.windowTitle(), u("Quillmere 识别文本编码"));
    EXPECT_EQ(child<QLabel>(window, QStringLiteral("report"))->text(), u("笔记.txt 的文件编码是:Unicode"));
    EXPECT_FALSE(child<QLabel>(window, QStringLiteral("badge"))->pixmap().isNull());
    child<QPushButton>(window, QStringLiteral("ok"))->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace qm
