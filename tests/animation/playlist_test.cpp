/*
 * Tests the playlist text format and the files built around it: parsing and formatting, the
 * encoding a playlist file is written in, resolving '%' paths against a base folder, packaging
 * into a folder or a zip archive and opening that archive again, the recent-animations list,
 * source classification, command-line splitting, per-command consent and the private work folder.
 * The packaged tests share one fixture of frames, music and a playlist.
 */
#include "animation/Playlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "animation/Loading.h"
#include "animation/RecentAnimations.h"
#include "animation/WorkFolder.h"
#include "base/FileIO.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace qm::animation {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string read(const fs::path& file) {
    std::string bytes;
    // A failed read is recorded as a test failure, but the test goes on with whatever bytes were
    // read.
    EXPECT_TRUE(readFile(file, bytes)) << file;
    return bytes;
}

void write(const fs::path& file, std::string_view bytes) {
    // Parent folders are created first, so fixtures can name nested paths directly.
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(writeFileAtomic(file, bytes).ok) << file;
}

TEST(PlaylistText, KeysInAnyOrderAndListAfterTheMarker) {
    Playlist p = parsePlaylist(
        "[TXTList]\r\n跳帧=2\r\n时长类型=真\r\n间隔时间=33\r\n----------\r\n指定播放时长=4000\r\n"
        "命令行=%run.sh\r\n播放音乐=%a.mp3\r\n===帧列表===\r\na.txt\r\nb.txt");
    EXPECT_TRUE(p.settings.fixedDuration);
    EXPECT_EQ(p.settings.durationMs, 4000);
    EXPECT_EQ(p.settings.intervalMs, 33);
    EXPECT_EQ(p.settings.skip, 2);
    EXPECT_EQ(p.settings.music, "%a.mp3");
    EXPECT_EQ(p.settings.command, "%run.sh");
    EXPECT_EQ(frameLines(p.frameList), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(PlaylistText, AnyModeOtherThanTrueIsFixedInterval) {
    for (const char* value : {"假", "", "true", "1"}) {
        Playlist p = parsePlaylist(std::string("[TXTList]\r\n时长类型=") + value + "\r\n===帧列表===\r\n");
        EXPECT_FALSE(p.settings.fixedDuration) << value;
    }
}

TEST(PlaylistText, PackagedListStartsOnTheMarkerLine) {
    // The first frame follows the marker on the same line, and backslashes stay as written.
    Playlist p = parsePlaylist("[TXTList]\r\n===帧列表===%f\\_1.txt\r\n%f\\_2.txt");
    EXPECT_EQ(frameLines(p.frameList), (std::vector<std::string>{"%f\\_1.txt", "%f\\_2.txt"}));
}

TEST(PlaylistText, ExportedPlaylistLoadsWithTheSameFramesAndFields) {
    Playlist p;
    p.settings = {false, 1234, 55, 3, "%m.mp3", "echo 'hi'"};
    p.frameList = "one.txt\r\n二.txt\r\n%f\\three.txt";
    Playlist back = parsePlaylist(formatPlaylist(p));
    EXPECT_EQ(back.settings, p.settings);
    EXPECT_EQ(frameLines(back.frameList).size(), 3u);
    // The frame list comes back byte for byte, CRLF breaks and the UTF-8 name included.
    EXPECT_EQ(back.frameList, p.frameList);
}

TEST(PlaylistText, FileIsAnsiWhenItCanBeAndUtf8WhenGbkLacksACharacter) {
    TempDir dir;
    Playlist p;
    p.frameList = "帧.txt";
    // Every character here fits GBK, so the file is written in GBK.
    ASSERT_TRUE(writePlaylistFile(dir / "gbk.TXTList", p));
    std::string bytes = read(dir / "gbk.TXTList");
    EXPECT_NE(bytes.find("\xd6\xa1.txt"), std::string::npos);  // 帧 in GBK
    EXPECT_NE(bytes.find("[TXTList]\r\n\xca\xb1\xb3\xa4\xc0\xe0\xd0\xcd=\xd5\xe6\r\n"), std::string::npos);

    p.frameList = "😀.txt";
    ASSERT_TRUE(writePlaylistFile(dir / "emoji.TXTList", p));
    Playlist back;
    // The emoji has no GBK form, so the file falls back to UTF-8, and reading it back gives the
    // same UTF-8 text.
    ASSERT_TRUE(readPlaylistFile(dir / "emoji.TXTList", back));
    EXPECT_EQ(back.frameList, "😀.txt");
}

TEST(PlaylistPaths, PercentStandsForTheBaseFolder) {
    // A leading % is replaced by the base folder and backslashes become path separators.
    EXPECT_EQ(resolvePath("%f\\_1.txt", "/base"), fs::path("/base/f/_1.txt"));
    EXPECT_EQ(resolvePath("%0.mp3", "/base"), fs::path("/base/0.mp3"));
    EXPECT_EQ(resolvePath("/abs/x.txt", "/base"), fs::path("/abs/x.txt"));
    // Every %-word of a command is resolved, not only the first.
    EXPECT_EQ(resolveCommand("%run.sh %a", "/b"), "/b/run.sh /b/a");
}

TEST(PlaylistEstimates, InformationFields) {
    PlayerSettings duration;  // fixed duration, 2000 ms
    PlaylistEstimate e = estimate(duration, 11);
    // Eleven frames over 2000 ms are ten 200 ms gaps, five frames a second.
    EXPECT_EQ(e.framesPerSecond, 5);
    EXPECT_EQ(e.expectedMs, 2000);
    PlayerSettings interval{false, 2000, 10, 2, "", ""};
    e = estimate(interval, 8);  // frames 1 2 4 5 7 8 shown
    EXPECT_EQ(e.shownFrames, 6);
    // Six shown frames leave five gaps, each counted as 40 ms although the interval is 10.
    EXPECT_EQ(e.expectedMs, 5 * 40);
    EXPECT_EQ(secondsText(200), "0.2s");
    EXPECT_EQ(secondsText(2000), "2s");
    // Trailing zeros are dropped: 2000 ms is 2s, not 2.00s.
    EXPECT_EQ(secondsText(2970), "2.97s");
}

class PackagedForms : public ::testing::Test {
protected:
    void SetUp() override {
        write(dir / "src" / "frames" / "a.txt", "AAA");
        write(dir / "other" / "b.txt", "BBB");
        write(dir / "src" / "music.mp3", "ID3 fake");
        playlist.settings.music = "%music.mp3";
        // One frame sits under the source folder and is named relatively; the other lies outside
        // it and is named absolutely.
        playlist.frameList = "%frames\\a.txt\r\n" + (dir / "other" / "b.txt").string();
    }
    TempDir dir;
    Playlist playlist;
};

TEST_F(PackagedForms, FolderHoldsPlaylistMusicAndFrames) {
    fs::path folder = dir / "out.TXTList_File";
    ASSERT_TRUE(packagePlaylist(playlist, dir / "src", folder));
    EXPECT_EQ(read(folder / "0.mp3"), "ID3 fake");
    Playlist packed;
    ASSERT_TRUE(readPlaylistFile(folder / "0.TXTlist", packed));
    EXPECT_EQ(packed.settings.music, "%0.mp3");
    // Both frames, wherever they came from, are copied into f and named from there.
    EXPECT_EQ(packed.frameList, "%f\\a.txt\r\n%f\\b.txt");
    std::vector<std::string> frames;
    for (const auto& line : frameLines(packed.frameList)) frames.push_back(read(resolvePath(line, folder)));
    EXPECT_EQ(frames, (std::vector<std::string>{"AAA", "BBB"}));
    EXPECT_EQ(classifySource(folder), SourceKind::PackagedFolder);
}

TEST_F(PackagedForms, TxtvRoundTripThroughTheArchive) {
    ASSERT_TRUE(writePackagedAnimation(playlist, dir / "src", dir / "staging", dir / "anim.TXTv"));
    auto opened = openPackagedAnimation(dir / "anim.TXTv", dir / "open");
    ASSERT_TRUE(opened);
    // Opening extracts into the given folder and returns the root playlist's path.
    EXPECT_EQ(*opened, dir / "open" / "0.TXTlist");
    Playlist back;
    ASSERT_TRUE(readPlaylistFile(*opened, back));
    ASSERT_EQ(frameLines(back.frameList).size(), 2u);
    EXPECT_EQ(read(resolvePath(frameLines(back.frameList)[1], dir / "open")), "BBB");
    EXPECT_EQ(classifySource(dir / "anim.TXTv"), SourceKind::Packaged);
}

TEST_F(PackagedForms, TxtvWithoutRootPlaylistOrWithAnEscapingEntryGivesNothing) {
    test::writeZip(dir / "nested.txtv", {{"inner/0.TXTlist", "[TXTList]\r\n"}});
    // The archive's only playlist sits in a subfolder, not at the root, so nothing is opened.
    EXPECT_FALSE(openPackagedAnimation(dir / "nested.txtv", dir / "n"));

    test::writeZip(dir / "evil.TXTv", {{"0.TXTlist", "[TXTList]\r\n"}, {"../escaped.txt", "x"}});
    fs::create_directories(dir / "work");
    std::string error;
    EXPECT_FALSE(openPackagedAnimation(dir / "evil.TXTv", dir / "work", &error));
    // Told in Chinese, naming the refused entry.
    EXPECT_EQ(error, "无法载入 TXTv 动画文件 evil.TXTv：其中的条目 ../escaped.txt 指向目标文件夹以外，已拒绝解压。");
    EXPECT_FALSE(fs::exists(dir / "escaped.txt"));
    // Not even the valid root playlist is extracted: the escaping entry is refused before anything
    // is written.
    EXPECT_FALSE(fs::exists(dir / "work" / "0.TXTlist"));
}

TEST(RecentList, NewestFirstOnceEachAndTwentyAtMost) {
    TempDir dir;
    RecentAnimations recent(dir / "Glyphreel" / "list.ini");
    EXPECT_TRUE(recent.entries().empty());
    ASSERT_TRUE(recent.add("/a.TXTList"));
    ASSERT_TRUE(recent.add("/b.TXTList"));
    // Adding an entry already present moves it to the front instead of listing it twice.
    ASSERT_TRUE(recent.add("/a.TXTList"));
    EXPECT_EQ(recent.entries(), (std::vector<std::string>{"/a.TXTList", "/b.TXTList"}));
    std::string file = read(recent.file());
    EXPECT_NE(file.find("\xd7\xdc\xca\xfd=0"), std::string::npos);  // 总数=0 in GBK

    for (int i = 1; i <= 21; ++i) ASSERT_TRUE(recent.add("/p" + std::to_string(i)));
    std::vector<std::string> entries = recent.entries();
    // 23 distinct paths were added, but only the newest 20 are kept.
    ASSERT_EQ(entries.size(), 20u);
    EXPECT_EQ(entries.front(), "/p21");
    EXPECT_EQ(entries.back(), "/p2");  // the 21st pushed /p1 out of key 20
}

TEST(Loading, PathsAreClassifiedByExtensionWithoutRegardToCase) {
    TempDir dir;
    write(dir / "clip.mkv", "v");
    struct Case {
        fs::path path;
        SourceKind kind;
    } cases[] = {
        {dir / "x.TXTlist", SourceKind::Playlist}, {dir / "x.txtLIST", SourceKind::Playlist},
        {dir / "x.txtv", SourceKind::Packaged},    {dir / "p.JPEG", SourceKind::Image},
        {dir / "p.gif", SourceKind::Image},        {dir / "clip.mkv", SourceKind::Video},
        {dir / "none.mkv", SourceKind::Missing},   {dir.path(), SourceKind::Missing},
    };
    // Extension alone decides for playlists, archives and images, none of which are written here;
    // a video must exist, and a folder is Missing.
    for (const auto& c : cases) EXPECT_EQ(classifySource(c.path), c.kind) << c.path;
}

TEST(CommandLine, SplitLikeAShellWithoutOne) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"player  -q a.mp3", {"player", "-q", "a.mp3"}},
        {"\"/my dir/run\" 'x y' z", {"/my dir/run", "x y", "z"}},
        {"echo $(rm -rf ~); ls", {"echo", "$(rm", "-rf", "~);", "ls"}},
        {"a\\ b \"q\\\"t\" ''", {"a b", "q\"t", ""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Quotes and backslashes group and escape as in a shell, but nothing is expanded: $( and ~
        // stay literal text.
        auto words = splitCommandLine(c.text);
        ASSERT_TRUE(words) << c.text;
        EXPECT_EQ(*words, c.words) << c.text;
    }
    // An unclosed quote of either kind gives no words at all.
    EXPECT_FALSE(splitCommandLine("run \"open"));
    EXPECT_FALSE(splitCommandLine("run 'open"));
}

TEST(CommandLine, ConsentIsPerPlaylistAndCommand) {
    CommandConsent consent;
    EXPECT_FALSE(consent.allowed("/a.TXTv", "run"));
    consent.allow("/a.TXTv", "run");
    EXPECT_TRUE(consent.allowed("/a.TXTv", "run"));
    EXPECT_FALSE(consent.allowed("/b.TXTv", "run"));
    // Consent is for the exact playlist and command text; another playlist or added arguments need
    // it again.
    EXPECT_FALSE(consent.allowed("/a.TXTv", "run --other"));
}

TEST(WorkFolder, PrivateFolderUnderTmpdir) {
    TempDir dir;
    const char* old = std::getenv("TMPDIR");
    std::string saved = old ? old : "";
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    WorkFolderResult first = freshWorkFolder("Txtv");
    ASSERT_FALSE(first.path.empty()) << first.error;
    // The work folder sits three levels under TMPDIR, and the level two above it is the user's
    // folder, made private with mode 0700.
    EXPECT_EQ(first.path.parent_path().parent_path().parent_path(), dir.path());
    struct stat info {};
    ASSERT_EQ(::stat(first.path.parent_path().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700);
    write(first.path / "left.txt", "x");
    // A second call gives a fresh folder: the file left in the previous one is not there.
    EXPECT_FALSE(fs::exists(freshWorkFolder("Txtv").path / "left.txt"));

    // A link planted where the user's folder belongs is not followed.
    TempDir elsewhere;
    fs::remove_all(first.path.parent_path().parent_path());
    fs::create_directory_symlink(elsewhere.path(), first.path.parent_path().parent_path());
    WorkFolderResult planted = freshWorkFolder("Txtv");
    // With the user's folder replaced by a symlink, no path is given and an error says why.
    EXPECT_TRUE(planted.path.empty());
    EXPECT_FALSE(planted.error.empty());
    // TMPDIR is restored, or unset if it was unset before, so later tests see the old value.
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace qm::animation
