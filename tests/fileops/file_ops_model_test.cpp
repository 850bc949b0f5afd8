/*
 * Tests for the file-operations model in two groups. Free helpers come first: byte counts shown as
 * size text, Linux name legality, splitting a path into folder, name and type, icons by type, and
 * line splitting. Then a FileOpsModel works on temporary folders. A drop fills its rows in rename
 * mode. Text received in new mode replaces the rows. exportText writes rows out as lines and
 * receive reads lines back. carryOut then renames or creates, counting successes and failures.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/FileIO.h"
#include "fileops/FileOpsModel.h"
#include "support/FileContent.h"
#include "support/TempDir.h"

namespace qm::fileops {
namespace {
namespace fs = std::filesystem;

// Parent folders are made first, so callers can name nested relative paths. A failed ASSERT here
// returns only from this helper, and the calling test goes on.
void writeBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(writeFileAtomic(path, bytes)) << path;
}

// The model gives folders with a trailing slash (as in "/srv/x/"), so expected values are built
// the same way.
std::string folderOf(const fs::path& folder) {
    return folder.string() + "/";
}

// ---- names, sizes, icons

TEST(FileNames, SizeTextRoundsToThreeDecimalsThenCuts) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // Sizes are scaled to the largest unit whose value, rounded to three decimals, is at least 1,
    // then cut to a whole number. For 2000 bytes: 2000 / 1024 = 1.953125, rounded to 1.953, cut to
    // "1 KB". For 1048000 bytes: 0.99945 MB rounds to 0.999, so KB is used, and 1023.4375 is cut
    // to 1023.
    const Case cases[] = {
        {1572864, "1 MB"},     // 1.5 MB
        {2000, "1 KB"},        // 1.953 KB
        {300, "300 字节"},     //
        {0, "0 字节"},         //
        {1023, "1023 字节"},   // 0.999 KB rounds to 0.999, cut to 0
        {1024, "1 KB"},        //
        {1048575, "1 MB"},     // 0.99999905 MB rounds to 1.000
        {1048000, "1023 KB"},  // 0.99945 MB rounds to 0.999 (0 MB); 1023.4375 KB
        {10 * 1048576 + 1, "10 MB"},
    };
    // Streaming the byte count names the failing case, since the table runs in one test.
    for (const Case& c : cases) EXPECT_EQ(sizeText(c.bytes), c.text) << c.bytes;
}

TEST(FileNames, LegalityFollowsTheLinuxRules) {
    // Length is counted in bytes, not characters. 85 three-byte characters make exactly 255 bytes,
    // the limit, and the extra "x" below makes 256.
    const std::string chinese85 = [] {
        std::string s;
        for (int i = 0; i < 85; ++i) s += "中";  // 3 bytes each: 255
        return s;
    }();
    struct Case {
        std::string name;
        bool legal;
    };
    // Only the empty name, ".", "..", a slash, a NUL byte or more than 255 bytes make a name
    // illegal. Backslash, colon and wildcards pass.
    const Case cases[] = {
        {"a.txt", true},
        {"...", true},
        {" ", true},
        {"a\\b:c*?", true},  // only Windows forbids these
        {std::string(255, 'x'), true},
        {chinese85, true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {std::string("a\0b", 3), false},
        {std::string(256, 'x'), false},
        {chinese85 + "x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isLegalName(c.name), c.legal) << c.name;
}

TEST(FileNames, PathsSplitIntoFolderNameAndType) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* type;
    };
    // The type is what follows the last dot of the final component. A name whose only dot leads
    // (".bashrc") has no type. A dot in the folder part ("/a.b/c") does not count. A trailing dot
    // ("x.") is dropped, leaving an empty type.
    const Case cases[] = {
        {"/a/x.txt", "/a/", "x", "txt"},
        {"/a/x.tar.gz", "/a/", "x.tar", "gz"},
        {"/a/Makefile", "/a/", "Makefile", ""},
        {"/a/.bashrc", "/a/", ".bashrc", ""},
        {"/a/.config.bak", "/a/", ".config", "bak"},
        {"x.", "", "x", ""},
        {"/a.b/c", "/a.b/", "c", ""},
    };
    for (const Case& c : cases) {
        const NameParts parts = splitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.type, c.type) << c.path;
    }
}

TEST(FileNames, IconsFollowTheTypeWithoutRegardToCase) {
    struct Case {
        const char* type;
        RowIcon icon;
    };
    // Matching ignores case but needs the whole type, so "txtx" gets no icon. "文件夹" is the type
    // text folder rows carry. An empty type has its own icon, unlike an unknown one such as "mp3".
    const Case cases[] = {
        {"txt", RowIcon::Text},   {"TXT", RowIcon::Text},     {"文件夹", RowIcon::Folder},
        {"", RowIcon::NoType},    {"mp4", RowIcon::Video},    {"MKV", RowIcon::Video},
        {"Rmvb", RowIcon::Video}, {"lnk", RowIcon::Shortcut}, {"desktop", RowIcon::Shortcut},
        {"mp3", RowIcon::None},   {"txtx", RowIcon::None},
    };
    for (const Case& c : cases) EXPECT_EQ(rowIcon(c.type), c.icon) << c.type;
}

TEST(FileNames, LinesSplitAtCrLfAndLf) {
    // Both CRLF and LF end a line. An empty text is one empty line, and a final break leaves an
    // empty last line. lineBreakOf reports the first break found and falls back to CRLF when there
    // is none.
    EXPECT_EQ(splitLines("a\r\nb\nc"), (std::vector<std::string_view>{"a", "b", "c"}));
    EXPECT_EQ(splitLines(""), (std::vector<std::string_view>{""}));
    EXPECT_EQ(splitLines("a\r\n"), (std::vector<std::string_view>{"a", ""}));
    EXPECT_EQ(lineBreakOf("a\nb"), "\n");
    EXPECT_EQ(lineBreakOf("a\r\nb"), "\r\n");
    EXPECT_EQ(lineBreakOf("no break"), "\r\n");
}

// ---- the model on temporary folders

class FileOpsModelTest : public ::testing::Test {
protected:
    fs::path file(const std::string& relative, std::string_view bytes = "") {
        const fs::path path = dir / relative;
        writeBytes(path, bytes);
        return path;
    }
    // Each test gets a fresh temporary folder and a fresh model, so no rows or files carry over.
    test::TempDir dir;
    FileOpsModel model;
};

TEST_F(FileOpsModelTest, DropFromTwoFoldersFillsBothListsAndSaysManyPaths) {
    const fs::path x = file("a/x.txt", std::string(2000, 'x'));
    const fs::path y = file("b/y.mp3", "abc");
    // A path that does not exist gives no row. The two rows that remain come from different
    // folders, which is why the path field shows the many-paths text instead of a folder.
    model.drop({x, dir / "missing.txt", y});
    ASSERT_EQ(model.rows().size(), 2u);
    EXPECT_EQ(model.rows()[0].name, "x");
    EXPECT_EQ(model.rows()[0].type, "txt");
    EXPECT_EQ(model.rows()[0].size, "1 KB");
    EXPECT_EQ(model.rows()[0].folder, folderOf(dir / "a"));
    EXPECT_EQ(model.rows()[1].name, "y");
    EXPECT_EQ(model.rows()[1].type, "mp3");
    EXPECT_EQ(model.rows()[1].size, "3 字节");
    EXPECT_EQ(model.pathField(), "-多个路径-");
    ASSERT_EQ(model.infoRows().size(), 2u);
    EXPECT_EQ(model.infoRows()[1][InfoName], "y");
    EXPECT_EQ(model.infoRows()[1][InfoSize], "3 字节");
    EXPECT_EQ(model.infoRows()[1][InfoModified].size(), 19u);  // YYYY-MM-DD HH:MM:SS
    EXPECT_EQ(model.listMode(), ListMode::Rename);
    EXPECT_FALSE(model.pathFieldShown());
}

TEST_F(FileOpsModelTest, DropFromOneFolderPutsThatFolderInThePathField) {
    const fs::path x = file("a/x.txt");
    const fs::path folder = dir / "a" / "v1.2";
    fs::create_directories(folder);
    file("a/v1.2/inner.bin", std::string(3000, 'z'));
    model.options().folderTotals = true;
    // Both items sit directly in "a", so that single folder fills the path field. folderTotals is
    // switched on to make the folder row report its content's 3000 bytes.
    model.drop({x, folder});
    ASSERT_EQ(model.rows().size(), 2u);
    EXPECT_EQ(model.pathField(), folderOf(dir / "a"));
    // A folder keeps its whole name; its size is its content's.
    EXPECT_EQ(model.rows()[1].name, "v1.2");
    EXPECT_EQ(model.rows()[1].type, "文件夹");
    EXPECT_EQ(model.rows()[1].size, "2 KB");  // 2.9296875 rounds to 2.930, cut to 2
}

TEST_F(FileOpsModelTest, ExportFollowsTheOptions) {
    file("a/x.txt", std::string(2000, 'x'));
    model.drop({dir / "a" / "x.txt"});
    struct Case {
        bool fullPaths, noType, withSize;
        std::string text;
    };
    const std::string folder = folderOf(dir / "a");
    // The size is appended after six spaces and "大小：". fullPaths puts the row's folder in front,
    // and noType drops the dot and type. The default break is CRLF, ending every line.
    const Case cases[] = {
        {false, false, false, "x.txt\r\n"},           {false, false, true, "x.txt      大小：1 KB\r\n"},
        {false, true, true, "x      大小：1 KB\r\n"}, {true, false, false, folder + "x.txt\r\n"},
        {true, true, false, folder + "x\r\n"},
    };
    for (const Case& c : cases) {
        model.options().fullPaths = c.fullPaths;
        model.options().noType = c.noType;
        model.options().withSize = c.withSize;
        EXPECT_EQ(model.exportText(), c.text);
    }
    // The options left by the last case (full paths, no type) still apply. Only the line break
    // given here changes.
    EXPECT_EQ(model.exportText("\n"), folder + "x\n");
}

TEST_F(FileOpsModelTest, KeepTypesTicksNoTypeAlong) {
    // Turning keepTypes on also ticks noType. Turning it off leaves noType as it was.
    model.setKeepTypes(true);
    EXPECT_TRUE(model.options().keepTypes);
    EXPECT_TRUE(model.options().noType);
    model.setKeepTypes(false);
    EXPECT_FALSE(model.options().keepTypes);
    EXPECT_TRUE(model.options().noType);
}

TEST_F(FileOpsModelTest, RenameModeTakesNewNamesAndTypes) {
    struct Case {
        bool keepTypes;
        const char* text;
        const char* first;
        const char* second;
    };
    // With keepTypes, the row's own type replaces the one the line gives, so "c.md" renames a.txt
    // to c.txt.
    const Case cases[] = {
        {false, "c.md\r\nd.txt", "c.md", "d.txt"},
        {true, "c.md\r\nd.txt", "c.txt", "d.txt"},
        {false, "c.md\nd.txt\n", "c.md", "d.txt"},  // an LF document, a final break
        {false, "c\r\nd.txt", "c", "d.txt"},        // no type: no trailing dot
    };
    for (const Case& c : cases) {
        // Each case has its own folder and model, so names made by one case cannot clash with the
        // next.
        test::TempDir place;
        ASSERT_TRUE(writeFileAtomic(place / "a.txt", "A"));
        ASSERT_TRUE(writeFileAtomic(place / "b.txt", "B"));
        FileOpsModel m;
        m.setKeepTypes(c.keepTypes);
        m.drop({place / "a.txt", place / "b.txt"});
        // Received lines pair with the dropped rows in order. The second argument asks for name
        // checking, which is off here.
        m.receive(c.text, false);
        const CarryOutCounts counts = m.carryOut();
        EXPECT_EQ(counts.mode, ListMode::Rename);
        EXPECT_EQ(counts.succeeded, 2) << c.text;
        EXPECT_EQ(counts.failed, 0) << c.text;
        EXPECT_EQ(test::contentOf(place / c.first), "A") << c.text;
        EXPECT_EQ(test::contentOf(place / c.second), "B") << c.text;
        EXPECT_FALSE(fs::exists(place / "a.txt")) << c.text;
    }
}

TEST_F(FileOpsModelTest, RenameOntoAnExistingNameIsAnErrorAndKeepsBothFiles) {
    const fs::path a = file("a.txt", "first");
    const fs::path b = file("b.txt", "second");
    model.drop({a});
    model.receive("b.txt", false);
    // The rename onto b.txt is refused and counted as a failure, not carried out as a replacement.
    const CarryOutCounts counts = model.carryOut();
    EXPECT_EQ(counts.succeeded, 0);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(test::contentOf(a), "first");
    EXPECT_EQ(test::contentOf(b), "second");
}

TEST_F(FileOpsModelTest, RenameNeverReplacesWhateverStandsThere) {
    const fs::path a = file("a.txt", "first");
    const fs::path folder = dir / "taken";
    fs::create_directories(folder);
    const fs::path other = file("other/x", "x");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    // A dangling link counts as standing there even though its target is missing. Neither it nor
    // the folder may be replaced.
    for (const fs::path& target : {folder, dir / "dangling"}) {
        EXPECT_FALSE(renameNoReplace(a, target)) << target;
        EXPECT_EQ(test::contentOf(a), "first");
    }
    // A folder onto a folder.
    EXPECT_FALSE(renameNoReplace(dir / "other", folder));
    EXPECT_EQ(test::contentOf(other), "x");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    // And a free name works.
    EXPECT_TRUE(renameNoReplace(a, dir / "free.txt"));
    EXPECT_EQ(test::contentOf(dir / "free.txt"), "first");
}

// A file system without RENAME_NOREPLACE (older NFS, some FUSE): the
// fallbacks refuse an existing target just the same.
TEST_F(FileOpsModelTest, RenameNeverReplacesWithoutNoReplaceSupport) {
    // renameat2 is stubbed to fail with EINVAL, as on a file system that lacks RENAME_NOREPLACE.
    // This forces the fallback paths.
    setRenameat2FunctionForTests([](int, const char*, int, const char*, unsigned) {
        errno = EINVAL;
        return -1;
    });
    const fs::path a = file("a.txt", "first");
    const fs::path b = file("b.txt", "second");
    fs::create_directories(dir / "folder");
    fs::create_directories(dir / "taken");
    // File onto file, folder onto folder and folder onto file must all be refused by the fallback
    // as well.
    EXPECT_FALSE(renameNoReplace(a, b));
    EXPECT_FALSE(renameNoReplace(dir / "folder", dir / "taken"));
    EXPECT_FALSE(renameNoReplace(dir / "folder", b));
    EXPECT_EQ(test::contentOf(a), "first");
    EXPECT_EQ(test::contentOf(b), "second");
    EXPECT_TRUE(renameNoReplace(a, dir / "c.txt"));
    EXPECT_TRUE(renameNoReplace(dir / "folder", dir / "moved"));
    // The stub is process-wide. It is cleared here so the checks that follow, and later tests, use
    // the real call.
    setRenameat2FunctionForTests(nullptr);
    EXPECT_EQ(test::contentOf(dir / "c.txt"), "first");
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::is_directory(dir / "moved"));
}

TEST_F(FileOpsModelTest, RowsWithoutALineOrWithAnIllegalNewNameAreErrors) {
    const fs::path a = file("a.txt", "A");
    const fs::path b = file("b.txt", "B");
    const fs::path c = file("c.txt", "C");
    fs::create_directories(dir / "sub");
    model.drop({a, b, c});
    // Line 2 would move the file into "sub"; line 3 is missing.
    model.receive("x.txt\r\nsub/y.txt", false);
    const CarryOutCounts counts = model.carryOut();
    EXPECT_EQ(counts.succeeded, 1);
    EXPECT_EQ(counts.failed, 2);
    EXPECT_EQ(test::contentOf(dir / "x.txt"), "A");
    EXPECT_EQ(test::contentOf(b), "B");
    EXPECT_EQ(test::contentOf(c), "C");
    EXPECT_FALSE(fs::exists(dir / "sub" / "y.txt"));
}

TEST_F(FileOpsModelTest, FolderRowsRenameByTheirWholeName) {
    fs::create_directories(dir / "v1.2");
    file("v1.2/keep", "k");
    model.drop({dir / "v1.2"});
    model.options().fullPaths = true;
    const std::string exported = model.exportText();
    // A folder row is exported with ".文件夹" as its type. When that suffix is received, the row is
    // taken as a folder named by everything before it, so "v2.0" keeps its ".0".
    EXPECT_EQ(exported, folderOf(dir.path()) + "v1.2.文件夹\r\n");
    model.receive(folderOf(dir.path()) + "v2.0.文件夹\r\n", false);
    EXPECT_EQ(model.carryOut().succeeded, 1);
    EXPECT_EQ(test::contentOf(dir / "v2.0" / "keep"), "k");
}

TEST_F(FileOpsModelTest, NewModeCreatesFilesOrFolders) {
    struct Case {
        bool allFolders;
        bool xIsFolder;
        const char* xName;
        bool yIsFolder;
    };
    // With setAllFolders every row becomes a folder, and "x.txt" is made as folder "x". Without it
    // both lines become empty files, "y" with no type.
    const Case cases[] = {
        {true, true, "x", true},
        {false, false, "x.txt", false},
    };
    for (const Case& c : cases) {
        test::TempDir place;
        fs::create_directories(place / "tmp");
        FileOpsModel m;
        m.options().newMode = true;
        m.receive("x.txt\r\ny", false);
        EXPECT_EQ(m.listMode(), ListMode::New);
        EXPECT_TRUE(m.pathFieldShown());
        if (c.allFolders) m.setAllFolders();
        m.setPathField((place / "tmp").string());  // no "/" at the end
        const CarryOutCounts counts = m.carryOut();
        EXPECT_EQ(counts.mode, ListMode::New);
        EXPECT_EQ(counts.succeeded, 2);
        EXPECT_EQ(counts.failed, 0);
        EXPECT_EQ(fs::is_directory(place / "tmp" / c.xName), c.xIsFolder);
        EXPECT_TRUE(fs::exists(place / "tmp" / c.xName));
        EXPECT_EQ(fs::is_directory(place / "tmp" / "y"), c.yIsFolder);
        if (!c.xIsFolder) EXPECT_EQ(fs::file_size(place / "tmp" / c.xName), 0u);
    }
}

TEST_F(FileOpsModelTest, NewModeNeverEmptiesAnExistingFile) {
    const fs::path x = file("x.txt", "precious");
    model.options().newMode = true;
    model.receive("x.txt\r\nz.txt", false);
    model.setPathField(dir.path().string() + "/");
    const CarryOutCounts counts = model.carryOut();
    // x.txt already exists, so its row fails instead of emptying the file. Only z.txt is created.
    EXPECT_EQ(counts.succeeded, 1);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(test::contentOf(x), "precious");
    EXPECT_TRUE(fs::exists(dir / "z.txt"));
}

TEST_F(FileOpsModelTest, NewModeWithoutAPathSaysSoAndDoesNothing) {
    model.options().newMode = true;
    model.receive("x.txt", false);
    // Both an empty field and the warning text itself count as no path. carryOut does not run and
    // puts the warning into the field.
    for (const char* field : {"", "路径不能为空！"}) {
        model.setPathField(field);
        const CarryOutCounts counts = model.carryOut();
        EXPECT_FALSE(counts.ran);
        EXPECT_EQ(counts.succeeded + counts.failed, 0);
        EXPECT_EQ(model.pathField(), "路径不能为空！");
    }
    // A relative place would be the working folder's: nothing is made there.
    model.setPathField("relative");
    // A relative path is not resolved against the working folder. The run happens, but its row
    // fails.
    const CarryOutCounts counts = model.carryOut();
    EXPECT_EQ(counts.failed, 1);
    EXPECT_FALSE(fs::exists("relative/x.txt"));
}

TEST_F(FileOpsModelTest, ReceivedNamesAreCheckedWhenTheSettingAsks) {
    model.options().newMode = true;
    const std::string text = "ok.txt\r\na/b\r\n\r\n..\r\n" + std::string(256, 'n');
    struct Case {
        bool check;
        std::vector<bool> flagged;
    };
    // With checking on, "a/b", the empty line, ".." and the 256-byte name are flagged and shown
    // with the warning text. With checking off, none are flagged.
    const Case cases[] = {
        {true, {false, true, true, true, true}},
        {false, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        model.receive(text, c.check);
        ASSERT_EQ(model.rows().size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(model.rows()[i].illegalName, c.flagged[i]) << i;
            EXPECT_EQ(model.rows()[i].shownName() == "文件名可能有非法字符", c.flagged[i]) << i;
        }
    }
    // Only the legal name is made, flagged or not; "a/b" does not reach into a subfolder.
    fs::create_directories(dir / "a");
    model.setPathField(dir.path().string());
    // The last receive had checking off, yet carryOut still makes only "ok.txt" and fails the four
    // illegal names.
    const CarryOutCounts counts = model.carryOut();
    EXPECT_EQ(counts.succeeded, 1);
    EXPECT_EQ(counts.failed, 4);
    EXPECT_TRUE(fs::exists(dir / "ok.txt"));
    EXPECT_FALSE(fs::exists(dir / "a" / "b"));
}

TEST_F(FileOpsModelTest, FullPathLinesGiveNameTypeAndFolder) {
    model.options().newMode = true;
    model.options().fullPaths = true;
    model.receive("/srv/x/a.txt\r\nb", false);
    ASSERT_EQ(model.rows().size(), 2u);
    EXPECT_EQ(model.rows()[0].folder, "/srv/x/");
    EXPECT_EQ(model.rows()[0].name, "a");
    EXPECT_EQ(model.rows()[0].type, "txt");
    EXPECT_EQ(model.rows()[1].folder, "");
    EXPECT_EQ(model.rows()[1].name, "b");
    // Selecting a row shows that row's folder in the path field.
    model.selectRow(0);
    EXPECT_EQ(model.pathField(), "/srv/x/");
    // A drop goes back to rename mode.
    model.drop({file("q.txt")});
    EXPECT_EQ(model.listMode(), ListMode::Rename);
    EXPECT_FALSE(model.pathFieldShown());
}

TEST_F(FileOpsModelTest, TheResultPanelTogglesAtEachCarryOut) {
    EXPECT_FALSE(model.resultShown());
    // The result panel toggles even when there are no rows to carry out.
    model.carryOut();
    EXPECT_TRUE(model.resultShown());
    model.carryOut();
    EXPECT_FALSE(model.resultShown());
}

TEST_F(FileOpsModelTest, ColumnTextAndInsertion) {
    model.drop({file("one.txt"), file("two")});
    // Cells are joined with the given break (CRLF by default). An empty cell is written as a TAB,
    // and an unknown column index gives an empty string.
    EXPECT_EQ(model.columnText(InfoName), "one\r\ntwo");
    EXPECT_EQ(model.columnText(InfoType), "txt\r\n\t");  // an empty cell is a TAB
    EXPECT_EQ(model.columnText(InfoTitle, "\n"), "\t\n\t");
    EXPECT_EQ(model.columnText(99), "");

    struct Case {
        const char* editor;
        const char* column;
        const char* merged;
    };
    const Case cases[] = {
        {"a\r\nb", "1\r\n2", "a1\r\nb2"}, {"a\r\nb\r\nc", "1", "a1\r\nb\r\nc"}, {"a", "1\r\n2\r\n3", "a1\r\n2\r\n3"},
        {"", "1\r\n2", "1\r\n2"},         {"a\nb", "\t\r\n2", "a\t\r\nb2"},
    };
    // Column line i is appended to editor line i. Extra editor lines stay as they are, and extra
    // column lines become new lines. The output uses the break passed in, even for an LF editor
    // text.
    for (const Case& c : cases) EXPECT_EQ(FileOpsModel::mergeColumn(c.editor, c.column, "\r\n"), c.merged) << c.editor;
}

}  // namespace
}  // namespace qm::fileops
