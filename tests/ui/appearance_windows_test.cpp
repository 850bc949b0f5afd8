/*
 * Drives a shown main window through interface skins, the transparency menu and three small tool
 * windows. Results are checked through titles, style sheets, stored habits and the colours of
 * grabbed pixels. Each test gets a fresh fixture: a test data home, default settings and a main
 * window shown by the constructor. Skin files are written as code-page text under the user UI
 * folder before showSkin loads them. Pictures are single-colour PNGs, so a grabbed pixel tells
 * which picture covers it. Tool windows are started by extension id and then looked up among the
 * application's top-level widgets, which is why the destructor closes every other top-level
 * window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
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
#include "ui/BottomBar.h"
#include "ui/MainWindow.h"
#include "ui/SmallToolWindows.h"
#include "ui/TopBar.h"
#include "ui/TransparencyMenu.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using test::application;

// Converts a UTF-8 literal to QString; every Chinese caption, title and name compared with Qt text
// goes through it.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class AppearanceWindowsTest : public ::testing::Test {
protected:
    // Shown at construction so the bars have real sizes and are visible before any grab or
    // isVisible check.
    AppearanceWindowsTest() { window.show(); }
    // Clears any scripted prompt a test installed and closes every top-level window but the main
    // one, so a tool window left by one test cannot be found by launched in the next.
    ~AppearanceWindowsTest() override {
        setUserPrompt(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &window) w->close();
    }
    // Runs the extension with the given id and returns the first top-level widget of type Window,
    // or nullptr when there is none. A failed run is reported with its id, but the search still
    // happens.
    template <typename Window>
    Window* launched(int id) {
        EXPECT_TRUE(window.extensions().run(id)) << id;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Window*>(w)) return found;
        return nullptr;
    }
    // Copies the defaults' UI folder recursively into the user data UI folder, overwriting files
    // already there, so the shipped skin ini and its pictures load by name.
    void copyShippedSkin() {
        const fs::path from = fs::path(QM_DEFAULTS_DIR) / "UI";
        const fs::path to = DataRoot::userPath("UI");
        fs::create_directories(to);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // A picture of one colour in UI/pics, so that a grab shows which picture
    // was drawn where.
    static void writePicture(const char* name, QColor colour, QSize size) {
        const fs::path folder = DataRoot::userPath("UI") / "pics";
        fs::create_directories(folder);
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // A fatal assertion here only returns from this helper, so the calling test goes on after
        // a failed save; the failure is still reported.
        ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string()), "PNG")) << name;
    }
    static QColor colourAt(QWidget& widget, int x, int y) {
        // Pending events run first so layout and style changes from showSkin are in place before
        // the widget is rendered to an image and the pixel is read.
        QApplication::processEvents();
        return widget.grab().toImage().pixelColor(x, y);
    }
    static QToolButton* rowButton(BottomBar& bar, const char* caption) {
        // Looks the button up by object name, which these tests expect to equal its caption; gives
        // nullptr when there is none.
        return bar.findChild<QToolButton*>(u(caption));
    }

    // Members initialize in declaration order: the application must exist before any widget, and
    // the window is built from settings, so this order has to stay.
    QApplication& app = application();
    test::DataHome home;
    SettingsStore settings = SettingsStore::withDefaults();
    MainWindow window{settings};
};

TEST_F(AppearanceWindowsTest, TheShippedSkinDrawsTheChromeAndItsTitle) {
    copyShippedSkin();
    // Captured before the skin so the checks below show what the skin changed; a different
    // cacheKey means a different icon was set.
    const QString plainTitle = window.windowTitle();
    const QIcon glyph = window.topBar().button(u("关于"))->icon();
    window.showSkin(InterfaceSkin::load(true, utf8ToAnsi("青篁.ini")));
    EXPECT_EQ(window.windowTitle(), plainTitle + u(" · 青篁"));
    QToolButton* about = window.topBar().button(u("关于"));
    EXPECT_EQ(about->width(), 34) << "the skin's button width";
    EXPECT_FALSE(about->icon().isNull());
    EXPECT_NE(about->icon().cacheKey(), glyph.cacheKey());
    EXPECT_FALSE(window.windowIcon().isNull());
    // The dark left end of our top bar stands apart from its pale middle.
    const int middle = window.topBar().height() / 2;
    EXPECT_LT(colourAt(window.topBar(), 1, middle).lightness(), 128);
    EXPECT_GT(colourAt(window.topBar(), window.topBar().width() - 2, middle).lightness(), 180);
    for (const char* caption : {"重命名", "压缩成 ZIP"}) {
        QToolButton* button = rowButton(window.bottomBar(), caption);
        ASSERT_NE(button, nullptr) << caption;
        // Each row button takes its face from a style sheet that names the skin's first
        // bottom-button picture.
        EXPECT_TRUE(button->styleSheet().contains(u("底部按钮_1.png"))) << caption;
    }

    // Shown twice, the title still carries the skin's text once; without a
    // skin it is gone again.
    window.showSkin(InterfaceSkin::load(true, utf8ToAnsi("青篁.ini")));
    EXPECT_EQ(window.windowTitle(), plainTitle + u(" · 青篁"));
    // std::nullopt removes the skin, and the title loses the suffix.
    window.showSkin(std::nullopt);
    EXPECT_EQ(window.windowTitle(), plainTitle);
}

TEST_F(AppearanceWindowsTest, ADamagedSkinLeavesAUsableWindow) {
    const fs::path ui = DataRoot::userPath("UI");
    fs::create_directories(ui / "pics");
    // Not a picture at all, under a picture's name.
    ASSERT_TRUE(writeFileAtomic(ui / "pics" / "fake.png", "no picture here").ok);
    // Each value is unusable in its own way: a negative height, a missing picture, a file that is
    // no image, a non-numeric width, a colour word instead of a number, an empty value, a path
    // leading out of the UI folder and an oversized width.
    ASSERT_TRUE(writeFileAtomic(ui / "broken.ini",
                                utf8ToAnsi("[启动窗口]\r\n顶部条高度=-5\r\n顶部条底图=pics\\gone.png\r\n"
                                           "[顶部按钮]\r\n关于按钮图片1=pics\\fake.png\r\n关于按钮宽度=abc\r\n"
                                           "[个性化]\r\n主窗口图标=pics\\fake.png\r\n"
                                           "[底部窗口]\r\n底部背景色=blue\r\n保存按钮1=\r\n"
                                           "[ZervaMINI]\r\n按钮_1=../../../etc/passwd\r\n按钮宽度=99999999\r\n"))
                    .ok);
    window.showSkin(InterfaceSkin::load(true, "broken.ini"));
    QToolButton* about = window.topBar().button(u("关于"));
    // Whatever the file holds, the about button keeps an icon and a positive width, and the top
    // bar keeps at least 20 pixels of height.
    EXPECT_FALSE(about->icon().isNull()) << "the default picture stands in";
    EXPECT_GT(about->width(), 0);
    EXPECT_GE(window.topBar().minimumHeight(), 20);
    // A skin file that does not exist is loaded as well, and the button still keeps its icon.
    window.showSkin(InterfaceSkin::load(true, "missing-skin.ini"));
    EXPECT_FALSE(about->icon().isNull());
}

// Every piece in a colour of its own: the grab tells whether each picture
// lies where it belongs and whether the plain look comes back.
TEST_F(AppearanceWindowsTest, BarPicturesAndButtonFacesAreDrawnWhereTheSkinPutsThem) {
    // Left and right pieces are 3 pixels wide, so x=1 lies on the left piece, w-2 on the right and
    // w/2 on the middle. The top band is 4 pixels high and the bottom band 30, so row 1 lies in
    // the top band and the last row in the bottom band.
    const QColor topLeft(200, 0, 0), topMiddle(0, 160, 0), topRight(0, 0, 200);
    const QColor bodyLeft(220, 220, 0), bodyMiddle(0, 200, 200), bodyRight(200, 0, 200);
    const QColor barLeft(90, 30, 10), barMiddle(10, 30, 90), face(250, 120, 0), faceHover(120, 250, 0);
    writePicture("tl.png", topLeft, {3, 4});
    writePicture("tm.png", topMiddle, {5, 4});
    writePicture("tr.png", topRight, {3, 4});
    writePicture("bl.png", bodyLeft, {3, 30});
    writePicture("bm.png", bodyMiddle, {5, 30});
    writePicture("br.png", bodyRight, {3, 30});
    writePicture("barleft.png", barLeft, {3, 34});
    writePicture("bar.png", barMiddle, {5, 34});
    writePicture("face.png", face, {20, 20});
    writePicture("face2.png", faceHover, {20, 20});
    ASSERT_TRUE(
        writeFileAtomic(DataRoot::userPath("UI") / "pieces.ini",
                        utf8ToAnsi("[启动窗口]\r\n顶部条底图=pics\\bar.png\r\n顶部条最左底图=pics\\barleft.png\r\n"
                                   "[底部窗口]\r\n顶部底图1=pics\\tl.png\r\n顶部底图2=pics\\tm.png\r\n"
                                   "顶部底图3=pics\\tr.png\r\n底部底图1=pics\\bl.png\r\n"
                                   "底部底图2=pics\\bm.png\r\n底部底图3=pics\\br.png\r\n"
                                   "[底部窗口AN]\r\n底部窗口AN按钮高度=24\r\n底部窗口AN按钮宽度=24\r\n"
                                   "底部窗口AN按钮图片1=pics\\face.png\r\n底部窗口AN按钮图片2=pics\\face2.png\r\n"))
            .ok);
    // Face 1 is the normal button face and face 2 the hover face; buttons are set to 24 by 24.
    window.showSkin(InterfaceSkin::load(true, "pieces.ini"));

    TopBar& top = window.topBar();
    EXPECT_EQ(colourAt(top, 1, top.height() / 2), barLeft) << "顶部条最左底图 at the left end";
    EXPECT_EQ(colourAt(top, top.width() - 2, top.height() / 2), barMiddle) << "顶部条底图 across the rest";

    BottomBar& bar = window.bottomBar();
    ASSERT_TRUE(bar.isVisible());
    const int w = bar.width(), h = bar.height();
    ASSERT_GT(h, 12);
    // Rows 0–1 and the last row lie in the bar's margins, where no control covers the bands.
    EXPECT_EQ(colourAt(bar, 1, 1), topLeft);
    EXPECT_EQ(colourAt(bar, w / 2, 1), topMiddle);
    EXPECT_EQ(colourAt(bar, w - 2, 1), topRight);
    EXPECT_EQ(colourAt(bar, 1, h - 1), bodyLeft);
    EXPECT_EQ(colourAt(bar, w / 2, h - 1), bodyMiddle);
    EXPECT_EQ(colourAt(bar, w - 2, h - 1), bodyRight);

    for (const char* caption : {"重命名", "压缩成 ZIP"}) {
        QToolButton* button = rowButton(bar, caption);
        ASSERT_NE(button, nullptr) << caption;
        // Pixel (1,1) shows the normal face. With no pointer over the button, the hover face can
        // only be seen in the style sheet.
        EXPECT_EQ(colourAt(*button, 1, 1), face) << caption;
        EXPECT_TRUE(button->styleSheet().contains(u("face2.png"))) << "the hover face";
        EXPECT_EQ(button->height(), 24);
        EXPECT_GE(button->width(), 24);
        // 24 is a lower bound for the width: a caption wider than that widens the button instead
        // of being cut.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << "caption not cut";
    }

    // No skin: the plain look again, nothing of the pictures left behind.
    window.showSkin(std::nullopt);
    // After the skin is removed, none of the probed pixels may still carry a picture colour, and
    // the first row button's style sheet is empty again.
    EXPECT_NE(colourAt(top, 1, top.height() / 2), barLeft);
    EXPECT_NE(colourAt(bar, w / 2, 1), topMiddle);
    EXPECT_NE(colourAt(bar, w / 2, h - 1), bodyMiddle);
    EXPECT_TRUE(rowButton(bar, "重命名")->styleSheet().isEmpty());
    EXPECT_NE(colourAt(*rowButton(bar, "重命名"), 1, 1), face);
}

TEST_F(AppearanceWindowsTest, BarPicturesThatDoNotLoadLeaveTheSkinsColour) {
    const fs::path ui = DataRoot::userPath("UI");
    fs::create_directories(ui / "pics");
    ASSERT_TRUE(writeFileAtomic(ui / "pics" / "fake.png", "no picture here").ok);
    // COLORREF keeps red in the low byte, so 0x563412 reads as red 0x12, green 0x34, blue 0x56;
    // the ini gets its decimal form from std::to_string.
    const QColor colour(0x12, 0x34, 0x56);  // COLORREF 0x563412
    ASSERT_TRUE(writeFileAtomic(ui / "unreadable.ini",
                                utf8ToAnsi("[启动窗口]\r\n顶部条最左底图=pics\\fake.png\r\n"
                                           "[底部窗口]\r\n顶部底图2=pics\\fake.png\r\n底部底图2=pics\\gone.png\r\n"
                                           "底部背景色=" +
                                           std::to_string(0x563412) +
                                           "\r\n"
                                           "[底部窗口AN]\r\n底部窗口AN按钮图片1=pics\\fake.png\r\n"
                                           "底部窗口AN按钮图片2=pics\\fake.png\r\n"))
                    .ok);
    window.showSkin(InterfaceSkin::load(true, "unreadable.ini"));
    BottomBar& bar = window.bottomBar();
    // The middle top picture is not an image and the middle bottom one does not exist, so both
    // probe points show the skin's background colour.
    EXPECT_EQ(colourAt(bar, bar.width() / 2, 1), colour);
    EXPECT_EQ(colourAt(bar, bar.width() / 2, bar.height() - 1), colour);
    for (const char* caption : {"重命名", "压缩成 ZIP"}) {
        QToolButton* button = rowButton(bar, caption);
        ASSERT_NE(button, nullptr);
        // Face pictures that fail to load leave no style sheet, so the buttons keep the style's
        // face and stay visible.
        EXPECT_TRUE(button->styleSheet().isEmpty()) << "the style's own face, " << caption;
        EXPECT_TRUE(button->isVisible());
    }
    EXPECT_GE(window.topBar().minimumHeight(), 20);
}

TEST_F(AppearanceWindowsTest, ACustomOpacityBelowTenIsStoredAndShownAsTen) {
    ScriptedPrompt prompt;
    setUserPrompt(&prompt);
    // The answer is queued before the entry is triggered, because the prompt is asked during
    // trigger.
    prompt.answerInput(std::string("5"));
    TransparencyMenu& menu = window.transparencyMenu();
    // The custom entry is the menu's last action; the first action is the fixed entry that stores
    // 100.
    QAction* custom = menu.actions().back();
    ASSERT_EQ(custom->text(), u("自定义"));
    custom->trigger();
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, "输入窗口透明度（10~100%），100为完全可见，0为完全不可见");
    EXPECT_EQ(prompt.asked()[0].title, "窗口透明度");
    EXPECT_EQ(prompt.asked()[0].defaultText, "100");
    // A fresh HabitStore reads the saved value rather than the window's state: the answer 5 is
    // raised to the lower limit of 10.
    EXPECT_EQ(WindowHabits(HabitStore()).transparencyPercent(), 10);
    // 10 percent of 255 is 25.5; the expectation is 25/255, about 0.098, within 0.01.
    EXPECT_NEAR(window.windowOpacity(), 25 / 255.0, 0.01);
    EXPECT_TRUE(custom->isChecked());
    // Every entry but the custom one must be unticked.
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
    // Extension 1009 opens the note window, which must stay above other windows.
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
    // Tab 1 gets text before tab 0 closes, so the note's first page must then hold that text, and
    // its tab keeps the label it had as the second note.
    static_cast<QPlainTextEdit*>(tabs->widget(1))->setPlainText(u("记下"));
    emit tabs->tabCloseRequested(0);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(note->note().pages()[0].text, "记下");
    EXPECT_EQ(tabs->tabText(0), u("便签 2"));
    // The window resized: the tabs follow it.
    note->resize(500, 420);
    QApplication::processEvents();
    // After the resize, the tab widget covers the whole window.
    EXPECT_EQ(tabs->size(), note->size());
}

TEST_F(AppearanceWindowsTest, AutoScrollShowsItsPeriodAndMovesTheEditor) {
    std::string text;
    // 2000 lines leave the editor room to move both by lines and by pages.
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
    window.editor().setTextUtf8(text);
    auto* scroll = launched<AutoScrollWindow>(1015);
    ASSERT_NE(scroll, nullptr);
    auto* slider = scroll->findChild<QSlider*>(u("速度"));
    auto* label = scroll->findChild<QLabel*>(u("周期"));
    auto* button = scroll->findChild<QPushButton*>(u("开始"));
    ASSERT_TRUE(slider && label && button);
    // Both readings fit a period of 15 seconds divided by the slider value: 15/50 = 0.30 and 15/1
    // = 15.00.
    slider->setValue(50);
    EXPECT_EQ(label->text(), u("0.30秒"));
    slider->setValue(1);
    EXPECT_EQ(label->text(), u("15.00秒"));
    // Each click swaps the button between its start and stop captions.
    button->click();
    EXPECT_EQ(button->text(), u("停止"));
    button->click();
    EXPECT_EQ(button->text(), u("开始"));

    auto* modes = scroll->findChild<QComboBox*>(u("组合框1"));
    ASSERT_NE(modes, nullptr);
    // The combo index is set straight from the AutoScroll values, and tick is called directly so
    // no timer runs. In scroll-bar mode the first visible line moves by exactly one; in page mode
    // it moves further.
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
    // Waits up to 60 seconds for the background query to end. The expected text holds only when
    // the tests run on Linux.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !info->busy(); }, 60000));
    EXPECT_TRUE(info->text().contains(QStringLiteral("Linux"))) << info->text().left(200).toStdString();
}

}  // namespace
}  // namespace qm
