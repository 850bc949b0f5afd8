// Real-time edit mode over the real editor widget and document: the switch
// and its settings file, the saves it makes, and the title icon.

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>

#include "backup/RealTimeEdit.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "document/DocumentBookkeeping.h"
#include "editor/EditorTimeTree.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/FileContent.h"
#include "support/ScintillaTestSupport.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionRig.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::gbk;

using test::contentOf;

// The document doc.txt starts as "start" in a temporary folder. realTime is declared after dir and
// file and works on the rig's settings and session.
class RealTimeEditTest : public ::testing::Test, protected test::SessionRig {
protected:
    RealTimeEditTest() {
        file = dir / "doc.txt";
        EXPECT_TRUE(writeFileAtomic(file, "start"));
    }

    test::TempDir dir;
    fs::path file;
    RealTimeEdit realTime{settings, session};
};

// toggle returns the new state and flips the setting. It also writes the settings file at once, as
// a store freshly loaded from the default path shows for both on and off.
TEST_F(RealTimeEditTest, TheSwitchFlipsTheSettingAndWritesTheSettingsFileAtOnce) {
    EXPECT_EQ(RealTimeEdit::menuText(), gbk("&A 实时编辑模式"));
    ASSERT_FALSE(realTime.on());
    for (bool expected : {true, false}) {
        EXPECT_EQ(realTime.toggle(), expected);
        EXPECT_EQ(settings.flag(SettingKey::RealTimeEdit), expected);
        SettingsStore onDisk;
        onDisk.load(SettingsStore::defaultPath());
        ASSERT_FALSE(onDisk.fileMissing());
        EXPECT_EQ(onDisk.flag(SettingKey::RealTimeEdit), expected);
    }
}

// While off, saveIfOn writes nothing. Once on, it saves the opened file and marks it saved. A new
// document with no path returns false, and no save dialog is opened.
TEST_F(RealTimeEditTest, SavesOnlyWhileOnAndOnlyADocumentWithAPath) {
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    editor.setTextUtf8("changed");
    EXPECT_FALSE(realTime.saveIfOn());
    EXPECT_EQ(contentOf(file), "start");

    realTime.toggle();
    EXPECT_TRUE(realTime.saveIfOn());
    EXPECT_EQ(contentOf(file), "changed");
    EXPECT_TRUE(session.saved());

    ASSERT_TRUE(session.newDocument());
    editor.setTextUtf8("never saved");
    EXPECT_FALSE(realTime.saveIfOn());
    EXPECT_TRUE(dialogs.asked().empty()) << "a document without a path never asks for one";
}

TEST_F(RealTimeEditTest, EachTypedCharacterIsSavedInSavePointMode) {
    settings.setFlag(SettingKey::SavePointMode, true);
    realTime.toggle();
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    // What the main window connects: typed characters run the bookkeeping,
    // which sets the save point, whose notification saves.
    QObject::connect(&widget, &ScintillaWidget::characterTyped, [this](int) { editor.characterTyped(); });
    QObject::connect(&widget, &ScintillaWidget::savePointReached, [this] { realTime.saveIfOn(); });
    // The widget is shown so the simulated key clicks reach it. With the caret at the end, the
    // typed "xy" is appended, giving "startxy".
    widget.show();
    editor.setCaretPos(editor.textLength());
    QTest::keyClicks(&widget, "xy");
    EXPECT_EQ(contentOf(file), "startxy");
}

// Off, the icon is Opened. On, it shows the real-time picture with its tooltip, and a save keeps
// that picture. Switching off right after shows Modified with the unsaved tooltip, and only the
// next save gives Saved.
TEST_F(RealTimeEditTest, TheTitleIconShowsTheModeAndTheModifiedPictureRightAfterSwitchingOff) {
    ASSERT_TRUE(session.open(file, 0, OpenOrigin::User));
    RealTimeEdit::TitleIcon icon = realTime.titleIcon();
    EXPECT_FALSE(icon.realTimePicture);
    EXPECT_EQ(icon.icon, DocumentIcon::Opened);

    realTime.toggle();
    icon = realTime.titleIcon();
    EXPECT_TRUE(icon.realTimePicture);
    EXPECT_EQ(icon.tooltip, gbk("实时编辑模式 内容改变后立即自动保存"));
    ASSERT_TRUE(session.save());
    EXPECT_TRUE(realTime.titleIcon().realTimePicture) << "a save keeps the real-time picture";

    realTime.toggle();
    icon = realTime.titleIcon();
    EXPECT_FALSE(icon.realTimePicture);
    EXPECT_EQ(icon.icon, DocumentIcon::Modified);
    EXPECT_EQ(icon.tooltip, gbk("内容已被修改且尚未保存"));

    ASSERT_TRUE(session.save());
    icon = realTime.titleIcon();
    EXPECT_EQ(icon.icon, DocumentIcon::Saved);
    EXPECT_EQ(icon.tooltip, gbk("文件已保存"));
}

}  // namespace
}  // namespace qm
