/*
 * Drives the character-animation player, GlyphreelWindow, through its widgets and public methods
 * against a shown MainWindow whose editor displays each frame. The fixture gives the player a
 * settable clock, a scripted prompt and file dialog, and a launcher that only records, so the test
 * decides all timing, consent and export answers. Playlists are written into a temporary folder as
 * numbered text frames. Playback checks follow one order: loadPaths, play, advance `now`, tick,
 * then read the editor text. The video tests run only when ffmpeg is on the path, and they poll
 * the player's pipeline until it settles.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <thread>

#include "animation/Playlist.h"
#include "animation/RecentAnimations.h"
#include "animation/VideoTool.h"
#include "base/FileIO.h"
#include "extensions/ExtensionLibrary.h"
#include "extensions/ProgramLauncher.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/ContextMenu.h"
#include "ui/GlyphreelFeature.h"
#include "ui/GlyphreelImages.h"
#include "ui/GlyphreelWindow.h"
#include "ui/MainWindow.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using animation::VideoPipeline;

// Stands in for launching programs. Each start is recorded with its arguments and reported as
// started, and nothing is executed, so the command test can inspect exactly what would have run.
class RecordingLauncher : public ProgramLauncher {
public:
    bool start(const LaunchCommand& command) override {
        started.push_back(command);
        return true;
    }
    bool open(const fs::path&) override { return true; }
    std::vector<LaunchCommand> started;
};

void write(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(writeFileAtomic(file, bytes).ok) << file;
}

std::string read(const fs::path& file) {
    std::string bytes;
    readFile(file, bytes);
    return bytes;
}

class GlyphreelTest : public ::testing::Test {
protected:
    GlyphreelTest() {
        window.show();
        // Playback reads time only from this lambda, so tests move `now` by hand and call tick; no
        // result depends on wall-clock time.
        player.setClock([this] { return now; });
        // Keeps the recent-animations list inside the temporary folder; the export test reads it
        // back from here.
        player.setRecentFile(dir / "list.ini");
    }
    // n frames "frame i" in dir/frames and a playlist of them.
    fs::path makePlaylist(int n, const std::string& keys, const std::string& name = "anim.TXTList") {
        std::string list;
        for (int i = 1; i <= n; ++i) {
            write(dir / "frames" / ("_" + std::to_string(i) + ".txt"), "frame " + std::to_string(i));
            // Frame lines are joined with CRLF and start with "%", which the player resolves
            // against the playlist's own folder; for n = 2 the list is "%frames\_1.txt" CRLF
            // "%frames\_2.txt".
            list += (i > 1 ? "\r\n" : "") + std::string("%frames\\_") + std::to_string(i) + ".txt";
        }
        fs::path file = dir / name;
        // The header, the caller's key lines, the "===帧列表===" line and the frame list are
        // separated by CRLF, and encodeForFile turns this UTF-8 text into the bytes written to
        // disk.
        write(file, animation::encodeForFile("[TXTList]\r\n" + keys + "\r\n===帧列表===\r\n" + list));
        return file;
    }
    // The player writes the current frame into the editor, so every playback check compares
    // against this text.
    std::string text() { return std::string(window.editor().wholeTextUtf8()); }

    QApplication& app = test::application();
    test::DataHome home;
    test::TempDir dir;
    SettingsStore settings = SettingsStore::withDefaults();
    MainWindow window{settings};
    ScriptedPrompt prompt;
    ScriptedFileDialog files;
    RecordingLauncher launcher;
    std::int64_t now = 1000;
    // Members are built in declaration order: the application comes first, and the player comes
    // last because its ports refer to the window, editor, prompt, dialog and launcher declared
    // above it; the player is also destroyed first.
    GlyphreelWindow player{GlyphreelPorts{window.editor(), window.editorWidget(), window, prompt, files, launcher},
                           &window};
};

TEST_F(GlyphreelTest, FixedDurationShowsTheFrameDueByTheClock) {
    player.loadPaths({makePlaylist(11, "时长类型=真\r\n指定播放时长=2000")});
    auto* count = player.findChild<QLabel*>("总数");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QString::fromUtf8("总数:11"));
    // 11 frames over 2000 ms is 5.5 frames per second, and the label shows 5.
    EXPECT_EQ(player.findChild<QLabel*>("预计每秒帧数")->text(), QString::fromUtf8("预计每秒帧数:5"));
    player.play();
    ASSERT_TRUE(player.playing());
    // At one second, 1000 / 2000 × 11 = 5.5, and the shown frame is the whole part of that, frame
    // 5.
    now += 1000;
    player.tick();
    EXPECT_EQ(text(), "frame 5");
    auto* play = player.findChild<QPushButton*>("播放");
    EXPECT_EQ(play->text(), QString::fromUtf8("暂停"));
    play->click();  // pause: the clock runs on, the animation does not
    // The five paused seconds must not count toward the elapsed time.
    now += 5000;
    player.tick();
    EXPECT_EQ(text(), "frame 5");
    play->click();
    now += 500;
    player.tick();
    EXPECT_EQ(text(), "frame 8");  // 1500 / 2000 × 11 = 8.25
    now += 600;
    player.tick();  // 2100 ms: 11.55, the last frame
    EXPECT_EQ(text(), "frame 11");
    now += 200;
    player.tick();  // run out
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(play->text(), QString::fromUtf8("播放"));
    // Playing time is 1000 + 500 + 600 + 200 = 2300 ms; the 5000 paused milliseconds are left out.
    EXPECT_EQ(player.findChild<QLabel*>("已播放")->text(), "2.3s");
}

TEST_F(GlyphreelTest, FixedIntervalSkipsAndTheDebugListNamesTheShownFrames) {
    player.loadPaths({makePlaylist(6, "时长类型=假\r\n间隔时间=10\r\n跳帧=2")});
    player.findChild<QCheckBox*>("调试")->setChecked(true);
    // The clock is never moved in this test, so frames advance by tick alone; with skip 2 over six
    // frames the expected run is 1, 2, 4, 5.
    player.play();
    std::vector<std::string> shown;
    // Text is recorded before each tick, so the list holds every frame shown while playing and
    // leaves out what the editor holds after the stop.
    while (player.playing()) {
        shown.push_back(text());
        player.tick();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"frame 1", "frame 2", "frame 4", "frame 5"}));
    // When playback ends with the debug box checked, the editor holds the full paths of the shown
    // frames, one per CRLF-separated line.
    std::string expected;
    for (int i : {1, 2, 4, 5})
        expected += (i > 1 ? "\r\n" : "") + (dir / "frames" / ("_" + std::to_string(i) + ".txt")).string();
    EXPECT_EQ(text(), expected);
}

TEST_F(GlyphreelTest, CommandRunsAsArgumentsOnlyAfterConsentOncePerPlaylist) {
    // The command holds a quoted phrase and a shell separator. The expected arguments below show
    // that quotes group words, that ";", "rm" and the rest stay plain arguments, and that "%tool"
    // resolves to the playlist's folder.
    fs::path list = makePlaylist(2, "时长类型=真\r\n命令行=%tool 'two words' ; rm -rf x");
    player.loadPaths({list});
    // The first play asks for consent; answering No launches nothing.
    prompt.answerConfirm(ConfirmResult::No);
    player.play();
    player.stop();
    EXPECT_TRUE(launcher.started.empty());
    ASSERT_EQ(prompt.asked().size(), 1u);

    prompt.answerConfirm(ConfirmResult::Yes);
    player.play();
    player.stop();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].arguments,
              (std::vector<std::string>{(dir / "tool").string(), "two words", ";", "rm", "-rf", "x"}));

    player.play();  // allowed once for this playlist: no second question
    player.stop();
    EXPECT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(prompt.asked().size(), 2u);

    // The same command from another playlist file asks again.
    fs::copy_file(list, dir / "copy.TXTList");
    player.loadPaths({dir / "copy.TXTList"});
    player.play();
    player.stop();
    EXPECT_EQ(prompt.asked().size(), 3u);
    // The launch count stays at two, so the copy's question did not start the command in this run.
    EXPECT_EQ(launcher.started.size(), 2u);
}

TEST_F(GlyphreelTest, ExportedPlaylistAndPackagesLoadTheSameFrames) {
    player.loadPaths({makePlaylist(3, "时长类型=真\r\n指定播放时长=900")});
    // Frame paths are kept as they are: a playlist of "%" paths is exported
    // beside its frames.
    files.answer(dir / "plain");
    // Format 0, saved to "plain": the loop below loads dir/plain.TXTList, so the extension is
    // added to the chosen name.
    player.exportAs(0);
    files.answer(dir / "out" / "linked.TXTList");
    // Format 1 writes only a folder named after the chosen file with "_File" appended, with the
    // playlist inside it as 0.TXTlist.
    player.exportAs(1);
    files.answer(dir / "out" / "anim.TXTv");
    // Format 2 packs the playlist and its frames into the single .TXTv file.
    player.exportAs(2);
    EXPECT_FALSE(fs::exists(dir / "out" / "linked.TXTList"));  // only its "_File" folder
    for (fs::path source : {dir / "plain.TXTList", dir / "out" / "linked.TXTList_File", dir / "out" / "anim.TXTv"}) {
        player.loadPaths({source});
        EXPECT_EQ(player.findChild<QLabel*>("总数")->text(), QString::fromUtf8("总数:3")) << source;
        EXPECT_EQ(player.fieldSettings().durationMs, 900) << source;
        player.play();
        // 900 ms into a 900 ms playlist of 3 frames gives 900 / 900 × 3 = 3, the last frame; the
        // same result from every source shows that the frames and the duration survived each
        // export.
        now += 900;
        player.tick();
        EXPECT_EQ(text(), "frame 3") << source;
        player.stop();
    }
    // The recent list holds the paths as loaded; a folder as its playlist.
    auto recent = animation::RecentAnimations(dir / "list.ini").entries();
    ASSERT_GE(recent.size(), 3u);
    // Newest first: the package was loaded last, and the folder before it was recorded by the
    // 0.TXTlist inside it.
    EXPECT_EQ(recent[0], (dir / "out" / "anim.TXTv").string());
    EXPECT_EQ(recent[1], (dir / "out" / "linked.TXTList_File" / "0.TXTlist").string());
    EXPECT_FALSE(fs::exists(dir / "out" / "0.TXTlist"));  // nothing written beside the user's file
}

TEST_F(GlyphreelTest, StartDelayCountsDownAndStopCancelsIt) {
    player.loadPaths({makePlaylist(3, "时长类型=真")});
    // With a start delay, play only starts a countdown: the button is disabled and shows the
    // seconds left.
    player.findChild<QComboBox*>("延时")->setCurrentText(QString::fromUtf8("5秒后"));
    auto* play = player.findChild<QPushButton*>("播放");
    play->click();
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(play->text(), "5");
    // Stopping during the countdown cancels it and restores the button, so playback never begins.
    player.stop();
    EXPECT_TRUE(play->isEnabled());
    EXPECT_EQ(play->text(), QString::fromUtf8("播放"));
    EXPECT_FALSE(player.playing());
}

TEST_F(GlyphreelTest, DisplayOptionHidesThePlayerAndTogglesFullScreenUntilTheEnd) {
    player.loadPaths({makePlaylist(3, "时长类型=真")});
    player.show();
    // This choice hides the player and puts the main window in full screen for the run; stop
    // undoes both.
    player.findChild<QComboBox*>("显示")->setCurrentText(QString::fromUtf8("并且全屏+隐藏"));
    player.play();
    EXPECT_FALSE(player.isVisible());
    EXPECT_TRUE(window.isFullScreen());
    player.stop();
    EXPECT_TRUE(player.isVisible());
    EXPECT_FALSE(window.isFullScreen());
}

TEST_F(GlyphreelTest, HalfHeightLockFollowsTheWidth) {
    auto* width = player.findChild<QSpinBox*>("分块宽度");
    auto* height = player.findChild<QSpinBox*>("分块高度");
    // The 2:1 lock disables the height box and derives the height from the width by integer
    // halving: 9 gives 4, 16 gives 8.
    player.findChild<QToolButton*>("2:1")->click();
    EXPECT_FALSE(height->isEnabled());
    width->setValue(9);
    EXPECT_EQ(height->value(), 4);
    width->setValue(16);
    EXPECT_EQ(height->value(), 8);
    // The conversion settings pick up the derived height, not only the spin box.
    EXPECT_EQ(player.conversionSettings().blockHeight, 8);
}

TEST_F(GlyphreelTest, BuiltIn1019AndTheContextMenuEntries) {
    // Extension 1019 opens a second player window as a child of the main window. The fixture's own
    // player is a child too, so the search skips it.
    ASSERT_TRUE(window.extensions().run(1019));
    GlyphreelWindow* opened = nullptr;
    for (auto* w : window.findChildren<GlyphreelWindow*>())
        if (w != &player) opened = w;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowTitle(), QString::fromUtf8("Glyphreel - 字符动画播放器"));
    QMenu menu;
    // The hooks fill a fresh menu. The stop entry is expected only during playback, and nothing is
    // playing here.
    window.featureHost().contextMenuHooks().addEntries(menu);
    QStringList names;
    for (QAction* a : menu.actions()) names << a->text();
    EXPECT_TRUE(names.contains(QString::fromUtf8("显示Glyphreel窗口")));
    EXPECT_FALSE(names.contains(QString::fromUtf8("停止播放")));  // only during playback
    opened->close();
}

// A PNG whose header claims the given size, with no pixels behind it.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    // Writes a 32-bit value most significant byte first, the order PNG uses for lengths, sizes and
    // checksums.
    auto be = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    std::string ihdr = "IHDR" + be(width) + be(height) + std::string("\x08\x00\x00\x00\x00", 5);
    // Builds one chunk from its 4-byte type plus data. The length field counts only the data,
    // hence size - 4, and the trailing CRC from zlib's crc32 covers type and data.
    auto chunk = [&be](const std::string& typeAndData) {
        std::uint32_t sum = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), typeAndData.size());
        return be(static_cast<std::uint32_t>(typeAndData.size() - 4)) + typeAndData + be(sum);
    };
    // The result is the signature, a header chunk with the claimed size, a data chunk far too
    // short for the pixels, and the end chunk.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk(ihdr) + chunk(std::string("IDAT\x78\x9c", 6)) + chunk("IEND");
}

TEST_F(GlyphreelTest, HugeCorruptAndRealPictures) {
    write(dir / "huge.png", pngHeader(20000, 20000));
    // The 20000 × 20000 size is refused with an error text that names it.
    animation::DecodedImage huge = decodeGreyImage(dir / "huge.png");
    EXPECT_FALSE(huge.ok);
    EXPECT_NE(huge.error.find("20000"), std::string::npos);

    write(dir / "corrupt.jpg", "\xff\xd8\xff\xe0 not really a picture");
    // A file that fails to decode gives no image and an empty error text, unlike the size refusal.
    animation::DecodedImage corrupt = decodeGreyImage(dir / "corrupt.jpg");
    EXPECT_FALSE(corrupt.ok);
    EXPECT_TRUE(corrupt.error.empty());

    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int y = 0; y < 10; ++y)
        for (int x = 20; x < 40; ++x) picture.setPixel(x, y, qRgb(255, 255, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "half.png").string())));
    window.editor().setTextUtf8("old");
    // With 10 × 5 blocks, the 40 × 10 picture becomes 40 / 10 = 4 columns by 10 / 5 = 2 rows; the
    // white right half gives spaces, and the rows are joined by CRLF in place of the earlier
    // "old".
    player.loadPaths({dir / "half.png"});
    EXPECT_EQ(text(), "MM  \r\nMM  ");  // 10x5 blocks; black is the fill's first character

    player.loadPaths({dir / "corrupt.jpg"});
    // A picture that fails to decode still replaces the editor text, here with nothing.
    EXPECT_EQ(text(), "");
    player.loadPaths({dir / "huge.png"});
    // The oversized picture is reported through the prompt as a message instead of being put in
    // the editor.
    ASSERT_FALSE(prompt.asked().empty());
    EXPECT_EQ(prompt.asked().back().kind, ScriptedPrompt::Kind::Message);
}

class GlyphreelVideoTest : public GlyphreelTest {
protected:
    void SetUp() override {
        // Skips every test of this fixture when ffmpeg is not found on the path; the fixture
        // constructor has already run, so only the test body is skipped.
        ffmpeg = animation::findOnPath("ffmpeg");
        if (ffmpeg.empty()) GTEST_SKIP() << "ffmpeg is not installed";
    }
    // Polls the video pipeline every 100 ms, processing events in between, while it is in Sound,
    // Frames or Texts. It returns true only if the pipeline settles on Done, and false on any
    // other step or when the limit passes.
    bool finishes(std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            VideoPipeline::Step step = player.videoStep();
            if (step != VideoPipeline::Step::Sound && step != VideoPipeline::Step::Frames &&
                step != VideoPipeline::Step::Texts)
                return step == VideoPipeline::Step::Done;
            QTest::qWait(100);
        }
        return false;
    }
    fs::path ffmpeg;
};

TEST_F(GlyphreelVideoTest, TenSecondsAt25FpsBecome250FramesThatPlay) {
    fs::path video = dir / "test src.mp4";
    animation::ChildProcess make;
    // ffmpeg's lavfi testsrc makes a 10 s, 25 fps, 160×120 clip, so 250 frames; the output path
    // contains a space and is still passed as one argument.
    ASSERT_TRUE(make.start({ffmpeg.string(), "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                            "testsrc=size=160x120:rate=25:duration=10", "-pix_fmt", "yuv420p", video.string()}));
    ASSERT_EQ(make.wait(), 0);

    player.setVideoPath(video);
    EXPECT_EQ(player.videoInfo().frameTotal, 250);
    EXPECT_EQ(player.videoInfo().durationMs, 10000);
    EXPECT_EQ(player.videoInfo().resolution, "160x120");
    EXPECT_EQ(player.findChild<QLabel*>("字符画大小")->text(), "16x24");

    fs::path out = dir / "anime";
    player.startVideo(VideoPipeline::Goal::Animation, out);
    // Conversion to an animation can be slow, so the limit is 180 s; a timeout or a step other
    // than Done fails the test.
    ASSERT_TRUE(finishes(std::chrono::seconds(180)));
    animation::Playlist playlist;
    ASSERT_TRUE(animation::readPlaylistFile(out / "0.TXTlist", playlist));
    auto lines = animation::frameLines(playlist.frameList);
    ASSERT_EQ(lines.size(), 250u);
    // Frames sit in the "f" subfolder, numbered from 1 and written in the playlist-relative "%"
    // form; the sound is "%0.mp3" beside the playlist.
    EXPECT_EQ(lines.front(), "%f\\_1.txt");
    EXPECT_EQ(lines.back(), "%f\\_250.txt");
    EXPECT_EQ(playlist.settings.durationMs, 10000);
    EXPECT_EQ(playlist.settings.music, "%0.mp3");
    for (int i = 1; i <= 250; ++i) {
        // Each frame is 24 lines of 16 one-byte characters with CRLF between the lines: 24 × 16 +
        // 23 × 2 = 430 bytes. The intermediate pictures must be gone.
        EXPECT_EQ(read(out / "f" / ("_" + std::to_string(i) + ".txt")).size(), 24u * 16 + 23 * 2) << i;
        EXPECT_FALSE(fs::exists(out / "f" / ("_" + std::to_string(i) + ".jpg"))) << i;
    }

    player.loadPaths({out / "0.TXTlist"});
    player.play();
    // One second into a 10000 ms playlist of 250 frames gives 1000 / 10000 × 250 = 25, so frame 25
    // is shown.
    now += 1000;
    player.tick();
    EXPECT_EQ(text(), animation::decodeFileText(read(out / "f" / "_25.txt")));
    EXPECT_NE(text(), animation::decodeFileText(read(out / "f" / "_26.txt")));  // testsrc moves every frame
    player.stop();
}

TEST_F(GlyphreelVideoTest, ConvertingToImagesKeepsTheImagesAndWritesNoTexts) {
    fs::path video = dir / "short.mp4";
    animation::ChildProcess make;
    // 2 s at 5 fps gives the 10 frames checked below.
    ASSERT_TRUE(make.start({ffmpeg.string(), "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                            "testsrc=size=64x48:rate=5:duration=2", "-pix_fmt", "yuv420p", video.string()}));
    ASSERT_EQ(make.wait(), 0);
    player.setVideoPath(video);
    ASSERT_EQ(player.videoInfo().frameTotal, 10);
    player.startVideo(VideoPipeline::Goal::Images, dir / "pictures");
    ASSERT_TRUE(finishes(std::chrono::seconds(60)));
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(fs::is_regular_file(dir / "pictures" / ("_" + std::to_string(i) + ".jpg")));
        EXPECT_FALSE(fs::exists(dir / "pictures" / ("_" + std::to_string(i) + ".txt")));
    }
}

TEST_F(GlyphreelVideoTest, UnreadableVideoLeavesEmptyFieldsAndNoFrames) {
    // 300 bytes of one repeated value, which ffmpeg cannot read as a video.
    write(dir / "broken.mp4", std::string(300, '\x17'));
    player.setVideoPath(dir / "broken.mp4");
    EXPECT_EQ(player.videoInfo().duration, "");
    EXPECT_EQ(player.videoInfo().resolution, "");
    EXPECT_EQ(player.videoInfo().frameTotal, 0);
    player.startVideo(VideoPipeline::Goal::Texts, dir / "texts");
    // The pipeline still ends on Done. fs::is_empty throws on a missing path, so the output folder
    // must exist and be left empty.
    ASSERT_TRUE(finishes(std::chrono::seconds(30)));
    EXPECT_TRUE(fs::is_empty(dir / "texts"));
}

}  // namespace
}  // namespace qm
