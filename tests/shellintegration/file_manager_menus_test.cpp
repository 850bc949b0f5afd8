// Context verbs written for the file managers into scratch XDG folders;
// the written scripts are run for real against a recording stand-in for
// the editor, so the argument each clicked file becomes is what is checked.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shellintegration/FileManagerMenus.h"
#include "shellintegration/ShellRig.h"
#include "shellintegration/ShellTools.h"
#include "support/FileContent.h"
#include "support/Process.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::contentOf;

// Searches by label; if none matches, it records a non-fatal failure and returns 0, so the caller
// goes on with the first entry.
size_t entryIndex(std::string_view label) {
    const auto& entries = contextMenuEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].label == label) return i;
    ADD_FAILURE() << "no entry " << label;
    return 0;
}

const ContextMenuEntry& entryNamed(std::string_view label) {
    return contextMenuEntries()[entryIndex(label)];
}

// Checks only the owner-execute bit and gives false when stat fails.
bool isExecutable(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
}

class FileManagerMenusTest : public ::testing::Test {
protected:
    test::ShellRig rig;
    // Stands in for the editor: appends each argument on a line of its own.
    fs::path recorder = rig.dir / "bin dir" / "quill'mere";
    // The recorder script finds this path through the QM_RECORD environment variable.
    fs::path record = rig.dir / "record.txt";
    // The menus get the recorder in place of the editor and the rig's own glob list, so MIME
    // lookups do not depend on the machine.
    FileManagerMenus menus{rig.where, recorder, rig.globs()};

    // The recorder appends one line per argument to $QM_RECORD, and it must be executable for the
    // written scripts to call it.
    void SetUp() override {
        fs::create_directories(recorder.parent_path());
        ASSERT_TRUE(writeFileAtomic(recorder,
                                    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$QM_RECORD\"; done\n"));
        fs::permissions(recorder, fs::perms::owner_all);
    }

    // Runs a written script with the given files, from `cwd`.
    std::string runScript(const fs::path& script, const std::vector<std::string>& files, const fs::path& cwd) {
        // Here sh takes the working folder as $1, shift drops it, and exec runs the script with
        // the files as separate argv entries, so no name is parsed by a shell on the way in.
        std::vector<std::string> argv = {"/bin/sh", "-c",         "cd \"$1\" && shift && exec \"$@\"",
                                         "sh",      cwd.string(), script.string()};
        argv.insert(argv.end(), files.begin(), files.end());
        // Removing the old record makes the result show only this run; if the recorder never runs,
        // readFile leaves bytes empty.
        fs::remove(record);
        EXPECT_EQ(test::waitFor(test::spawn(argv, {"QM_RECORD=" + record.string()})), 0);
        std::string bytes;
        readFile(record, bytes);
        return bytes;
    }
};

TEST(ContextMenuEntries, NineBasicTwelveAdvanced) {
    const auto& entries = contextMenuEntries();
    ASSERT_EQ(entries.size(), 21u);
    // Exactly the first nine entries are basic and the remaining twelve are advanced.
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].advanced, i >= 9) << entries[i].label;
    EXPECT_EQ(entryNamed("设置BOM头").verbs.size(), 3u);
    EXPECT_EQ(entryNamed("BASE64编码\\解码").verbs.size(), 2u);
}

TEST(FileTypePieces, EmptyPiecesDropped) {
    // Splitting on '.' drops the empty pieces and keeps the order and case.
    EXPECT_EQ(fileTypePieces("TXT..ini."), (std::vector<std::string>{"TXT", "ini"}));
    EXPECT_TRUE(fileTypePieces("..").empty());
}

TEST_F(FileManagerMenusTest, TwoExtensionsGiveOneVerbForBoth) {
    // The rig's globs map TXT and ini to text/plain and text/x-ini, ignoring case.
    ASSERT_TRUE(menus.enable(entryNamed("转换到UTF-8"), "TXT.ini"));

    const fs::path service = menus.serviceMenuFolder() / "quillmere-code1.desktop";
    const std::string serviceText = contentOf(service);
    EXPECT_NE(serviceText.find("MimeType=text/plain;text/x-ini;\n"), std::string::npos) << serviceText;
    EXPECT_NE(serviceText.find("Name=转换到UTF-8\n"), std::string::npos);
    EXPECT_TRUE(isExecutable(service));

    const std::string action = contentOf(menus.nemoFolder() / "quillmere-code1.nemo_action");
    // Nemo's extension list keeps each piece as typed.
    EXPECT_NE(action.find("Extensions=TXT;ini;\n"), std::string::npos) << action;
    EXPECT_NE(action.find("Exec=<quillmere-code1.sh %F>\n"), std::string::npos) << action;

    // The three scripts are one text; run the Nautilus one as Nautilus does
    // (names relative to the shown folder) with a path that has a space, a
    // quote and Chinese in it, a lower-case and a skipped extension.
    const fs::path script = menus.nautilusFolder() / "转换到UTF-8";
    EXPECT_TRUE(isExecutable(script));
    // The script text is the same in all three folders.
    EXPECT_EQ(contentOf(script), contentOf(menus.serviceMenuFolder() / "quillmere-code1.sh"));
    EXPECT_EQ(contentOf(script), contentOf(menus.nemoFolder() / "quillmere-code1.sh"));
    const fs::path folder = rig.dir / "my \"docs\" 文件";
    fs::create_directories(folder);
    // The relative names are made absolute under the working folder. skip.log is dropped because
    // log is not among the enabled types. The "$(touch pwned)" name passes through literally, and
    // each kept file becomes "code:1.<path>/end".
    EXPECT_EQ(runScript(script, {"a b'c.TXT", (folder / "x.ini").string(), "skip.log", "$(touch pwned).txt"}, folder),
              "code:1." + (folder / "a b'c.TXT").string() + "/end\n" + "code:1." + (folder / "x.ini").string() +
                  "/end\n" + "code:1." + (folder / "$(touch pwned).txt").string() + "/end\n");
    // The missing file shows the name was never evaluated as a command.
    EXPECT_FALSE(fs::exists(folder / "pwned"));
}

TEST_F(FileManagerMenusTest, OpenEntryPassesThePathAlone) {
    ASSERT_TRUE(menus.enable(entryNamed("用Quillmere打开"), "txt"));
    // The open entry sends the bare path, with no prefix or "/end".
    EXPECT_EQ(runScript(menus.nautilusFolder() / "用Quillmere打开", {"/tmp/a.txt"}, rig.dir.path()), "/tmp/a.txt\n");
}

TEST_F(FileManagerMenusTest, ByteOrderMarkEntryHasThreeVerbs) {
    const ContextMenuEntry& bom = entryNamed("设置BOM头");
    ASSERT_TRUE(menus.enable(bom, "txt"));
    const std::string service = contentOf(menus.serviceMenuFolder() / "quillmere-bmu8.desktop");
    EXPECT_NE(service.find("Actions=bmu8;bmun;bmub;\n"), std::string::npos) << service;
    const std::pair<const char*, const char*> verbs[] = {
        {"设置BOM(UTF8)", "bmu8:"}, {"设置BOM(Unicode)", "bmun:"}, {"设置BOM(Unicode_BE)", "bmub:"}};
    for (auto [caption, prefix] : verbs) {
        EXPECT_NE(service.find(std::string("Name=") + caption + "\n"), std::string::npos) << caption;
        // Each caption is a Nautilus script name, and each verb wraps the path in its own prefix
        // and "/end".
        EXPECT_EQ(runScript(menus.nautilusFolder() / caption, {"/t/f.txt"}, rig.dir.path()),
                  std::string(prefix) + "/t/f.txt/end\n");
    }
    ASSERT_TRUE(menus.disable(bom));
    for (const fs::path& file : menus.filesOf(bom)) EXPECT_FALSE(fs::exists(file)) << file;
    // 13 = 1 service menu + 3 verbs x 4 files.
    EXPECT_EQ(menus.filesOf(bom).size(), 13u);  // one service menu, four files per verb
}

TEST_F(FileManagerMenusTest, EmptyPiecesAndUntypedExtensionsAddNothing) {
    const auto before = test::snapshot(rig.where.dataHome);
    // ".." yields no pieces and the second string names no MIME type, so both calls fail and leave
    // the data home unchanged.
    EXPECT_FALSE(menus.enable(entryNamed("识别编码"), ".."));
    EXPECT_FALSE(menus.enable(entryNamed("识别编码"), "Tovra.qutxt"));  // no MIME type names them
    EXPECT_EQ(test::snapshot(rig.where.dataHome), before);

    // Empty pieces and the untyped Tovra are dropped, leaving only txt.
    ASSERT_TRUE(menus.enable(entryNamed("识别编码"), "txt..Tovra"));
    const std::string action = contentOf(menus.nemoFolder() / "quillmere-what.nemo_action");
    EXPECT_NE(action.find("Extensions=txt;\n"), std::string::npos) << action;
}

TEST_F(FileManagerMenusTest, EnableAllThenDisableAllLeavesTheFoldersAsBefore) {
    // Files of other programs in the same folders stay untouched.
    fs::create_directories(rig.where.dataHome / "nemo" / "actions");
    ASSERT_TRUE(writeFileAtomic(rig.where.dataHome / "nemo" / "actions" / "other.nemo_action", "[Nemo Action]\n"));
    fs::create_directories(rig.where.dataHome / "nautilus" / "scripts");
    ASSERT_TRUE(writeFileAtomic(rig.where.dataHome / "nautilus" / "scripts" / "mine", "#!/bin/sh\n"));
    const auto before = test::snapshot(rig.where.dataHome);

    // The four types each match a glob in the rig's list.
    ContextMenuToolModel tool(menus, "TXT.ini.log.html");
    tool.setAdvanced(true);
    tool.enableAll();
    const auto enabled = test::snapshot(rig.where.dataHome);
    EXPECT_EQ(enabled.size() - before.size(),
              // folders kio, servicemenus, Quillmere; 21 service menus; 24 verbs with four files each
              3u + 21u + 24u * 4u);
    tool.disableAll();
    // disableAll removes this program's files and the folders it emptied, but keeps the other
    // programs' files created above.
    EXPECT_EQ(test::snapshot(rig.where.dataHome), before);
}

TEST_F(FileManagerMenusTest, ToolCopiesTheFieldAndHonoursTheAdvancedBox) {
    std::vector<std::string> copied;
    // The callback receives the field text on each enable or disable action; there are four
    // actions below, hence four copies.
    ContextMenuToolModel tool(menus, "TXT", [&](const std::string& types) { copied.push_back(types); });
    // The tool is 293 wide with the advanced box off and 590 with it on.
    EXPECT_EQ(tool.width(), 293);
    tool.setTypes("ini");
    tool.enableAll();
    EXPECT_EQ(copied, (std::vector<std::string>{"ini"}));
    EXPECT_TRUE(fs::exists(menus.nautilusFolder() / "转换到ANSI"));
    // Advanced entries are skipped by enableAll while the box is off.
    EXPECT_FALSE(fs::exists(menus.nautilusFolder() / "清空文件内容"));

    tool.setAdvanced(true);
    EXPECT_EQ(tool.width(), 590);
    EXPECT_TRUE(tool.enable(entryIndex("清空文件内容")));
    EXPECT_TRUE(fs::exists(menus.nautilusFolder() / "清空文件内容"));
    tool.setAdvanced(false);
    tool.disableAll();
    // Without "高级" the advanced entry stays; disabling it alone removes it.
    EXPECT_TRUE(fs::exists(menus.nautilusFolder() / "清空文件内容"));
    EXPECT_FALSE(fs::exists(menus.nautilusFolder() / "转换到ANSI"));
    EXPECT_TRUE(tool.disable(entryIndex("清空文件内容")));
    // Removing the last script also removes the now-empty nautilus folder.
    EXPECT_FALSE(fs::exists(rig.where.dataHome / "nautilus"));
    EXPECT_EQ(copied.size(), 4u);
}

}  // namespace
}  // namespace qm
