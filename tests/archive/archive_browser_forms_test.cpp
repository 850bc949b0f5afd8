/*
 * Tests the helpers behind the archive browser's forms: preview excerpts and tag display, the
 * entry property form, the library menu and manager, stored window habits and tag normalisation
 * for the debug window. Expected texts are GBK bytes written out by hand. Forms are loaded from an
 * ArchiveRig's archive or habits store, edited as plain structs, and written back with apply or
 * save, after which the test reads the stored values again.
 */
#include <gtest/gtest.h>

#include "archive/ArchiveBrowserForms.h"
#include "archive/ArchiveBrowserModel.h"
#include "base/FileIO.h"
#include "support/ArchiveRig.h"
#include "support/FileContent.h"

namespace qm {
namespace {

using test::ArchiveRig;

// GBK bytes written out by hand, so the expectations do not come from the codec.
const std::string kZhong = "\xd6\xd0";             // 中
// Two GBK characters, four bytes.
const std::string kEllipsis = "\xa1\xad\xa1\xad";  // ……

// Repeats piece n times; an n of zero or less gives an empty string.
std::string times(const std::string& piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
}

// ---------------------------------------------------------------- preview

TEST(ArchivePreviewText, ExcerptKeepsShortBodiesAndCutsLongOnesByCharacters) {
    // 205 × 10 pixels give a budget of 10 characters; 60 % and 40 % of 6.
    struct Case {
        const char* what;
        std::string body;
        std::string shown;
    } cases[] = {
        {"9 characters are shown whole", times("a", 9), times("a", 9)},
        {"10 ASCII characters: 3 first, 2 last", "abcdefghij", "abc" + kEllipsis + "ij"},
        {"Chinese characters count one each, never half", times(kZhong, 3) + "xyz" + times(kZhong, 4) + "!",
         times(kZhong, 3) + kEllipsis + kZhong + "!"},
        {"empty body", "", ""},
    };
    // Third case: 3 + 3 + 4 + 1 = 11 characters exceed the budget of 10, so the first 3 (all 中)
    // and the last 2 (中 and !) are kept around the ellipsis, each two-byte 中 counting as one.
    for (const Case& c : cases) EXPECT_EQ(ArchivePreviewText::excerpt(c.body, 205, 10), c.shown) << c.what;
    EXPECT_EQ(ArchivePreviewText::budget(410, 100), 200);
    // Nine 中 are 18 bytes but only 9 characters, under the budget of 10, so the text is kept
    // whole.
    EXPECT_EQ(ArchivePreviewText::excerpt(times(kZhong, 9), 205, 10), times(kZhong, 9));
}

TEST(ArchivePreviewText, TagsAreShownWithSpacedBars) {
    EXPECT_EQ(ArchivePreviewText::tags("a|b|c"), "a | b | c");
    // Each bar becomes " | ", so an empty first tag leaves a leading space.
    EXPECT_EQ(ArchivePreviewText::tags("|x"), " | x");
    EXPECT_EQ(ArchivePreviewText::tags(""), "");
}

// ---------------------------------------------------------------- properties

TEST(ArchiveEntryForm, LoadsTheEntryWithSizesAndWritesBackOnlyValidInput) {
    ArchiveRig rig;
    // 600 two-byte characters plus 3 ASCII bytes give 1,203 bytes and 603 characters, the figures
    // the size and length texts must show.
    const std::string body = times(kZhong, 600) + "abc";  // 1,203 bytes, 603 characters
    const int id = rig.archive->addEntry("name", 3, 2, body, "a|b", {2024, 5, 1, 10, 30, 0});
    ArchiveEntryForm form;
    ASSERT_TRUE(form.load(*rig.archive, id));
    EXPECT_EQ(form.name, "name");
    EXPECT_EQ(form.tags, "a|b");
    EXPECT_EQ(form.stars, "2");
    EXPECT_EQ(form.colour, 3);
    // The stored seconds are zero and the text ends at the minutes.
    EXPECT_EQ(form.time,
              "2024\xc4\xea"
              "5\xd4\xc2"
              "1\xc8\xd5"
              "10\xca\xb1"
              "30\xb7\xd6");                                       // 2024年5月1日10时30分
    EXPECT_EQ(form.sizeText, "1,203 \xd7\xd6\xbd\xda");            // 字节
    EXPECT_EQ(form.lengthText, "603 \xb8\xf6\xd7\xd6");            // 个字
    EXPECT_EQ(form.caption(), "\xca\xf4\xd0\xd4 - name (ID:1 )");  // 属性 - ...

    using O = ArchiveEntryForm::Outcome;
    // Each rejected edit starts again from the loaded form, so only one field is wrong at a time.
    ArchiveEntryForm edited = form;
    edited.name.clear();
    EXPECT_EQ(edited.apply(*rig.archive), O::EmptyName);
    edited = form;
    edited.time = "yesterday";
    EXPECT_EQ(edited.apply(*rig.archive), O::Failed) << "a time that is not a date-time text";
    // A rejected apply must not write any field, not even the valid ones.
    EXPECT_EQ(rig.archive->readField(id, "\xce\xc4\xbc\xfe\xc3\xfb"), "name") << "nothing written";

    edited = form;
    edited.name = "renamed";
    edited.stars = "7";
    edited.colour = 5;
    edited.tags = "c";
    // A date without hour and minute is accepted and stored as 0:00:00.
    edited.time =
        "2023\xc4\xea"
        "2\xd4\xc2"
        "3\xc8\xd5";  // 2023年2月3日
    EXPECT_EQ(edited.apply(*rig.archive), O::Saved);
    const std::optional<ArchiveEntry> e = rig.archive->entry(id);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "renamed");
    EXPECT_EQ(e->stars, 7);
    EXPECT_EQ(e->colour, 5);
    EXPECT_EQ(e->tags, "c");
    EXPECT_EQ(e->time, (ArchiveTime{2023, 2, 3, 0, 0, 0}));
    // body(0) holds the body of the first entry, ID 1.
    EXPECT_EQ(test::contentOf(rig.body(0)), body) << "the body is not touched";

    ASSERT_TRUE(rig.archive->deleteEntry(id));
    // An apply whose entry has gone fails, and loading that ID fails too.
    EXPECT_EQ(edited.apply(*rig.archive), O::Failed) << "an entry deleted meanwhile";
    EXPECT_FALSE(ArchiveEntryForm().load(*rig.archive, id));
}

// ---------------------------------------------------------------- libraries

TEST(ArchiveLibraries, MenuShowsLibrariesWithAFolderAndChecksTheOneInUse) {
    ArchiveRig rig;
    // A trailing backslash is ignored, and forward slashes split components as well.
    EXPECT_EQ(lastPathComponent("D:\\texts\\work\\"), "work");
    EXPECT_EQ(lastPathComponent("/home/u/zerva"), "zerva");
    EXPECT_EQ(lastPathComponent("plain"), "plain");

    rig.habits.write("ZERVA",
                     "\xcd\xe2\xb2\xbf\xbf\xe2"
                     "2",
                     "/data/lib-two");  // 外部库2
    rig.habits.write("ZERVA",
                     "\xcd\xe2\xb2\xbf\xbf\xe2"
                     "10",
                     "/data/lib-ten/");                           // 外部库10
    rig.habits.write("ZERVA", "\xd1\xa1\xd4\xf1\xbf\xe2", "10");  // 选择库
    // The default library comes first with number 0, followed by every numbered library that has a
    // folder, captioned by the folder's last component.
    std::vector<LibraryMenuItem> items = libraryMenu(rig.habits);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].number, 0);
    EXPECT_EQ(items[0].caption, "\xc4\xac\xc8\xcf\xbf\xe2");  // 默认库
    EXPECT_FALSE(items[0].checked);
    EXPECT_EQ(items[1].number, 2);
    EXPECT_EQ(items[1].caption, "lib-two");
    EXPECT_EQ(items[2].number, 10);
    EXPECT_EQ(items[2].caption, "lib-ten");
    EXPECT_TRUE(items[2].checked);

    // "库管理": an emptied field removes the library from the menu; 外部库9
    // and 10 have no field and stay.
    LibraryManagerForm form = LibraryManagerForm::load(rig.habits, rig.folder());
    // external is indexed from 0 for library 1, so external[1] holds library 2.
    EXPECT_EQ(form.external[1], "/data/lib-two");
    form.external[1].clear();
    form.external[0] = "/data/one";
    ASSERT_TRUE(form.save(rig.habits));
    items = libraryMenu(rig.habits);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].caption, "one");
    EXPECT_EQ(items[2].number, 10);
    // The key exists but is empty, so read returns "" rather than the fallback given.
    EXPECT_EQ(rig.habits.read("ZERVA",
                              "\xcd\xe2\xb2\xbf\xbf\xe2"
                              "2",
                              "unset"),
              "")
        << "written empty";

    // The library in use lost its folder entry: the default is checked.
    rig.habits.write("ZERVA", "\xd1\xa1\xd4\xf1\xbf\xe2", "2");
    EXPECT_TRUE(libraryMenu(rig.habits)[0].checked);
}

TEST(ArchiveLibraries, AVanishedLibraryFolderFallsBackToTheDefaultWithTheMessage) {
    ArchiveRig rig;
    const std::filesystem::path external = rig.dir / "external";
    std::filesystem::create_directories(external);
    rig.habits.write("ZERVA",
                     "\xcd\xe2\xb2\xbf\xbf\xe2"
                     "1",
                     external.string());
    // Selecting a library whose folder exists switches the archive to that folder.
    rig.archive->selectLibrary(1);
    EXPECT_EQ(rig.archive->folder(), external);
    std::filesystem::remove_all(external);

    // With the folder gone, selecting again shows one critical message naming the path, and the
    // archive falls back to the rig's default folder.
    rig.archive->selectLibrary(1);
    ASSERT_EQ(rig.prompt.asked().size(), 1u);
    EXPECT_EQ(rig.prompt.asked()[0].text, "\xce\xc4\xbc\xfe\xbc\xd0\xb2\xbb\xb4\xe6\xd4\xda\xa3\xba" +
                                              external.string() +
                                              "\r\n\xc7\xeb\xd1\xa1\xd4\xf1\xd5\xfd\xc8\xb7\xbf\xc9\xd3\xc3\xb5\xc4"
                                              "\xce\xc4\xbc\xfe\xbc\xd0");  // 文件夹不存在：…\r\n请选择正确可用的文件夹
    EXPECT_EQ(rig.prompt.asked()[0].icon, MessageIcon::Critical);
    EXPECT_EQ(rig.archive->folder(), rig.folder());
    EXPECT_TRUE(libraryMenu(rig.habits)[0].checked);
}

// ---------------------------------------------------------------- habits

TEST(ArchiveBrowserHabits, OpacityIsClampedAndTheHabitsReadBack) {
    const struct {
        const char* stored;
        int percent;
    } opacities[] = {{"", 100}, {"100", 100}, {"80", 80}, {"9", 10}, {"0", 10}, {"-5", 10}, {"250", 100}};
    // Values are clamped to 10..100 and an empty value means 100; "9", "0" and "-5" all become 10.
    for (const auto& o : opacities) EXPECT_EQ(ArchiveBrowserHabits::parseOpacity(o.stored), o.percent) << o.stored;

    ArchiveRig rig;
    ArchiveBrowserHabits fresh = ArchiveBrowserHabits::load(rig.habits);
    EXPECT_EQ(fresh.opacityPercent, 100);
    // alpha scales the percentage to 0..255: 100 gives 255, and 10 gives 25, the fraction dropped.
    EXPECT_EQ(fresh.alpha(), 255);
    EXPECT_FALSE(fresh.fragmentMode);
    EXPECT_EQ(fresh.selectedNode, -1);
    EXPECT_EQ(ArchiveBrowserHabits::defaultTreeWidth(1000), 236);

    // Fields in order: left, top, width, height, opacity percent, selected node, fragment mode and
    // tree width.
    ArchiveBrowserHabits h{10, 20, 800, 600, 100, 7, true, 150};
    ASSERT_TRUE(h.save(rig.habits));
    // Overwriting the saved opacity with 5 checks that load clamps it to 10.
    rig.habits.write("ZERVA", "\xb4\xb0\xbf\xda\xcd\xb8\xc3\xf7\xb6\xc8", "5");  // 窗口透明度
    const ArchiveBrowserHabits back = ArchiveBrowserHabits::load(rig.habits);
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.top, 20);
    EXPECT_EQ(back.width, 800);
    EXPECT_EQ(back.height, 600);
    EXPECT_EQ(back.selectedNode, 7);
    EXPECT_TRUE(back.fragmentMode);
    EXPECT_EQ(back.treeWidth, 150);
    EXPECT_EQ(back.opacityPercent, 10);
    EXPECT_EQ(back.alpha(), 25);
}

TEST(ArchiveDebugWindow, TagsAreNormalisedToStartWithABar) {
    // A leading bar is added only when missing, so an empty text becomes a lone bar.
    EXPECT_EQ(normalisedDebugTags("a|b"), "|a|b");
    EXPECT_EQ(normalisedDebugTags("|a"), "|a");
    EXPECT_EQ(normalisedDebugTags(""), "|");
}

}  // namespace
}  // namespace qm
