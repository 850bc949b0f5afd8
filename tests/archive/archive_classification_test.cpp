/*
 * Tests how TextArchive::classify sorts entries into time classes, collects tags, builds a tag
 * tree and carries stored state, along with the ArchiveTime arithmetic the time classes rely on.
 * Each test sets the rig's `now` as the clock and inspects the returned ArchiveClassification.
 * classesOf turns the per-class ID lists into the set of classes one entry belongs to. render
 * flattens a tag tree so that one string comparison checks its whole shape.
 */
#include <gtest/gtest.h>

#include <set>

#include "archive/TextArchive.h"
#include "support/ArchiveRig.h"

namespace qm {
namespace {

using test::ArchiveRig;
using TC = TimeClass;

// Collects the index of every class list that holds id, so an entry filed under several classes
// yields all of them and an unknown id yields an empty set.
std::set<TC> classesOf(const ArchiveClassification& c, int id) {
    std::set<TC> out;
    for (int k = 0; k < kTimeClassCount; ++k)
        for (int member : c.timeClasses[k])
            if (member == id) out.insert(static_cast<TC>(k));
    return out;
}

// isoWeekday counts Monday as 1 through Sunday as 7, plusSeconds carries across a leap day into
// the next month, and serial is signed seconds, so 23:00 on the day before serial zero is -3600.
TEST(ArchiveTime, WeekdaysAndSerials) {
    EXPECT_EQ((ArchiveTime{2024, 5, 19}).isoWeekday(), 7);  // Sunday
    EXPECT_EQ((ArchiveTime{2024, 5, 20}).isoWeekday(), 1);  // Monday
    EXPECT_EQ((ArchiveTime{1970, 1, 1}).isoWeekday(), 4);
    EXPECT_EQ((ArchiveTime{2000, 2, 29, 23, 59, 59}).plusSeconds(1), (ArchiveTime{2000, 3, 1}));
    EXPECT_EQ((ArchiveTime{1969, 12, 31, 23, 0, 0}).serial(), -3600);
    EXPECT_EQ(ArchiveTime::fromSerial(-3600), (ArchiveTime{1969, 12, 31, 23, 0, 0}));
}

// W is the weekday of `now` and M its day of the month. The expectations show the week window
// reaching back W days and the month window M days. With M = 15, exactly fifteen days back is
// Earlier and one second less is ThisMonth. With M = 1, 23 h back is ThisMonth and 25 h back is
// Earlier.
TEST(ArchiveClassification, TimeClassesAgainstAFixedClock) {
    struct Case {
        const char* what;
        ArchiveTime now;
        ArchiveTime entry;
        std::set<TC> expected;
    } cases[] = {
        // Wednesday 15 May 2024: W = 3, M = 15.
        {"today just after midnight",
         {2024, 5, 15, 12, 0, 0},
         {2024, 5, 15, 0, 0, 1},
         {TC::Today, TC::ThisWeek, TC::ThisMonth}},
        {"yesterday", {2024, 5, 15, 12, 0, 0}, {2024, 5, 14, 23, 0, 0}, {TC::Yesterday, TC::ThisWeek, TC::ThisMonth}},
        {"day before",
         {2024, 5, 15, 12, 0, 0},
         {2024, 5, 13, 12, 0, 1},
         {TC::DayBeforeYesterday, TC::ThisWeek, TC::ThisMonth}},
        {"exactly three days", {2024, 5, 15, 12, 0, 0}, {2024, 5, 12, 12, 0, 0}, {TC::ThisMonth}},
        {"in the future by two days", {2024, 5, 15, 12, 0, 0}, {2024, 5, 17, 12, 0, 0}, {TC::ThisWeek, TC::ThisMonth}},
        {"fifteen days back", {2024, 5, 15, 12, 0, 0}, {2024, 4, 30, 12, 0, 0}, {TC::Earlier}},
        {"just under fifteen days", {2024, 5, 15, 12, 0, 0}, {2024, 4, 30, 12, 0, 1}, {TC::ThisMonth}},
        // First of the month (a Saturday) at 10:00: M = 1.
        {"1st, yesterday 11:00",
         {2024, 6, 1, 10, 0, 0},
         {2024, 5, 31, 11, 0, 0},
         {TC::Yesterday, TC::ThisWeek, TC::ThisMonth}},
        {"1st, yesterday 09:00",
         {2024, 6, 1, 10, 0, 0},
         {2024, 5, 31, 9, 0, 0},
         {TC::Yesterday, TC::ThisWeek, TC::Earlier}},
        // Sunday: W = 7, the last 7 days.
        {"Sunday, six days 23 h", {2024, 5, 19, 12, 0, 0}, {2024, 5, 12, 13, 0, 0}, {TC::ThisWeek, TC::ThisMonth}},
        {"Sunday, seven days", {2024, 5, 19, 12, 0, 0}, {2024, 5, 12, 12, 0, 0}, {TC::ThisMonth}},
        // Monday: W = 1, the last 24 hours.
        {"Monday, 23 h back",
         {2024, 5, 20, 12, 0, 0},
         {2024, 5, 19, 13, 0, 0},
         {TC::Yesterday, TC::ThisWeek, TC::ThisMonth}},
        {"Monday, 25 h back", {2024, 5, 20, 12, 0, 0}, {2024, 5, 19, 11, 0, 0}, {TC::Yesterday, TC::ThisMonth}},
        {"midnight crossed",
         {2024, 5, 15, 0, 0, 30},
         {2024, 5, 14, 23, 59, 50},
         {TC::Yesterday, TC::ThisWeek, TC::ThisMonth}},
        {"over a year change", {2024, 1, 1, 0, 0, 5}, {2023, 12, 30, 0, 0, 5}, {TC::DayBeforeYesterday, TC::Earlier}},
    };
    for (const Case& c : cases) {
        // A fresh rig per case limits each classification to one entry; `now` is set after the add
        // because classify reads the rig clock when it runs.
        ArchiveRig rig;
        const int id = rig.archive->addEntry("e", 0, 0, "", "", c.entry);
        rig.now = c.now;
        EXPECT_EQ(classesOf(rig.archive->classify(), id), c.expected) << c.what;
    }
}

// rig.add stamps entries with the rig clock, so a and c are Today while b, given an old explicit
// time, is Earlier; each list keeps insertion order.
TEST(ArchiveClassification, ClassesKeepTableOrder) {
    ArchiveRig rig;
    const int a = rig.add("a");
    const int b = rig.archive->addEntry("b", 0, 0, "", "", {2000, 1, 1});
    const int c = rig.add("c");
    const ArchiveClassification cls = rig.archive->classify();
    EXPECT_EQ(cls.timeClass(TC::Today), (std::vector<int>{a, c}));
    EXPECT_EQ(cls.timeClass(TC::Earlier), (std::vector<int>{b}));
    EXPECT_EQ(cls.count, 3);
    EXPECT_EQ(cls.starLevels, (std::array<int, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Pieces split on '|' with empty ones dropped; each tag is kept once, at its first appearance,
// compared as raw bytes, so 'Abc' and 'abc' stay apart.
TEST(ArchiveClassification, TagsInOrderOfFirstAppearanceComparedByteForByte) {
    ArchiveRig rig;
    const std::string net = "\xcd\xf8\xc2\xe7", phone = "\xca\xd6\xbb\xfa", pc = "\xb5\xe7\xc4\xd4";
    rig.add("1", net + "|" + phone);
    rig.add("2", phone + "|" + pc);
    rig.add("3", "|");
    rig.add("4", "Abc|abc||" + net);
    EXPECT_EQ(rig.archive->classify().tags, (std::vector<std::string>{net, phone, pc, "Abc", "abc"}));
}

// Siblings are comma-separated and children follow their node in parentheses, recursively, so a >
// b > c renders as 'a(b(c))'.
std::string render(const std::vector<TagNode>& nodes) {
    std::string out;
    for (const TagNode& n : nodes) {
        if (!out.empty()) out += ",";
        out += n.text;
        if (!n.children.empty()) out += "(" + render(n.children) + ")";
    }
    return out;
}

// Relations are CRLF-separated 'parent:child|child' lines; children need not be tags ('japan'),
// and a repeated line adds its children again.
TEST(ArchiveClassification, RelationsArrangeTheTagTree) {
    struct Case {
        std::vector<std::string> tags;
        std::string relations;
        std::string tree;
    } cases[] = {
        {{"asia", "china"}, "asia:china|japan", "asia(china,japan)"},
        {{"china", "asia", "x"}, "asia:china|japan", "asia(china,japan),x"},
        {{"china"}, "asia:china|japan", "china"},    // no entry uses the parent
        {{"a", "b"}, "no colon line\r\n:b", "a,b"},  // empty parents are ignored
        {{"a", "b", "c"}, "b:c\r\na:b", "a(b(c))"},  // a moved node keeps its children
        {{"a", "b", "c"}, "a:b\r\nb:c", "a(b(c))"},  // a parent already placed below
        {{"a", "b"}, "a:b\r\na:b", "a(b,b)"},
        {{"a"}, "a:a|b", "a(b)"},
        {{"a", "b"}, "a:b\r\nb:a", "a(b(a))"},  // a cycle keeps every tag
    };
    for (const Case& c : cases) {
        ArchiveClassification cls;
        cls.tags = c.tags;
        cls.relations = TextArchive::parseTagRelations(c.relations);
        EXPECT_EQ(render(cls.tagTree()), c.tree) << c.relations;
    }
}

// Relations and favourites are written to disk and seen by a fresh object on the same folder; the
// search result is not.
TEST(ArchiveClassification, CarriesRelationsFavouritesAndTheLastSearch) {
    ArchiveRig rig;
    const int id = rig.add("found");
    ASSERT_TRUE(rig.archive->writeTagRelations("p:c"));
    ASSERT_TRUE(rig.archive->newFolder("fav"));
    ASSERT_TRUE(rig.archive->addMembers("fav", {id}));
    ASSERT_TRUE(rig.archive->search("ound", {}));
    const ArchiveClassification cls = rig.fresh()->classify();  // a fresh object: read from disk
    ASSERT_EQ(cls.relations.size(), 1u);
    EXPECT_EQ(cls.relations[0].parent, "p");
    EXPECT_EQ(cls.favourites, (std::vector<FavouriteFolder>{{"fav", {id}, 0, 0}}));
    EXPECT_TRUE(cls.lastSearch.ids.empty());  // the search lives in memory only
    const ArchiveClassification same = rig.archive->classify();
    EXPECT_EQ(same.lastSearch.ids, (std::vector<int>{id}));
    EXPECT_EQ(same.lastSearch.keyword, "ound");
}

}  // namespace
}  // namespace qm
