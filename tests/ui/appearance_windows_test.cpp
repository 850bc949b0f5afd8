#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/ExtensionLibrary.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"
#include "settings/WindowHabits.h"
#include "support/DataHome.h"
#include "support/ScriptedPrompt.h"
#include "support/TestApplication.h"
#include "ui/MainWindow.h"
#include "ui/SmallToolWindows.h"
#include "ui/TopBar.h"
#include "ui/TransparencyMenu.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using test::application;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class AppearanceWindowsTest : public ::testing::Test {
protected:
    AppearanceWindowsTest() { window.show(); }
    ~AppearanceWindowsTest() override {
        setUserPrompt(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &window) w->close();
    }
    template <typename Window>
    Window* launched(int id) {
        EXPECT_TRUE(window.extensions().run(id)) << id;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Window*>(w)) return found;
        return nullptr;
    }
    void copyShippedSkin() {
        const fs::path from = fs::path(QM_DEFAULTS_DIR) / "UI";
        const fs::path to = DataRoot::userPath("UI");
        fs::create_directories(to);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    QApplication& app = application();
    test::DataHome home;
    SettingsStore settings = SettingsStore::withDefaults();
    MainWindow window{settings};
};

TEST_F(AppearanceWindowsTest, TheShippedSkinDrawsTheChromeAndItsTitle) {
    copyShippedSkin();
    const QString plainTitle = window.windowTitle();
    const QIcon glyph = window.topBar().button(u("关于"))->icon();
    window.showSkin(InterfaceSkin::load(true, utf8ToAnsi("青篁.ini")));
    EXPECT_EQ(window.windowTitle(), plainTitle + u(" · 青篁"));
    QToolButton* about = window.topBar().button(u("关于"));
    EXPECT_EQ(about->width(), 34) << "the skin's button width";
    EXPECT_FALSE(about->icon().isNull());
    EXPECT_NE(about->icon().cacheKey(), glyph.cacheKey());
    EXPECT_FALSE(window.windowIcon().isNull());

    // Shown twice, the title still carries the skin's text once; without a
    // skin it is gone again.
    window.showSkin(InterfaceSkin::load(true, utf8ToAnsi("青篁.ini")));
    EXPECT_EQ(window.windowTitle(), plainTitle + u(" · 青篁"));
    window.showSkin(std::nullopt);
    EXPECT_EQ(window.windowTitle(), plainTitle);
}

TEST_F(AppearanceWindowsTest, ADamagedSkinLeavesAUsableWindow) {
    const fs::path ui = DataRoot::userPath("UI");
    fs::create_directories(ui / "pics");
    // Not a picture at all, under a picture's name.
    ASSERT_TRUE(writeFileAtomic(ui / "pics" / "fake.png", "no picture here").ok);
    ASSERT_TRUE(writeFileAtomic(ui / "broken.ini",
                                utf8ToAnsi("[启动窗口]\r\n顶部条高度=-5\r\n顶部条底图=pics\\gone.png\r\n"
                                           "[顶部按钮]\r\n关于按钮图片1=pics\\fake.png\r\n关于按钮宽度=abc\r\n"
                                           "[个性化]\r\n主窗口图标=pics\\fake.png\r\n"
                                           "[底部窗口]\r\n底部背景色=blue\r\n保存按钮1=\r\n"
                                           "[ZervaMINI]\r\n按钮_1=../../../etc/passwd\r\n按钮宽度=99999999\r\n"))
                    .ok);
    window.showSkin(InterfaceSkin::load(true, "broken.ini"));
    QToolButton* about = window.topBar().button(u("关于"));
    EXPECT_FALSE(about->icon().isNull()) << "the default picture stands in";
    EXPECT_GT(about->width(), 0);
    EXPECT_GE(window.topBar().minimumHeight(), 20);
    window.showSkin(InterfaceSkin::load(true, "missing-skin.ini"));
    EXPECT_FALSE(about->icon().isNull());
}

TEST_F(AppearanceWindowsTest, ACustomOpacityBelowTenIsStoredAndShownAsTen) {
    ScriptedPrompt prompt;
    setUserPrompt(&prompt);
    prompt.answerInput(std::string("5"));
    TransparencyMenu& menu = window.transparencyMenu();
    QAction* custom = menu.actions().back();
    ASSERT_EQ(custom->text(), u("自定义"));
    custom->trigger();
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, utf8ToAnsi("输入窗口透明度（10~100%），100为完全可见，0为完全不可见"));
    EXPECT_EQ(prompt.asked()[0].title, utf8ToAnsi("窗口透明度"));
    EXPECT_EQ(prompt.asked()[0].defaultText, "100");
    EXPECT_EQ(WindowHabits(HabitStore()).transparencyPercent(), 10);
    EXPECT_NEAR(window.windowOpacity(), 25 / 255.0, 0.01);
    EXPECT_TRUE(custom->isChecked());
    for (QAction* preset : menu.actions()) {
        if (preset != custom) {
            EXPECT_FALSE(preset->isChecked()) << preset->text().toStdString();
        }
    }

    // A fixed entry takes the tick back.
    menu.actions().front()->trigger();
    EXPECT_TRUE(menu.actions().front()->isChecked());
    EXPECT_FALSE(custom->isChecked());
    EXPECT_EQ(WindowHabits(HabitStore()).transparencyPercent(), 100);
}

TEST_F(AppearanceWindowsTest, TheStickyNoteStaysOnTopWithTabsToAddAndClose) {
    auto* note = launched<StickyNoteWindow>(1009);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->windowFlags() & Qt::WindowStaysOnTopHint);
    QTabWidget* tabs = note->tabs();
    ASSERT_EQ(tabs->count(), 1);
    auto* add = note->findChild<QToolButton*>(u("新建便签"));
    ASSERT_NE(add, nullptr);
    add->click();
    add->click();
    ASSERT_EQ(tabs->count(), 3);
    static_cast<QPlainTextEdit*>(tabs->widget(1))->setPlainText(u("记下"));
    emit tabs->tabCloseRequested(0);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(note->note().pages()[0].text, "记下");
    EXPECT_EQ(tabs->tabText(0), u("便签 2"));
    // The window resized: the tabs follow it.
    note->resize(500, 420);
    QApplication::processEvents();
    EXPECT_EQ(tabs->size(), note->size());
}

TEST_F(AppearanceWindowsTest, AutoScrollShowsItsPeriodAndMovesTheEditor) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
    window.editor().setTextUtf8(text);
    auto* scroll = launched<AutoScrollWindow>(1015);
    ASSERT_NE(scroll, nullptr);
    auto* slider = scroll->findChild<QSlider*>(u("速度"));
    auto* label = scroll->findChild<QLabel*>(u("周期"));
    auto* button = scroll->findChild<QPushButton*>(u("开始"));
    ASSERT_TRUE(slider && label && button);
    slider->setValue(50);
    EXPECT_EQ(label->text(), u("0.30秒"));
    slider->setValue(1);
    EXPECT_EQ(label->text(), u("15.00秒"));
    button->click();
    EXPECT_EQ(button->text(), u("停止"));
    button->click();
    EXPECT_EQ(button->text(), u("开始"));

    auto* modes = scroll->findChild<QComboBox*>(u("组合框1"));
    ASSERT_NE(modes, nullptr);
    modes->setCurrentIndex(AutoScroll::ByScrollBar);
    const auto before = window.editor().firstVisibleLine();
    scroll->tick();
    EXPECT_EQ(window.editor().firstVisibleLine(), before + 1);
    modes->setCurrentIndex(AutoScroll::ByPage);
    scroll->tick();
    EXPECT_GT(window.editor().firstVisibleLine(), before + 1);
}

TEST_F(AppearanceWindowsTest, ComputerInformationComesFromTheSystemsCommands) {
    auto* info = launched<ComputerInfoWindow>(1004);
    ASSERT_NE(info, nullptr);
    info->findChild<QPushButton*>(u("系统信息"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !info->busy(); }, 60000));
    EXPECT_TRUE(info->text().contains(QStringLiteral("Linux"))) << info->text().left(200).toStdString();
}

}  // namespace
}  // namespace qm
