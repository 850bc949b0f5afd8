// "内码转换" over the real QScintilla widget, and the drop windows and the
// encoding preview window driven as a drop would drive them, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "platform/ScintillaWidget.h"
#include "settings/SettingsStore.h"
#include "support/FileContent.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/CodeConversionWindow.h"
#include "ui/DropConverterWindow.h"
#include "ui/DropOverwriterWindow.h"
#include "ui/EncodingPreviewWindow.h"

using namespace qm;
using test::contentOf;

namespace {

struct CountingObserver : TextChangeObserver {
    int changes = 0;
    void textChanged() override { ++changes; }
};

// The same two characters in GBK and in UTF-8. They serve as file content and as expected results.
const std::string kGbk = "\xD6\xD0\xCE\xC4";           // 中文
const std::string kUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文

class EncodingToolsWindowsTest : public ::testing::Test {
protected:
    // The first member, so the QApplication exists before any widget a test builds. Members are
    // built in declaration order.
    QApplication& app = test::application();  // before any widget
    SettingsStore settings = SettingsStore::withDefaults();
    ScriptedPrompt prompt;
    test::TempDir dir;
};

}  // namespace

TEST_F(EncodingToolsWindowsTest, CodeConversionChangesTheEditorTextInOneStep) {
    ScintillaWidget widget;
    EditorAccess access{widget, settings};
    CountingObserver changes;
    // Attached before the conversion. The count of 1 below shows that `convert` reports a single
    // change.
    access.setChangeObserver(&changes);
    widget.replaceAllUtf8("砰们", UndoMode::Reset);  // 砰: Big5 體 (C5 E9) read as GBK
    CodeConversionWindow window(access);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("内码转换"));
    ASSERT_EQ(window.directionBox()->count(), 5);
    // Index 3 is the Big5-to-GBK direction, as the next check confirms.
    window.directionBox()->setCurrentIndex(3);
    EXPECT_EQ(window.directionBox()->currentText(), QStringLiteral("BIG5(繁中)>>GBK(中文)"));
    EXPECT_TRUE(window.convert());
    // 们 is C3 C7 in GBK, which Big5 reads as 蠅.
    EXPECT_EQ(std::string(widget.textUtf8()), "體蠅");
    EXPECT_EQ(changes.changes, 1);
    EXPECT_TRUE(window.resultLabel()->text().startsWith(QStringLiteral("转换完成")));
}

// A Big5 file opened as ANSI: showing it as GBK has lost the pairs that
// are no GBK character, so the conversion takes the file's own bytes.
TEST_F(EncodingToolsWindowsTest, CodeConversionTakesTheFilesOwnBytes) {
    ScintillaWidget widget;
    EditorAccess access{widget, settings};
    const std::string big5 =
        "\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5\xA1\x41\xB4\xFA\xB8\xD5\xA1\x47"
        "\xAD\xBB\xB4\xE4\xA1\x43";  // 繁體中文，測試：香港。
    // Shows the Big5 bytes decoded as ANSI with code page 936, which is what the editor would hold
    // for such a file.
    widget.replaceAllUtf8(TextCodec::decode(big5, TextEncoding::Ansi, 936).utf8, UndoMode::Reset);
    // The third argument supplies the file's own bytes. `convert` uses them, so the result is the
    // whole original text.
    CodeConversionWindow window(access, nullptr, [&] { return std::optional<std::string>(big5); });
    window.directionBox()->setCurrentIndex(3);
    EXPECT_TRUE(window.convert());
    EXPECT_EQ(std::string(widget.textUtf8()), "繁體中文，測試：香港。");
    EXPECT_EQ(window.resultLabel()->text(), QStringLiteral("转换完成"));
}

TEST_F(EncodingToolsWindowsTest, DropConverterUsesItsChoicesAndShowsTheSummary) {
    ASSERT_TRUE(writeFileAtomic(dir / "a.txt", kGbk));
    DropConverterWindow window(settings, prompt);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("拖放文件转换"));
    // The opacity is 225 out of 255, allowing 0.01 of tolerance.
    EXPECT_NEAR(window.windowOpacity(), 225.0 / 255.0, 0.01);
    window.targetBox()->setCurrentIndex(1);  // UTF-8
    // Safe mode keeps the old bytes in "a_备份_.txt" next to the converted file.
    window.safeModeBox()->setChecked(true);
    const auto report = window.convert({dir / "a.txt"});
    EXPECT_EQ(report.succeeded, 1u);
    EXPECT_EQ(contentOf(dir / "a.txt"), "\xEF\xBB\xBF" + kUtf8);
    EXPECT_EQ(contentOf(dir / "a_备份_.txt"), kGbk);
    // Shows done out of total.
    EXPECT_EQ(window.counter()->text(), QStringLiteral("1/1"));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, utf8ToAnsi("转换 1 文件，全部完成！"));
}

TEST_F(EncodingToolsWindowsTest, DropOverwriterReportsFailure) {
    ASSERT_TRUE(writeFileAtomic(dir / "left.txt", "old"));
    ASSERT_TRUE(writeFileAtomic(dir / "right.txt", "new"));
    DropOverwriterWindow window(prompt);
    // A drop on the left sets the file to be replaced, and its name is shown in the label.
    window.dropOnLeft({dir / "left.txt"});
    EXPECT_EQ(window.targetLabel()->text(), QStringLiteral("left.txt"));
    // Dropping two files on the right fails. The target keeps its content and one error prompt is
    // shown.
    EXPECT_FALSE(window.dropOnRight({dir / "left.txt", dir / "right.txt"}));
    EXPECT_EQ(contentOf(dir / "left.txt"), "old");
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, utf8ToAnsi("替换失败！"));
    EXPECT_EQ(prompt.asked()[0].title, utf8ToAnsi("错误"));
    // A single file succeeds, and its content replaces the target's.
    EXPECT_TRUE(window.dropOnRight({dir / "right.txt"}));
    EXPECT_EQ(contentOf(dir / "left.txt"), "new");
}

TEST_F(EncodingToolsWindowsTest, EncodingPreviewRowsAndRemoval) {
    ASSERT_TRUE(writeFileAtomic(dir / "g.txt", kGbk));
    ASSERT_TRUE(writeFileAtomic(dir / "u.txt", "\xEF\xBB\xBF" + kUtf8));
    EncodingPreviewWindow window(settings, prompt);
    window.fill({dir / "g.txt", dir / "u.txt"});
    QTreeWidget* table = window.table();
    ASSERT_EQ(table->topLevelItemCount(), 2);
    EXPECT_EQ(table->topLevelItem(0)->text(1), QStringLiteral("中文"));
    EXPECT_EQ(table->topLevelItem(1)->text(2), QStringLiteral("中文"));
    EXPECT_FALSE(table->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(table->topLevelItem(1)->text(5), QString::fromStdString((dir / "u.txt").string()));
    table->topLevelItem(0)->setSelected(true);
    // Removes the selected row, which is g.txt, so `convertAll` touches only u.txt.
    window.removeSelected();
    ASSERT_EQ(table->topLevelItemCount(), 1);
    window.convertAll(TextEncoding::Utf16Le);
    // The output starts with the UTF-16LE byte order mark FF FE.
    EXPECT_EQ(contentOf(dir / "u.txt"), std::string("\xFF\xFE\x2D\x4E\x87\x65", 6));
    EXPECT_EQ(contentOf(dir / "g.txt"), kGbk);  // removed from the list: untouched
    EXPECT_EQ(table->topLevelItemCount(), 1);
}
