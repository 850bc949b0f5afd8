// File associations written into scratch XDG folders. The cache tools are
// recorded, not run, except where the real tools check the written files.

#include <gtest/gtest.h>

#include "codec/TextCodec.h"
#include "shellintegration/FileAssociations.h"
#include "shellintegration/MimeAppsList.h"
#include "shellintegration/ShellRig.h"
#include "shellintegration/ShellTools.h"
#include "support/FileContent.h"
#include "support/Process.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::contentOf;

// Replaces real tool execution: it records each argument list and reports exit 0. Only
// "missing-tool" reports as unavailable, so every cache tool looks installed.
class RecordingRunner : public ToolRunner {
public:
    bool available(std::string_view program) const override { return program != "missing-tool"; }
    int run(const std::vector<std::string>& arguments) override {
        runs.push_back(arguments);
        return 0;
    }
    std::vector<std::vector<std::string>> runs;
};

// Finds the first line beginning "type=" in any group and returns the rest of that line.
// Prepending "\n" lets a key on the very first line match. The result is empty when the key or the
// file is absent, and a last line with no newline is taken to the end of the text.
std::string mimeDefault(const FileAssociations& associations, std::string_view type) {
    std::string text;
    readFile(associations.mimeAppsPath(), text);
    std::string key = "\n" + std::string(type) + "=";
    text = "\n" + text;
    size_t at = text.find(key);
    if (at == std::string::npos) return {};
    size_t end = text.find('\n', at + key.size());
    return text.substr(at + key.size(), end - at - key.size());
}

class FileAssociationsTest : public ::testing::Test {
protected:
    test::ShellRig rig;
    RecordingRunner runner;
    // The icon folder under UserData/Skins/ICO does not exist at first, so icon lookups start from
    // theme names.
    FileAssociations associations{rig.where, rig.dir / "UserData" / "Skins" / "ICO", runner};
    // The path holds non-ASCII text, a space, double quotes and a single quote, so the Exec
    // quoting in the written entry is exercised.
    fs::path program = rig.dir / "程序 \"quoted\" dir" / "quill'mere";

    // associate refuses a path that is missing or is a folder, so the program must exist as an
    // executable file.
    void SetUp() override {
        fs::create_directories(program.parent_path());
        ASSERT_TRUE(writeFileAtomic(program, "#!/bin/sh\n"));
        fs::permissions(program, fs::perms::owner_all);
    }
};

TEST_F(FileAssociationsTest, AssociateThenRemoveRestoresThePreviousDefault) {
    // The file holds a comment, another editor's default for text/plain, an unrelated default and
    // an Added Associations group, all of which must come back byte for byte.
    const std::string before =
        "# mine\n[Default Applications]\ntext/plain=org.gnome.TextEditor.desktop;\nimage/png=eog.desktop;\n\n"
        "[Added Associations]\ntext/plain=vim.desktop;\n";
    ASSERT_TRUE(writeFileAtomic(associations.mimeAppsPath(), before));

    ASSERT_TRUE(associations.associate("txt", program));
    EXPECT_EQ(mimeDefault(associations, "text/plain"), "quillmere-txt.desktop;");
    // Associating twice must still remember what came before us.
    ASSERT_TRUE(associations.associate("txt", program));
    // After writing an entry, the desktop database is refreshed for the applications folder under
    // the data home.
    EXPECT_EQ(runner.runs.back(),
              (std::vector<std::string>{"update-desktop-database", (rig.where.dataHome / "applications").string()}));

    ASSERT_TRUE(associations.removeAssociation("txt"));
    // Even after two associations, removal restores the earlier default and the exact bytes, and
    // deletes the entry file.
    EXPECT_EQ(contentOf(associations.mimeAppsPath()), before);
    EXPECT_FALSE(fs::exists(associations.entryPath("txt")));
}

// Associating and removing again leaves every other byte of the user's
// file as it was: blank lines between groups, comments, spacing, order.
TEST_F(FileAssociationsTest, RemovalLeavesTheRestOfMimeappsListByteForByte) {
    // The cases vary group order, trailing blank lines, an empty group, spaces around '=', CRLF
    // endings and a missing final newline.
    const char* const files[] = {
        "[Default Applications]\nimage/png=eog.desktop;\n\n[Added Associations]\ntext/x-log=vim.desktop;\n",
        "[Added Associations]\ntext/x-log=vim.desktop;\n\n[Default Applications]\nimage/png=eog.desktop;\n\n",
        "[Added Associations]\ntext/x-log=vim.desktop;\n",
        "[Added Associations]\ntext/x-log=vim.desktop;\n\n",
        "# kept\n\n[Default Applications]\n\n[Removed Associations]\nimage/png=x.desktop;\n",
        "[Default Applications]\ntext/x-log = other.desktop;\n\n[Added Associations]\nimage/png=eog.desktop;\n",
        "[Default Applications]\r\nimage/png=eog.desktop;\r\n\r\n[Added Associations]\r\n",
        "[Default Applications]\nimage/png=eog.desktop;",
    };
    for (const char* before : files) {
        SCOPED_TRACE(before);
        ASSERT_TRUE(writeFileAtomic(associations.mimeAppsPath(), before));
        ASSERT_TRUE(associations.associate("log", program));
        ASSERT_TRUE(associations.associate("log", program));  // twice, as users do
        // MimeAppsList reads the value within its group, unlike mimeDefault, which ignores groups.
        EXPECT_EQ(MimeAppsList(contentOf(associations.mimeAppsPath())).value("Default Applications", "text/x-log"),
                  "quillmere-log.desktop;");
        ASSERT_TRUE(associations.removeAssociation("log"));
        EXPECT_EQ(contentOf(associations.mimeAppsPath()), before);
    }
}

TEST_F(FileAssociationsTest, WithoutPreviousDefaultRemovalDropsTheKey) {
    // The rig's glob list maps *.ini to text/x-ini, and the file starts with no default for it.
    ASSERT_TRUE(associations.associate("ini", program));
    EXPECT_EQ(mimeDefault(associations, "text/x-ini"), "quillmere-ini.desktop;");
    ASSERT_TRUE(associations.removeAssociation("ini"));
    EXPECT_EQ(mimeDefault(associations, "text/x-ini"), "");
    // The group the association made goes with it.
    EXPECT_EQ(contentOf(associations.mimeAppsPath()), "");
}

TEST_F(FileAssociationsTest, RemovalLeavesAnotherProgramsDefault) {
    // The file is overwritten after associating, as if another program took the type; removal sees
    // a default that is not its own and leaves the file untouched.
    ASSERT_TRUE(associations.associate("log", program));
    const std::string changed = "[Default Applications]\ntext/x-log=other.desktop;\n";
    ASSERT_TRUE(writeFileAtomic(associations.mimeAppsPath(), changed));
    ASSERT_TRUE(associations.removeAssociation("log"));
    EXPECT_EQ(contentOf(associations.mimeAppsPath()), changed);
}

TEST_F(FileAssociationsTest, IconsFollowTheWindowsChoices) {
    EXPECT_EQ(associations.iconOf("ini"), "preferences-system");
    EXPECT_EQ(associations.iconOf("txt"), "text-x-generic");
    EXPECT_EQ(associations.iconOf("log"), "text-x-generic");
    // No picture in the folder: a theme icon rather than a path to nothing.
    EXPECT_EQ(associations.iconOf("TXTv"), "text-x-generic");
    const fs::path icons = rig.dir / "UserData" / "Skins" / "ICO";
    fs::create_directories(icons);
    for (const char* name : {"TXTv.ico", "TXTList.ico", "qutxt.ico"}) ASSERT_TRUE(writeFileAtomic(icons / name, "ico"));
    // The file as it is spelt there, whatever the extension's case.
    EXPECT_EQ(associations.iconOf("TXTv"), (icons / "TXTv.ico").string());
    // The match ignores case: "TXTlist" finds "TXTList.ico" and returns the name as spelt on disk.
    EXPECT_EQ(associations.iconOf("TXTlist"), (icons / "TXTList.ico").string());
    EXPECT_EQ(associations.iconOf("qutxt"), (icons / "qutxt.ico").string());
    // The Icon line of each entry carries whatever iconOf returns, whether a theme name or a file
    // path.
    for (const char* extension : {"ini", "txt", "TXTv"}) {
        ASSERT_TRUE(associations.associate(extension, program));
        EXPECT_NE(contentOf(associations.entryPath(extension)).find("Icon=" + associations.iconOf(extension) + "\n"),
                  std::string::npos)
            << extension;
    }
}

TEST_F(FileAssociationsTest, UntypedExtensionGetsAPackageOfItsOwn) {
    // TXTv has no glob in the rig's database, so it has no type until associate writes a package
    // for it.
    EXPECT_EQ(associations.mimeTypeOf("TXTv"), "");
    ASSERT_TRUE(associations.associate("TXTv", program));
    // The type name uses the lowercased extension, while the glob below keeps the original case.
    EXPECT_EQ(associations.mimeTypeOf("TXTv"), "application/x-quillmere-txtv");
    const std::string package = contentOf(associations.packagePath("TXTv"));
    EXPECT_NE(package.find("<glob pattern=\"*.TXTv\"/>"), std::string::npos) << package;
    EXPECT_NE(package.find("<comment>字符视频</comment>"), std::string::npos) << package;
    EXPECT_EQ(mimeDefault(associations, "application/x-quillmere-txtv"), "quillmere-txtv.desktop;");
    // update-mime-database runs first, for the new package, and the desktop database refresh
    // follows.
    ASSERT_EQ(runner.runs.size(), 2u);
    EXPECT_EQ(runner.runs[0],
              (std::vector<std::string>{"update-mime-database", (rig.where.dataHome / "mime").string()}));
}

TEST_F(FileAssociationsTest, MissingProgramChangesNothing) {
    // The snapshot covers the whole scratch tree with modes, so any file created or touched would
    // show.
    const auto before = test::snapshot(rig.dir.path());
    EXPECT_FALSE(associations.associate("TXTv", rig.dir / "no such program"));
    EXPECT_FALSE(associations.associate("txt", rig.dir / "UserData"));  // a folder is no program
    EXPECT_EQ(test::snapshot(rig.dir.path()), before);
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(FileAssociationsTest, EntryWithAwkwardProgramPathValidates) {
    if (!SpawnToolRunner().available("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate not installed";
    ASSERT_TRUE(associations.associate("txt", program));
    const std::string out = (rig.dir / "validate.txt").string();
    // The entry path goes to sh as $1 so it is never reparsed, and stderr is merged into the
    // output file. Both a zero exit and empty output are required, so warnings fail the test too.
    EXPECT_EQ(test::waitFor(test::spawn(
                  {"/bin/sh", "-c", "desktop-file-validate \"$1\" 2>&1", "sh", associations.entryPath("txt").string()},
                  {}, out)),
              0);
    EXPECT_EQ(contentOf(out), "");
}

TEST_F(FileAssociationsTest, RealMimeDatabaseLearnsTheOwnType) {
    SpawnToolRunner real;
    if (!real.available("update-mime-database")) GTEST_SKIP() << "update-mime-database not installed";
    // This instance uses the real runner so the package is compiled; reloading the globs
    // afterwards must resolve the extension.
    FileAssociations withTools(rig.where, rig.dir / "ICO", real);
    ASSERT_TRUE(withTools.associate("qutxt", program));
    EXPECT_EQ(MimeGlobs::load(rig.where).typeOfExtension("qutxt"), "application/x-quillmere-qutxt");
}

TEST_F(FileAssociationsTest, ToolSkipsUntickedAndStopsForAMissingProgram) {
    ScriptedPrompt prompt;
    ScriptedFileDialog files;
    // The model starts with a program path that does not exist.
    FileAssociationToolModel tool(associations, prompt, files, rig.dir / "missing");
    for (size_t i = 0; i < tool.extensions().size(); ++i) EXPECT_TRUE(tool.ticked(i));
    // With a missing program, associate returns no extensions and writes nothing, and
    // mimeapps.list is never created.
    EXPECT_TRUE(tool.associate().empty());
    EXPECT_FALSE(fs::exists(associations.mimeAppsPath()));

    files.answer(program);
    tool.browse();
    EXPECT_EQ(tool.program(), program);
    // Index 2 is log; inverting twice must restore the same ticks.
    tool.setTicked(2, false);  // log
    EXPECT_EQ(tool.extensions()[2], "log");
    tool.invert();
    tool.invert();
    // Associated extensions come back in list order, with log left out.
    EXPECT_EQ(tool.associate(), (std::vector<std::string>{"txt", "ini", "lrc", "Tovra", "qutxt", "TXTlist", "TXTv"}));
    EXPECT_EQ(mimeDefault(associations, "text/x-log"), "");
    EXPECT_FALSE(fs::exists(associations.entryPath("log")));

    tool.removeAssociations();
    // The group the association made goes with it.
    EXPECT_EQ(contentOf(associations.mimeAppsPath()), "");
    // A fully successful removal asks the prompt nothing.
    EXPECT_TRUE(prompt.asked().empty());
}

TEST_F(FileAssociationsTest, FailedRemovalWarnsAndGoesOn) {
    ScriptedPrompt prompt;
    ScriptedFileDialog files;
    FileAssociationToolModel tool(associations, prompt, files, program);
    // Unticking from index 2 onward leaves only indices 0 and 1, txt and ini.
    for (size_t i = 2; i < tool.extensions().size(); ++i) tool.setTicked(i, false);  // txt and ini
    ASSERT_EQ(tool.associate(), (std::vector<std::string>{"txt", "ini"}));
    // A read-only mimeapps.list is never replaced, not even by root.
    fs::permissions(associations.mimeAppsPath(), fs::perms::owner_read);
    tool.removeAssociations();
    // Each failed extension warns once, with the message in the ANSI encoding, and the loop
    // carries on to the next one.
    ASSERT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(prompt.asked()[0].text, utf8ToAnsi("恢复关联失败! 如果系统是Win7,请以管理员身份重新运行后再关联"));
    // The failed removal leaves this program as the default.
    EXPECT_EQ(mimeDefault(associations, "text/plain"), "quillmere-txt.desktop;");
    // The entry stays with its record, so a later removal can still put the old default back.
    EXPECT_TRUE(fs::exists(associations.entryPath("txt")));
}

// defaultProgramsCommand takes a desktop name and a predicate for whether a program exists.
// "ubuntu:GNOME" is a colon list containing GNOME; KDE needs its tool to exist; XFCE and an empty
// name give nullopt.
TEST(DefaultPrograms, KnownDesktopsOnly) {
    auto everything = [](std::string_view) { return true; };
    auto nothing = [](std::string_view) { return false; };
    using Command = std::optional<std::vector<std::string>>;
    EXPECT_EQ(defaultProgramsCommand("ubuntu:GNOME", everything), Command({"gnome-control-center", "default-apps"}));
    EXPECT_EQ(defaultProgramsCommand("KDE", everything), Command({"systemsettings", "kcm_filetypes"}));
    EXPECT_EQ(defaultProgramsCommand("KDE", nothing), std::nullopt);
    EXPECT_EQ(defaultProgramsCommand("XFCE", everything), std::nullopt);
    EXPECT_EQ(defaultProgramsCommand("", everything), std::nullopt);
}

}  // namespace
}  // namespace qm
