#include <gtest/gtest.h>

#include "codec/TextCodec.h"
#include "settings/IniFile.h"
#include "settings/PathText.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Each path comes back whole; paths GBK holds keep their old GBK form, so
// files written before stay readable and look as they did.
TEST(PathText, EveryPathComesBackWhole) {
    struct Case {
        std::string utf8;
        std::string expectedText;  // empty: the reversible form, checked by its prefix
    };
    const std::vector<Case> cases = {
        {"/home/u/notes.txt", "/home/u/notes.txt"},
        {"/home/u/中文/笔记.txt", "/home/u/\xD6\xD0\xCE\xC4/\xB1\xCA\xBC\xC7.txt"},
        {"/home/u/café.txt", "/home/u/caf\xA8\xA6.txt"},  // é is in GBK (A8 A6)
        {"/home/u/한국어.txt", ""},
        {"/home/u/😀 smile.txt", ""},
        {"/home/u/ő%20.txt", ""},
        {"utf8:not-a-form.txt", ""},
        {"/home/u/\xFF\xFE-not-utf8", ""},
        {"/tmp/a b%c", "/tmp/a b%c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const std::string text = pathToAnsiText(fs::path(c.utf8));
        if (c.expectedText.empty()) {
            EXPECT_TRUE(text.starts_with(kPathTextPrefix));
            for (char ch : text) EXPECT_TRUE(ch > 0x20 && ch < 0x7F) << "plain ASCII, safe in any INI file";
        } else {
            EXPECT_EQ(text, c.expectedText);
        }
        EXPECT_EQ(pathFromAnsiText(text).native(), c.utf8);
    }
}

// Through a real GBK INI file, as the recent list and favourites keep them.
TEST(PathText, SurvivesAnIniFile) {
    test::TempDir dir;
    IniFile ini(dir / "openlog.ini");
    const fs::path path = "/home/u/한 é 😀/x.txt";
    ASSERT_TRUE(ini.write("打开记录", "1", pathToAnsiText(path)));
    EXPECT_EQ(pathFromAnsiText(IniFile(dir / "openlog.ini").read("打开记录", "1")), path);
}

}  // namespace
}  // namespace qm
