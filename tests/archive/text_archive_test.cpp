/*
 * Checks TextArchive on disk through test::ArchiveRig. Each add writes a body file box/[N].txt,
 * takes its number N from the counter in root.dat and gets ID N + 1. Records live in the SQLite
 * file ZervaBase.dat. Favourite folders are in its likesbox table and tag relations in tp.rl.
 * Separate sections cover date text, libraries chosen through the habits file, search, and row
 * listing and sorting. rig.fresh() opens a second archive on the same folder to check what was
 * persisted.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

#include "archive/TextArchive.h"
#include "base/FileIO.h"
#include "support/ArchiveRig.h"
#include "support/FileContent.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::ArchiveRig;
using test::contentOf;

// GBK bytes, spelled out so expectations do not go through the codec.
const std::string kBytes = "\xd7\xd6\xbd\xda";  // 字节
// Separators for the year, month and day, and below for the hour, minute and second, in archive
// date text, as the date cases show.
const std::string kNian = "\xc4\xea", kYue = "\xd4\xc2", kRi = "\xc8\xd5";
const std::string kShi = "\xca\xb1", kFen = "\xb7\xd6", kMiao = "\xc3\xeb";
const std::string kFieldName = "\xce\xc4\xbc\xfe\xc3\xfb";  // 文件名
const std::string kFieldTags = "\xb1\xea\xc7\xa9";          // 标签
const std::string kFieldTime = "\xca\xb1\xbc\xe4";          // 时间
const std::string kExternal = "\xcd\xe2\xb2\xbf\xbf\xe2";   // 外部库
const std::string kSelected = "\xd1\xa1\xd4\xf1\xbf\xe2";   // 选择库

// ---------------------------------------------------------------- IDs and root.dat

TEST(TextArchiveIds, CounterStartsFromRootFile) {
    // root.dat holds the next body number: an add uses body N and ID N + 1, then stores N + 1. A
    // missing, empty or non-numeric file counts as 0, and leading spaces are skipped, so " 7"
    // gives body 7, ID 8 and finally "9".
    struct Case {
        std::optional<std::string> root;  // nothing: file missing
        int firstBody;
        std::string rootAfterTwo;
    } cases[] = {
        {std::nullopt, 0, "2"},  // a new archive: body 0 and ID 1, then body 1 and ID 2
        {"", 0, "2"},           {"41", 41, "43"}, {"0", 0, "2"}, {"abc", 0, "2"}, {" 7", 7, "9"},
    };
    for (const Case& c : cases) {
        ArchiveRig rig;
        fs::create_directories(rig.folder());
        if (c.root) {
            ASSERT_TRUE(writeFileAtomic(rig.folder() / "root.dat", *c.root));
        }
        const int first = rig.add("a", "", "first");
        EXPECT_EQ(first, c.firstBody + 1) << c.root.value_or("(missing)");
        EXPECT_EQ(contentOf(rig.body(c.firstBody)), "first");
        // The stored path is relative to the archive folder and uses backslashes.
        EXPECT_EQ(rig.archive->readField(first, "\xc2\xb7\xbe\xb6" /* 路径 */),
                  "\\box\\[" + std::to_string(c.firstBody) + "].txt");
        const int second = rig.add("b", "", "second");
        EXPECT_EQ(second, first + 1);
        EXPECT_EQ(contentOf(rig.body(c.firstBody + 1)), "second");
        EXPECT_EQ(contentOf(rig.folder() / "root.dat"), c.rootAfterTwo);
    }
}

// Entries 1 to 3 exist and 3 is deleted. With root.dat forced back to "1", opening still raises it
// to "3", so the next add gets ID 4 and not an ID used before.
TEST(TextArchiveIds, RootFileBehindTheDatabaseIsRaisedAtOpenAndNeverReusesAnId) {
    ArchiveRig rig;
    for (int i = 0; i < 3; ++i) rig.add("e" + std::to_string(i));
    // The highest entry goes away and a crash left root.dat far behind:
    // its ID must still not come back.
    ASSERT_TRUE(rig.archive->deleteEntry(3));
    rig.archive.reset();
    ASSERT_TRUE(writeFileAtomic(rig.folder() / "root.dat", "1"));
    rig.archive = rig.fresh();
    ASSERT_TRUE(rig.archive->open());
    EXPECT_EQ(contentOf(rig.folder() / "root.dat"), "3");
    EXPECT_EQ(rig.add("next"), 4);
    EXPECT_EQ(contentOf(rig.folder() / "root.dat"), "4");
}

// When the body cannot be written the add returns -1, records nothing and leaves root.dat at "1".
// Once the blocker is gone the next add takes ID 2.
TEST(TextArchiveIds, BodyThatCannotBeWrittenAddsNothing) {
    ArchiveRig rig;
    ASSERT_EQ(rig.add("kept"), 1);
    // A plain file where the body folder belongs: the body write fails.
    fs::remove_all(rig.folder() / "box");
    ASSERT_TRUE(writeFileAtomic(rig.folder() / "box", "not a folder"));
    EXPECT_EQ(rig.add("lost"), -1);
    EXPECT_EQ(rig.archive->count(), 1);
    EXPECT_EQ(contentOf(rig.folder() / "root.dat"), "1");
    fs::remove(rig.folder() / "box");
    EXPECT_EQ(rig.add("later"), 2);
}

// ---------------------------------------------------------------- fields

TEST(TextArchiveFields, DateTimeTextUsesTheShortestExactForm) {
    struct Case {
        ArchiveTime time;
        std::string text;
    } cases[] = {
        {{2024, 5, 15, 0, 0, 0}, "2024" + kNian + "5" + kYue + "15" + kRi},
        {{2024, 5, 15, 12, 0, 0}, "2024" + kNian + "5" + kYue + "15" + kRi + "12" + kShi},
        {{2024, 5, 15, 12, 5, 0}, "2024" + kNian + "5" + kYue + "15" + kRi + "12" + kShi + "5" + kFen},
        {{2024, 5, 15, 12, 5, 7}, "2024" + kNian + "5" + kYue + "15" + kRi + "12" + kShi + "5" + kFen + "7" + kMiao},
        {{2024, 1, 2, 0, 0, 7}, "2024" + kNian + "1" + kYue + "2" + kRi + "0" + kShi + "0" + kFen + "7" + kMiao},
        {{1999, 12, 31, 0, 30, 0}, "1999" + kNian + "12" + kYue + "31" + kRi + "0" + kShi + "30" + kFen},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(archiveDateTimeText(c.time), c.text);
        EXPECT_EQ(parseArchiveDateTime(c.text), c.time) << c.text;
    }
    // Parsing rejects an impossible day, text that is not a date and an hour of 25.
    EXPECT_EQ(parseArchiveDateTime("2024" + kNian + "2" + kYue + "30" + kRi), std::nullopt);
    EXPECT_EQ(parseArchiveDateTime("yesterday"), std::nullopt);
    EXPECT_EQ(parseArchiveDateTime("2024" + kNian + "5" + kYue + "15" + kRi + "25" + kShi), std::nullopt);
}

// readField renders numbers as decimal text. An unknown field name, or an ID with no record, gives
// an empty string.
TEST(TextArchiveFields, ReadFieldRendersEachFieldAndNothingForAMissingId) {
    ArchiveRig rig;
    const int id = rig.archive->addEntry("name", 0, 3, "body", "a|b", {2024, 5, 15, 9, 30, 0});
    ASSERT_EQ(id, 1);
    // updateEntry takes ID, name, path, colour, stars, tags and time; here it only sets colour 4.
    ASSERT_TRUE(rig.archive->updateEntry(id, "name", "", 4, 3, "a|b", {2024, 5, 15, 9, 30, 0}));
    struct Case {
        std::string field, value;
    } cases[] = {
        {kFieldName, "name"},
        {kFieldTags, "a|b"},
        {kFieldTime, "2024" + kNian + "5" + kYue + "15" + kRi + "9" + kShi + "30" + kFen},
        {"\xd1\xd5\xc9\xab" /* 颜色 */, "4"},
        {"\xd0\xc7\xbc\xb6" /* 星级 */, "3"},
        {"ID", "1"},
        {"\xb0\xe6\xc8\xa8" /* 版权 */, ""},
        {"nonsense", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(rig.archive->readField(id, c.field), c.value) << c.field;
    EXPECT_EQ(rig.archive->readField(99, kFieldName), "");
}

// updateEntry replaces every field it is given except an empty path. renameEntry changes only the
// name. Both return false for an ID without a record and add none.
TEST(TextArchiveFields, UpdateAndRenameWriteOnlyTheirFields) {
    ArchiveRig rig;
    const int id = rig.add("old", "t");
    const ArchiveTime later{2025, 1, 2, 3, 4, 5};
    ASSERT_TRUE(rig.archive->updateEntry(id, "new", "", 7, 2, "x|y", later));
    std::optional<ArchiveEntry> e = rig.archive->entry(id);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "new");
    EXPECT_EQ(e->path, "\\box\\[0].txt");  // an empty path leaves it
    EXPECT_EQ(e->colour, 7);
    EXPECT_EQ(e->stars, 2);
    EXPECT_EQ(e->tags, "x|y");
    EXPECT_EQ(e->time, later);
    ASSERT_TRUE(rig.archive->renameEntry(id, "renamed"));
    e = rig.archive->entry(id);
    EXPECT_EQ(e->name, "renamed");
    EXPECT_EQ(e->tags, "x|y");
    EXPECT_EQ(e->time, later);
    // No record for the ID: nothing is written anywhere.
    EXPECT_FALSE(rig.archive->updateEntry(42, "ghost", "", 0, 0, "", later));
    EXPECT_FALSE(rig.archive->renameEntry(42, "ghost"));
    EXPECT_EQ(rig.archive->count(), 1);
}

// A stored path with ".." resolves to folder/outside.txt, so deleting the entry does not touch the
// file of that name one level up. An unknown ID gives the archive folder itself.
TEST(TextArchiveFields, StoredPathsNeverLeadOutOfTheArchiveFolder) {
    ArchiveRig rig;
    const int id = rig.add("x");
    const fs::path outside = rig.dir / "outside.txt";
    ASSERT_TRUE(writeFileAtomic(outside, "keep me"));
    ASSERT_TRUE(rig.archive->updateEntry(id, "x", "\\..\\outside.txt", 0, 0, "", rig.now));
    EXPECT_EQ(rig.archive->bodyPath(id), rig.folder() / "outside.txt");
    rig.archive->deleteEntry(id);
    EXPECT_EQ(contentOf(outside), "keep me");
    EXPECT_EQ(rig.archive->bodyPath(77), rig.folder());
}

// The body is removed first. If it cannot be removed, the record stays and false is returned. A
// body already missing still lets the record go, and an unknown ID fails.
TEST(TextArchiveDelete, RemovesBodyThenRecordAndKeepsBothWhenTheBodyStays) {
    ArchiveRig rig;
    const int a = rig.add("a");
    const int b = rig.add("b");
    ASSERT_TRUE(rig.archive->deleteEntry(a));
    EXPECT_FALSE(fs::exists(rig.body(0)));
    EXPECT_EQ(rig.archive->readField(a, kFieldName), "");
    // A body that cannot be removed (here a non-empty folder in its place).
    fs::remove(rig.body(1));
    fs::create_directories(rig.body(1) / "inside");
    EXPECT_FALSE(rig.archive->deleteEntry(b));
    EXPECT_EQ(rig.archive->readField(b, kFieldName), "b");
    EXPECT_FALSE(rig.archive->deleteEntry(99));
    // A body already gone does not pin its record.
    const int c = rig.add("c");
    fs::remove(rig.archive->bodyPath(c));
    EXPECT_TRUE(rig.archive->deleteEntry(c));
    EXPECT_EQ(rig.archive->count(), 1);
}

// clearIndex deletes the database, its WAL file, root.dat, tp.rl and likesbox.dat, but no body
// files. The restarted counter makes the next add reuse body 0 and overwrite it, while body 1
// keeps its old text.
TEST(TextArchiveIndex, ClearIndexKeepsBodiesAndRestartsTheCounter) {
    ArchiveRig rig;
    rig.add("a", "", "old zero");
    rig.add("b", "", "old one");
    ASSERT_TRUE(rig.archive->newFolder("f"));
    ASSERT_TRUE(rig.archive->writeTagRelations("p:c"));
    rig.archive->clearIndex();
    for (const char* name : {"ZervaBase.dat", "root.dat", "tp.rl", "likesbox.dat", "ZervaBase.dat-wal"})
        EXPECT_FALSE(fs::exists(rig.folder() / name)) << name;
    EXPECT_EQ(contentOf(rig.body(0)), "old zero");
    EXPECT_EQ(contentOf(rig.body(1)), "old one");
    EXPECT_EQ(rig.archive->classify().count, 0);
    EXPECT_TRUE(rig.archive->favourites().empty());
    EXPECT_EQ(rig.add("new", "", "new zero"), 1);
    EXPECT_EQ(contentOf(rig.body(0)), "new zero");
    EXPECT_EQ(contentOf(rig.body(1)), "old one");
}

// ---------------------------------------------------------------- libraries

TEST(TextArchiveLibraries, FolderChoiceFollowsHabits) {
    struct Case {
        std::string selected;  // 选择库 ("" = missing)
        bool externalExists;
        bool expectExternal;
    } cases[] = {
        {"", true, false}, {"0", true, false}, {"2", true, true}, {"2", false, false}, {"5", true, false},
    };
    for (const Case& c : cases) {
        ArchiveRig rig;
        const fs::path external = rig.dir / "lib2";
        if (c.externalExists) fs::create_directories(external);
        rig.habits.write("ZERVA", kExternal + "2", external.string());
        if (!c.selected.empty()) rig.habits.write("ZERVA", kSelected, c.selected);
        ASSERT_TRUE(rig.archive->open());
        EXPECT_EQ(rig.archive->folder(), c.expectExternal ? external : rig.folder()) << c.selected;
        EXPECT_TRUE(fs::exists(rig.archive->folder() / "ZervaBase.dat"));
        EXPECT_FALSE(rig.archive->folderSwitched());
    }
}

// A successful selectLibrary records the number in the habits file and raises the switched flag;
// takeFolderSwitched returns it once and clears it. The new library starts empty with IDs from 1.
// A library whose folder is missing shows an error, resets the selection to "0" and keeps the
// default folder readable.
TEST(TextArchiveLibraries, SelectLibrarySwitchesAndReportsAMissingFolder) {
    ArchiveRig rig;
    const fs::path lib1 = rig.dir / "lib1";
    fs::create_directories(lib1);
    rig.habits.write("ZERVA", kExternal + "1", lib1.string());
    rig.habits.write("ZERVA", kExternal + "10", (rig.dir / "gone").string());
    ASSERT_EQ(rig.add("in default"), 1);

    rig.archive->selectLibrary(1);
    EXPECT_EQ(rig.habits.read("ZERVA", kSelected), "1");
    EXPECT_TRUE(rig.archive->takeFolderSwitched());
    EXPECT_FALSE(rig.archive->folderSwitched());
    EXPECT_EQ(rig.archive->classify().count, 0);
    EXPECT_EQ(rig.add("in lib1"), 1);
    EXPECT_TRUE(fs::exists(lib1 / "box" / "[0].txt"));

    rig.archive->selectLibrary(10);
    ASSERT_EQ(rig.prompt.asked().size(), 1u);
    EXPECT_EQ(rig.prompt.asked()[0].text,
              "\xce\xc4\xbc\xfe\xbc\xd0\xb2\xbb\xb4\xe6\xd4\xda\xa3\xba" /* 文件夹不存在： */ +
                  (rig.dir / "gone").string() + "\r\n" +
                  "\xc7\xeb\xd1\xa1\xd4\xf1\xd5\xfd\xc8\xb7\xbf\xc9\xd3\xc3\xb5\xc4"
                  "\xce\xc4\xbc\xfe\xbc\xd0" /* 请选择正确可用的文件夹 */);
    EXPECT_EQ(rig.prompt.asked()[0].title, "\xb4\xed\xce\xf3");
    EXPECT_EQ(rig.habits.read("ZERVA", kSelected), "0");
    EXPECT_EQ(rig.archive->folder(), rig.folder());
    EXPECT_EQ(rig.archive->readField(1, kFieldName), "in default");
}

// ---------------------------------------------------------------- favourites

std::vector<std::string> storedMembers(const fs::path& database) {
    // Reads the stored member text of each likesbox row in rowid order straight from the database,
    // without going through TextArchive.
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT \"引索\" FROM likesbox ORDER BY rowid", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.emplace_back(static_cast<const char*>(sqlite3_column_blob(s, 0)) ?: "", sqlite3_column_bytes(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

// Members are stored as "|3|3|9", and a folder with none as "". Loading keeps duplicates as
// stored. addMembers rewrites the list keeping first occurrences, so {3, 3, 9} plus {9} becomes
// "|3|9" and {5, 1, 5} becomes {5, 1}. Removing an absent member (4) is ignored, and a missing
// folder name fails.
TEST(TextArchiveFavourites, MembersLoadAsStoredAndAddingKeepsFirstOccurrences) {
    ArchiveRig rig;
    ASSERT_TRUE(rig.archive->open());
    rig.archive->editFavourites() = {{"A", {3, 3, 9}, 0, 0}, {"B", {}, 0, 0}};
    ASSERT_TRUE(rig.archive->saveFavourites());
    EXPECT_EQ(storedMembers(rig.folder() / "ZervaBase.dat"), (std::vector<std::string>{"|3|3|9", ""}));
    ASSERT_TRUE(rig.archive->loadFavourites());
    EXPECT_EQ(rig.archive->favourites()[0].members, (std::vector<int>{3, 3, 9}));

    ASSERT_TRUE(rig.archive->addMembers("A", {9}));
    EXPECT_EQ(storedMembers(rig.folder() / "ZervaBase.dat")[0], "|3|9");
    ASSERT_TRUE(rig.archive->addMembers("B", {5, 1, 5}));
    ASSERT_TRUE(rig.archive->removeMembers("A", {3, 4}));
    EXPECT_FALSE(rig.archive->addMembers("missing", {1}));

    // Another copy of the program sees the same folders.
    std::unique_ptr<TextArchive> other = rig.fresh();
    ASSERT_TRUE(other->loadFavourites());
    EXPECT_EQ(other->favourites(), (std::vector<FavouriteFolder>{{"A", {9}, 0, 0}, {"B", {5, 1}, 0, 0}}));
}

// Names may repeat, and each operation by name acts on the first match: the 1 goes to the first
// "x", which is then renamed "z". The later 5000 members go to the remaining "x" at index 1.
TEST(TextArchiveFavourites, FolderOperationsActOnTheFirstFolderOfThatName) {
    ArchiveRig rig;
    ASSERT_TRUE(rig.archive->newFolder("x"));
    ASSERT_TRUE(rig.archive->newFolder("y"));
    ASSERT_TRUE(rig.archive->newFolder("x"));
    ASSERT_TRUE(rig.archive->addMembers("x", {1}));
    ASSERT_TRUE(rig.archive->renameFolder("x", "z"));
    ASSERT_TRUE(rig.archive->deleteFolder("y"));
    EXPECT_FALSE(rig.archive->renameFolder("nope", "q"));
    EXPECT_EQ(rig.archive->favourites(), (std::vector<FavouriteFolder>{{"z", {1}, 0, 0}, {"x", {}, 0, 0}}));
    // A whole long list fits the field.
    std::vector<int> many;
    for (int i = 1; i <= 5000; ++i) many.push_back(i);
    ASSERT_TRUE(rig.archive->addMembers("x", many));
    std::unique_ptr<TextArchive> other = rig.fresh();
    ASSERT_TRUE(other->loadFavourites());
    EXPECT_EQ(other->favourites()[1].members.size(), 5000u);
}

// ---------------------------------------------------------------- tag relations

TEST(TextArchiveTagRelations, ParseTakesTheTextBeforeTheFirstColonAsParent) {
    struct Case {
        std::string text;
        std::vector<TagRelation> expected;
    } cases[] = {
        {"", {}},
        {"p:a|b|c", {{"p", {"a", "b", "c"}}}},
        {"p:a||b|\r\nq:x\r\n", {{"p", {"a", "b"}}, {"q", {"x"}}}},
        {"no colon", {{"", {}}}},
        {"p:a:b", {{"p", {"a:b"}}}},
        {"lf:a\nother:b", {{"lf", {"a"}}, {"other", {"b"}}}},
    };
    for (const Case& c : cases) {
        const std::vector<TagRelation> got = TextArchive::parseTagRelations(c.text);
        ASSERT_EQ(got.size(), c.expected.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].parent, c.expected[i].parent);
            EXPECT_EQ(got[i].children, c.expected[i].children);
        }
    }
}

// The relation text is written to tp.rl byte for byte and read back unchanged; with no file it
// reads as empty.
TEST(TextArchiveTagRelations, WrittenTextReadsBackWhole) {
    ArchiveRig rig;
    ASSERT_TRUE(rig.archive->open());
    EXPECT_EQ(rig.archive->readTagRelations(), "");
    const std::string text = "\xd1\xc7\xd6\xde:\xd6\xd0\xb9\xfa|\xc8\xd5\xb1\xbe\r\nb:c";
    ASSERT_TRUE(rig.archive->writeTagRelations(text));
    EXPECT_EQ(contentOf(rig.folder() / "tp.rl"), text);
    EXPECT_EQ(rig.archive->readTagRelations(), text);
}

// ---------------------------------------------------------------- search

TEST(TextArchiveSearch, FlagsChooseTheFieldsAndCaseIsIgnored) {
    // The flags select name, tags, time and body, in that order, as the cases show; "2019" matches
    // only the time field's date text. Results come in ID order, and lastSearch records the
    // keyword as given.
    ArchiveRig rig;
    const int byName = rig.archive->addEntry("xABCx", 0, 0, "nothing", "t", rig.now);
    const int byTag = rig.archive->addEntry("plain", 0, 0, "nothing", "q|abc", rig.now);
    const int byBody = rig.archive->addEntry("other", 0, 0, "...aBc...", "", rig.now);
    const int byTime = rig.archive->addEntry("dated", 0, 0, "", "", {2019, 7, 4, 0, 0, 0});
    // "ABC" would match only from the trail byte of 0x81 0x41, and "abc"
    // only after folding the trail byte of 0x81 0x61: neither is a match.
    const int inside = rig.archive->addEntry("\x81\x41\x42\x43", 0, 0, "\x81\x61\x62\x63", "", rig.now);
    struct Case {
        std::string keyword;
        ArchiveSearchFlags flags;
        std::vector<int> expected;
    } cases[] = {
        {"abc", {true, false, false, false}, {byName}},
        {"abc", {false, true, false, false}, {byTag}},
        {"abc", {false, false, false, true}, {byBody}},
        {"ABC", {true, true, true, true}, {byName, byTag, byBody}},
        {"2019", {true, true, true, false}, {byTime}},
        {"2019", {true, true, false, true}, {}},
        {"bc", {true, false, false, true}, {byName, byBody, inside}},  // B and C are whole characters there
        {"zzz", {true, true, true, true}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(rig.archive->search(c.keyword, c.flags));
        EXPECT_EQ(rig.archive->lastSearch().ids, c.expected) << c.keyword;
        EXPECT_EQ(rig.archive->lastSearch().keyword, c.keyword);
    }
}

// The keyword is passed upper-case and the text is compared character by character. A lead byte
// such as 0x81 or 0xd6 takes the next byte with it, and that trail byte is never case-folded. A
// match may start only at a character boundary, so "\xd6\xd6\xd0" has no "\xd6\xd0" character. An
// empty keyword always matches.
TEST(TextArchiveSearch, ContainmentIgnoresAsciiCaseAndNeverMatchesInsideACharacter) {
    struct Case {
        std::string text, upperKeyword;
        bool expected;
    } cases[] = {
        {"xABCx", "ABC", true},
        {"xabcx", "ABC", true},
        {"NeEdLe-42", "NEEDLE-42", true},
        {"abc", "", true},
        {"ab", "ABC", false},
        {"\x81\x41\x42\x43", "ABC", false},     // A is the trail byte of 0x81 0x41
        {"\x81\x41\x41\x42\x43", "ABC", true},  // ... and the next A is a character
        {"\x81\x61\x62\x63", "ABC", false},     // a trail byte is never folded
        {"\x81\x40\x40", "@@", false},          // nothing to fold, still by characters
        {"\x81\x40@@", "@@", true},
        {"a\xd6\xd0"
         "b",
         "\xd6\xd0", true},
        {"\xd6\xd6\xd0", "\xd6\xd0", false},
        {"\x81\x61x", "\x81\x61X", true},  // the keyword's own double-byte character
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextArchive::containsIgnoringCase(c.text, c.upperKeyword), c.expected)
            << c.text << " / " << c.upperKeyword;
}

// The callback gets a percentage after each record: with 4 records it sees 25, 50, 75 and 100.
// Returning false stops the search at once, makes it return false and leaves the previous result,
// both in lastSearch and in classify().
TEST(TextArchiveSearch, ReportsProgressPerRecordAndCancelKeepsTheLastResult) {
    ArchiveRig rig;
    for (int i = 0; i < 4; ++i) rig.add("n" + std::to_string(i));
    ASSERT_TRUE(rig.archive->search("n2", {}));
    std::vector<int> seen;
    ASSERT_TRUE(rig.archive->search("n", {}, [&](int p) {
        seen.push_back(p);
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100}));
    int calls = 0;
    EXPECT_FALSE(rig.archive->search("n1", {}, [&](int) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(rig.archive->lastSearch().keyword, "n");
    EXPECT_EQ(rig.archive->lastSearch().ids.size(), 4u);
    EXPECT_EQ(rig.archive->classify().lastSearch.keyword, "n");
}

// ---------------------------------------------------------------- rows and sorting

TEST(TextArchiveRows, SizeTextAndItsSortKey) {
    struct Case {
        long long bytes;
        std::string text;
        long long key;
    } cases[] = {
        {0, "0 " + kBytes, 0},    {999, "999 " + kBytes, 999},       {1000, "0.977 KB", 0},
        {1024, "1.000 KB", 1024}, {1536, "1.500 KB", 1024},  // the key takes the integer part only
        {2047, "1.999 KB", 1024}, {1048576, "1024.000 KB", 1048576}, {-1, "-1 " + kBytes, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextArchive::sizeText(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(TextArchive::sizeKey(c.text), c.key) << c.text;
    }
}

// Rows show stars as text and only the date part of the time. A missing body is shown as "-1"
// bytes. rows() follows the given IDs, skipping unknown ones and keeping repeats. Tag filters
// match whole tags ignoring case and skip empty query tags. The star filter needs an exact match.
TEST(TextArchiveRows, RowSetsFollowTableOrderOrTheGivenIds) {
    ArchiveRig rig;
    const int a = rig.archive->addEntry("a", 2, 3, std::string(1536, 'x'), "Net|phone", {2024, 5, 1, 8, 0, 0});
    const int b = rig.archive->addEntry("b", 0, 5, "12", "PHONE", {2024, 5, 2, 0, 0, 0});
    const int c = rig.archive->addEntry("c", 0, 3, "", "||", {2024, 5, 3, 0, 0, 0});
    fs::remove(rig.archive->bodyPath(c));

    const std::vector<ArchiveRow> all = rig.archive->allRows();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "a");
    EXPECT_EQ(all[0].colour, 2);
    EXPECT_EQ(all[0].stars, "3");
    EXPECT_EQ(all[0].tags, "Net|phone");
    EXPECT_EQ(all[0].date, "2024" + kNian + "5" + kYue + "1" + kRi);
    EXPECT_EQ(all[0].sizeText, "1.500 KB");
    EXPECT_EQ(all[1].sizeText, "2 " + kBytes);
    EXPECT_EQ(all[2].sizeText, "-1 " + kBytes);

    auto ids = [](const std::vector<ArchiveRow>& rows) {
        std::vector<int> out;
        for (const ArchiveRow& r : rows) out.push_back(r.id);
        return out;
    };
    EXPECT_EQ(ids(rig.archive->rows({c, 99, a, a})), (std::vector<int>{c, a, a}));
    EXPECT_EQ(ids(rig.archive->rowsByTags({"phone"})), (std::vector<int>{a, b}));
    EXPECT_EQ(ids(rig.archive->rowsByTags({"net", ""})), (std::vector<int>{a}));
    EXPECT_EQ(ids(rig.archive->rowsByTags({""})), (std::vector<int>{}));
    EXPECT_EQ(ids(rig.archive->rowsByStars(3)), (std::vector<int>{a, c}));
    EXPECT_EQ(ids(rig.archive->rowsByStars(9)), (std::vector<int>{}));
}

// Columns 1 to 5 sort by name, stars as numbers ("10" after "2"), tags, parsed date and size key.
// The sort is stable in both directions, so rows with equal keys keep their input order even when
// descending.
TEST(TextArchiveRows, SortByEachColumnBothWays) {
    // Builds a row with colour 0, which no case sorts on.
    auto row = [](std::string name, std::string stars, std::string tags, std::string date, int id, std::string size) {
        return ArchiveRow{std::move(name), 0, std::move(stars), std::move(tags), std::move(date), id, std::move(size)};
    };
    const std::string d1 = "2024" + kNian + "5" + kYue + "9" + kRi;
    const std::string d2 = "2024" + kNian + "5" + kYue + "10" + kRi;  // later, though "10" < "9" as text
    const std::vector<ArchiveRow> rows = {
        row("b", "2", "y", d2, 1, "1.999 KB"),
        row("a", "10", "x", d1, 2, "999 " + kBytes),
        row("c", "2", "z", d1, 3, "1.000 KB"),
    };
    struct Case {
        int column;
        bool ascending;
        std::vector<int> expected;
    } cases[] =
        {
            {1, true, {2, 1, 3}},  {1, false, {3, 1, 2}}, {2, true, {1, 3, 2}},
            {2, false, {2, 1, 3}},  // equal keys keep their order
            {3, true, {2, 1, 3}},  {3, false, {3, 1, 2}}, {4, true, {2, 3, 1}},
            {4, false, {1, 2, 3}}, {5, true, {2, 1, 3}},  {5, false, {1, 3, 2}},
        };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (const ArchiveRow& r : TextArchive::sortRows(rows, c.column, c.ascending)) got.push_back(r.id);
        EXPECT_EQ(got, c.expected) << c.column << (c.ascending ? " up" : " down");
    }
}

}  // namespace
}  // namespace qm
