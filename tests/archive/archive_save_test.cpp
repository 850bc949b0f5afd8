/*
 * Drives ArchiveSaver, the save panel model, open requests, button placement and new-entry body
 * encoding against a temporary archive from test::ArchiveRig. FakeDocument records every call the
 * saver makes, such as the ID, title, files written or opened and selection replacements, so each
 * test can check what happened to the document. The fixture wires the saver to the rig's archive,
 * prompt and clock and to a fresh default SettingsStore. The clock lambda reads rig.now at call
 * time, and the wait hook forwards to duringWait, so a test can move time or fill the panel
 * between saves or while a save waits.
 */
#include <gtest/gtest.h>

#include "archive/ArchiveSave.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/ArchiveRig.h"
#include "support/DataHome.h"
#include "support/FileContent.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::contentOf;

// Raw multibyte tag values, joined with "|" in the tag fields and settings below.
const std::string kNet = "\xcd\xf8\xc2\xe7", kPhone = "\xca\xd6\xbb\xfa", kPc = "\xb5\xe7\xc4\xd4";
// Titles are built as name + kIdTitle + ID + ")", so a first save of "abc" gives "abc" + kIdTitle
// + "1)".
const std::string kIdTitle = " (Zerva\xbf\xe2ID:";                                               // " (Zerva库ID:"
const std::string kNoName = "\xc7\xeb\xca\xe4\xc8\xeb\xd2\xbb\xb8\xf6\xc3\xfb\xb3\xc6\xa3\xa1";  // 请输入一个名称！

// The document and editor as the save sees them.
struct FakeDocument : ArchiveDocumentPort {
    // fillOnShow copies this into an empty panel name, which is why the panel tests expect "abc".
    std::string docName = "abc";
    // -1 means the document is linked to no entry, and a save then adds instead of updating.
    int id = -1;
    std::string text = "the body";
    bool saved = false;
    // Each path handed to writeTo; an add never calls it, while an update writes over the entry's
    // body path.
    std::vector<fs::path> written;
    std::string title;
    std::string replaced;
    std::vector<fs::path> opened;
    // Lets a test make open() fail to check that a failed open leaves the document unlinked and
    // untitled.
    bool openSucceeds = true;

    std::string name() const override { return docName; }
    int entryId() const override { return id; }
    void setEntryId(int value) override { id = value; }
    long long stamp = 0;
    long long entryStamp() const override { return stamp; }
    void setEntryStamp(long long value) override { stamp = value; }
    // The body is returned unchanged, so an added entry's body file holds exactly "the body".
    std::string newEntryBody() override { return text; }
    bool writeTo(const fs::path& file) override {
        written.push_back(file);
        // The "rewritten:" prefix tells a body written by an update apart from one created by an
        // add.
        return writeFileAtomic(file, "rewritten:" + text).ok;
    }
    void markSaved() override { saved = true; }
    // Sets ID, name and title together, so tests can tell a relink from a bare showTitle, which
    // changes only the title.
    void link(int value, std::string_view n, std::string_view t) override {
        id = value;
        docName = std::string(n);
        title = std::string(t);
    }
    void showTitle(std::string_view t) override { title = std::string(t); }
    bool open(const fs::path& file) override {
        opened.push_back(file);
        // A successful open leaves the document unlinked; a later link() must restore the ID,
        // which the open-request test checks.
        if (openSucceeds) id = -1;
        return openSucceeds;
    }
    // Records the UTF-8 text inserted in fragment mode, where the document's identity is left
    // alone.
    void replaceSelectionUtf8(std::string_view t) override { replaced = std::string(t); }
};

class ArchiveSaveTest : public ::testing::Test {
protected:
    // Every save uses the fixture's one document and panel, so later saves see the state that
    // earlier ones left.
    ArchiveSaver::Result save() { return saver.save(doc, panel); }

    test::DataHome home;  // the settings file the save writes
    // Supplies the archive, prompt recorder, habits file, folders and the adjustable clock
    // rig.now.
    test::ArchiveRig rig;
    SettingsStore settings = SettingsStore::withDefaults();
    FakeDocument doc;
    ArchiveSavePanelModel panel;
    // Called with the wait in milliseconds whenever the saver lets events run; null means the wait
    // changes nothing.
    std::function<void(int)> duringWait;
    // Because the clock is a lambda over rig.now, changing rig.now between saves changes the time
    // the next save stamps.
    ArchiveSaver saver{*rig.archive, settings, rig.prompt, [this] { return rig.now; }, {.letEventsRun = [this](int ms) {
                           if (duringWait) duringWait(ms);
                       }}};
};

// Shows the add-then-update cycle: with ID -1 the save adds entry 1 with body 0, and the second
// save finds ID 1 and updates that same entry in place.
TEST_F(ArchiveSaveTest, FirstSaveAddsThenSavesUpdateTheSameEntry) {
    panel = {};
    panel.name = "abc";
    panel.stars = "3";
    panel.tags = kNet + "|" + kPhone;
    EXPECT_EQ(save(), ArchiveSaver::Result::Added);
    ASSERT_EQ(doc.id, 1);
    std::optional<ArchiveEntry> e = rig.archive->entry(1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "abc");
    EXPECT_EQ(e->stars, 3);
    EXPECT_EQ(e->colour, 0);
    EXPECT_EQ(e->tags, kNet + "|" + kPhone);
    EXPECT_EQ(contentOf(rig.body(0)), "the body");
    EXPECT_EQ(doc.title, "abc" + kIdTitle + "1)");
    // adds a new entry and relinks the document, but only the update path goes through writeTo and
    // markSaved.
    EXPECT_FALSE(doc.saved) << "adding leaves the saved flag";
    EXPECT_TRUE(doc.written.empty());

    // On update the panel name renames the entry, and link() carries the new name into the
    // document and its title.
    panel.name = "abc2";
    doc.text = "changed";
    EXPECT_EQ(save(), ArchiveSaver::Result::Updated);
    EXPECT_EQ(rig.archive->count(), 1);
    EXPECT_EQ(rig.archive->entry(1)->name, "abc2");
    ASSERT_EQ(doc.written, (std::vector<fs::path>{rig.body(0)}));
    EXPECT_EQ(contentOf(rig.body(0)), "rewritten:changed");
    EXPECT_TRUE(doc.saved);
    EXPECT_EQ(doc.title, "abc2" + kIdTitle + "1)");
    EXPECT_EQ(doc.docName, "abc2");
}

// Each pass resets the document so the first save adds a new entry stamped at 8:00 on 1 January;
// the second save two months later keeps that time unless ArchiveTouchOnEdit is on.
TEST_F(ArchiveSaveTest, ResavingKeepsOrTouchesTheTimeByTheSetting) {
    for (bool touch : {false, true}) {
        settings.setFlag(SettingKey::ArchiveTouchOnEdit, touch);
        doc = {};
        panel.name = "t";
        rig.now = {2024, 1, 1, 8, 0, 0};
        // Added is expected here; only Failed would leave no entry to update.
        ASSERT_NE(save(), ArchiveSaver::Result::Failed);
        rig.now = {2024, 3, 3, 9, 0, 0};
        ASSERT_EQ(save(), ArchiveSaver::Result::Updated);
        EXPECT_EQ(rig.archive->entry(doc.id)->time, touch ? rig.now : (ArchiveTime{2024, 1, 1, 8, 0, 0}));
    }
}

// With an empty name the saver lets events run for 100 ms and looks at the name again; a name
// filled during that wait saves with no message.
TEST_F(ArchiveSaveTest, NameFilledWhileWaitingSavesWithoutTheMessage) {
    panel.name.clear();
    duringWait = [this](int ms) {
        EXPECT_EQ(ms, 100);
        panel.name = "hover";
    };
    EXPECT_EQ(save(), ArchiveSaver::Result::Added);
    EXPECT_TRUE(rig.prompt.asked().empty());

    panel.name.clear();
    duringWait = nullptr;
    // A fresh document is new again, so the NoName result adds nothing and the count stays at the
    // one entry from before.
    doc = {};
    EXPECT_EQ(save(), ArchiveSaver::Result::NoName);
    ASSERT_EQ(rig.prompt.asked().size(), 1u);
    EXPECT_EQ(rig.prompt.asked()[0].text, kNoName);
    EXPECT_EQ(rig.archive->count(), 1);
}

TEST_F(ArchiveSaveTest, AfterALibrarySwitchTheSaveAsksAndAddsToTheNewLibrary) {
    panel.name = "e";
    ASSERT_EQ(save(), ArchiveSaver::Result::Added);
    const fs::path other = rig.dir / "other";
    fs::create_directories(other);
    // Registers `other` in the habits file so that selecting library 1 switches to it, as the
    // later save into other/box shows.
    rig.habits.write("ZERVA",
                     "\xcd\xe2\xb2\xbf\xbf\xe2"
                     "1",
                     other.string());
    // Selecting a library raises the archive's switched flag, which the next save consumes.
    rig.archive->selectLibrary(1);

    // The prompt answers the save's confirmation with Cancel.
    rig.prompt.answerConfirm(ConfirmResult::Cancel);
    EXPECT_EQ(save(), ArchiveSaver::Result::Cancelled);
    // The cancelled save unlinks the document and shows a switch marker in place of the ID.
    EXPECT_EQ(doc.id, -1);
    EXPECT_EQ(doc.title, "e (ID:\xbf\xe2\xb8\xfc\xbb\xbb)");  // (ID:库更换)
    // Nothing is written into the new library while the save is cancelled.
    EXPECT_FALSE(fs::exists(other / "box"));

    // The flag was taken by the cancelled save; the document is now new.
    EXPECT_EQ(save(), ArchiveSaver::Result::Added);
    EXPECT_EQ(doc.id, 1);
    // The new library's counter starts at body 0, and the add still writes the document's own
    // body.
    EXPECT_EQ(contentOf(other / "box" / "[0].txt"), "the body");
    // Only the first save after the switch asked; the second found the flag already taken.
    ASSERT_EQ(rig.prompt.asked().size(), 1u);
    EXPECT_EQ(rig.prompt.asked()[0].layout, ConfirmLayout::OkCancel);

    // Habit.ini naming the default library again counts as a switch too.
    rig.habits.write("ZERVA", "\xd1\xa1\xd4\xf1\xbf\xe2", "0");
    rig.prompt.answerConfirm(ConfirmResult::Ok);
    EXPECT_EQ(save(), ArchiveSaver::Result::Added);
    EXPECT_EQ(rig.prompt.asked().size(), 2u);
    // Saving in the default library took the archive back to the default folder, where entry 1
    // already exists, so this add gets ID 2.
    EXPECT_EQ(rig.archive->folder(), rig.folder());
    EXPECT_EQ(doc.id, 2);
}

// When the linked entry has been deleted, the save adds a new entry (ID 2, body 1) rather than
// updating, and the title carries more text after the usual ID suffix.
TEST_F(ArchiveSaveTest, AnEntryDeletedMeanwhileIsAddedAnewAndTheTitleSaysSo) {
    panel.name = "gone";
    ASSERT_EQ(save(), ArchiveSaver::Result::Added);
    ASSERT_TRUE(rig.archive->deleteEntry(doc.id));
    EXPECT_EQ(save(), ArchiveSaver::Result::ReAdded);
    EXPECT_EQ(doc.id, 2);
    EXPECT_TRUE(doc.written.empty()) << "nothing is written into the archive folder itself";
    EXPECT_EQ(contentOf(rig.body(1)), "the body");
    EXPECT_TRUE(doc.title.starts_with("gone" + kIdTitle + "2)"));
    EXPECT_GT(doc.title.size(), ("gone" + kIdTitle + "2)").size());
}

// A plain file named "box" where the body folder belongs makes the add fail; the document stays
// unlinked and one failure message is shown.
TEST_F(ArchiveSaveTest, AFailedAddIsReported) {
    panel.name = "x";
    fs::create_directories(rig.folder());
    ASSERT_TRUE(writeFileAtomic(rig.folder() / "box", "a file where the folder belongs"));
    EXPECT_EQ(save(), ArchiveSaver::Result::Failed);
    EXPECT_EQ(doc.id, -1);
    ASSERT_EQ(rig.prompt.asked().size(), 1u);
    EXPECT_EQ(rig.prompt.asked()[0].text,
              "\xbc\xd3\xc8\xeb"
              "Zerva\xbf\xe2\xca\xa7\xb0\xdc\xa3\xa1");  // 加入Zerva库失败！
}

// The merged recent tags are kept in settings and written to the file in test::DataHome; a second
// store reading that file sees the same value.
TEST_F(ArchiveSaveTest, RecentTagsAreMergedAndSaved) {
    settings.setText(SettingKey::ArchiveRecentTags, "|a|b");
    panel.name = "n";
    panel.tags = "|b|c";
    ASSERT_EQ(save(), ArchiveSaver::Result::Added);
    EXPECT_EQ(settings.text(SettingKey::ArchiveRecentTags), "|b|c|a");
    SettingsStore reread;
    reread.load();
    EXPECT_EQ(reread.text(SettingKey::ArchiveRecentTags), "|b|c|a");
}

// Merging puts the used tags first, then the stored ones, and drops empty items and repeats. It
// keeps at most seven, each written as "|" + tag. For example "|1|2|3|4|5|6|7" with "x" gives
// "|x|1|2|3|4|5|6", and eight used tags leave no room for any stored one.
TEST(ArchiveRecentTags, MergeKeepsTheUsedTagsAtMostSevenWithoutRepeatsOrEmptyItems) {
    struct Case {
        std::string stored, used, expected;
    } cases[] = {
        {"", "", ""},
        {"", "a", "|a"},
        {"|a|b", "", "|a|b"},
        {"|a|b", "|b|c", "|b|c|a"},
        {"|1|2|3|4|5|6|7", "x", "|x|1|2|3|4|5|6"},
        {"||a||", "|a||a|", "|a"},
        {"|1|2", "a|b|c|d|e|f|g|h", "|a|b|c|d|e|f|g"},
    };
    for (const Case& c : cases) EXPECT_EQ(mergeRecentTags(c.stored, c.used), c.expected) << c.stored << " + " << c.used;
}

// openTagList lists the frequent tags, then the recent ones, with empty items dropped. chooseTag
// appends "|" + tag to the tags as they were when the list opened, so later typing is replaced.
// appendSeparator adds a bare "|", which leaves "||" before the next addAsTag.
TEST(ArchiveSavePanel, TagListSeparatorAndSelectionEntries) {
    SettingsStore settings = SettingsStore::withDefaults();
    settings.setText(SettingKey::ArchiveFrequentTags, kNet + "|" + kPhone + "|");
    settings.setText(SettingKey::ArchiveRecentTags, "|" + kPc);
    ArchiveSavePanelModel panel;
    panel.tags = "x";
    EXPECT_EQ(panel.openTagList(settings), (std::vector<std::string>{kNet, kPhone, kPc}));
    panel.tags = "typed after opening";
    panel.chooseTag(kPhone);
    EXPECT_EQ(panel.tags, "x|" + kPhone);
    panel.appendSeparator();
    EXPECT_EQ(panel.tags, "x|" + kPhone + "|");
    panel.addAsTag("sel");
    EXPECT_EQ(panel.tags, "x|" + kPhone + "||sel");
    panel.useAsName("title");
    EXPECT_EQ(panel.name, "title");
    panel.stars = "";
    // An empty star field counts as 0.
    EXPECT_EQ(panel.starsValue(), 0);
    panel.stars = "4";
    EXPECT_EQ(panel.starsValue(), 4);
    EXPECT_EQ(ArchiveSavePanelModel::starItems(), (std::vector<std::string>{"1", "2", "3", "4"}));
}

// fillOnShow leaves a typed name and its tags alone. With an empty name it takes the document name
// and keeps the stars. fillOnCreate clears stars and tags. For a linked document, fillOnShow
// copies the entry's name, stars and tags.
TEST(ArchiveSavePanel, FillingFromTheEntryOrTheDocument) {
    test::ArchiveRig rig;
    const int id = rig.archive->addEntry("entry", 0, 2, "b", "t1|t2", rig.now);
    FakeDocument doc;
    ArchiveSavePanelModel panel;
    panel.name = "typed";
    panel.stars = "3";
    panel.tags = "mine";
    panel.fillOnShow(*rig.archive, doc);
    EXPECT_EQ(panel.name, "typed");
    EXPECT_EQ(panel.tags, "mine");
    panel.name.clear();
    panel.fillOnShow(*rig.archive, doc);
    EXPECT_EQ(panel.name, "abc");
    EXPECT_EQ(panel.stars, "3");
    panel.fillOnCreate(*rig.archive, doc);
    EXPECT_EQ(panel.name, "abc");
    EXPECT_EQ(panel.stars, "");
    EXPECT_EQ(panel.tags, "");
    doc.id = id;
    panel.fillOnShow(*rig.archive, doc);
    EXPECT_EQ(panel.name, "entry");
    EXPECT_EQ(panel.stars, "2");
    EXPECT_EQ(panel.tags, "t1|t2");
}

// A request for an existing entry carries its body path and entry, and one for an unknown ID is
// not pending. Taking a request consumes it. In fragment mode the body is decoded into the
// selection and the call returns false. Otherwise the body file is opened and the document linked
// to the entry.
TEST(ArchiveOpenRequestTest, OpensTheBodyAsTheDocumentOrInsertsItInFragmentMode) {
    test::ArchiveRig rig;
    const SettingsStore settings = SettingsStore::withDefaults();
    const int id = rig.archive->addEntry("note", 1, 2, "\xd6\xd0\xce\xc4", "t", rig.now);  // 中文 in GBK

    ArchiveOpenRequest request = ArchiveOpenRequest::forEntry(*rig.archive, id);
    ASSERT_TRUE(request.pending());
    EXPECT_EQ(request.path, rig.body(0));
    EXPECT_EQ(request.entry.name, "note");
    EXPECT_EQ(request.entry.id, id);
    EXPECT_FALSE(ArchiveOpenRequest::forEntry(*rig.archive, 99).pending());

    FakeDocument doc;
    ArchiveOpenRequest fragment = request;
    // Fragment mode returns false even when it inserted text, because no document was opened.
    EXPECT_FALSE(takeOpenRequest(fragment, true, doc, settings));
    EXPECT_FALSE(fragment.pending());
    EXPECT_EQ(doc.replaced, "\xe4\xb8\xad\xe6\x96\x87");  // 中文 in UTF-8
    EXPECT_TRUE(doc.opened.empty());
    EXPECT_EQ(doc.id, -1) << "fragment mode leaves the document's identity";

    // A body saved as UTF-16LE with its mark is decoded by that mark.
    ASSERT_TRUE(writeFileAtomic(rig.body(0), std::string("\xff\xfe\x41\x00\x2d\x4e", 6)));  // "A中"
    fragment = request;
    takeOpenRequest(fragment, true, doc, settings);
    EXPECT_EQ(doc.replaced, "A\xe4\xb8\xad");

    doc.openSucceeds = false;
    ArchiveOpenRequest failing = request;
    // A failed open returns false and leaves the document unlinked with no title.
    EXPECT_FALSE(takeOpenRequest(failing, false, doc, settings));
    EXPECT_EQ(doc.id, -1);
    EXPECT_TRUE(doc.title.empty());

    doc.openSucceeds = true;
    EXPECT_TRUE(takeOpenRequest(request, false, doc, settings));
    EXPECT_FALSE(request.pending());
    EXPECT_EQ(doc.opened.back(), rig.body(0));
    EXPECT_EQ(doc.id, id);
    EXPECT_EQ(doc.docName, "note");
    EXPECT_EQ(doc.title, "note" + kIdTitle + std::to_string(id) + ")");
    EXPECT_FALSE(takeOpenRequest(request, false, doc, settings)) << "taken once";
}

// With zero offsets the button sits at left 740 and top 60 in an 800 by 600 editor. Offsets move
// it left and up. The result is kept inside the editor, so left stays within 0..760 (800 - 40) and
// top within 0..570 (600 - 30). For example, offset -50 would give 790, which is kept at 760.
TEST(ArchiveButtonPlacementTest, TopRightOfTheEditorMovedByTheOffsetsAndKeptInside) {
    struct Case {
        int offsetLeft, offsetTop;
        int left, top;
    } cases[] = {
        {0, 0, 800 - 20 - 40, 60},
        {100, 10, 800 - 20 - 40 - 100, 50},
        {-50, 0, 760, 60},     // past the right edge: kept inside
        {1000, -700, 0, 570},  // past the left and bottom edges
    };
    for (const Case& c : cases) {
        ArchiveButtonPlacement p{800, 600, 60, 40, 30, c.offsetLeft, c.offsetTop};
        EXPECT_EQ(p.left(), c.left) << c.offsetLeft;
        EXPECT_EQ(p.top(), c.top) << c.offsetTop;
    }
    ArchiveButtonPlacement p{800, 600, 60, 40, 30, 0, 0};
    // moved() shifts the current place by the deltas: left 740 - 30 = 710 and top 60 + 15 = 75.
    p.moved(-30, 15);
    EXPECT_EQ(p.left(), 800 - 20 - 40 - 30);
    EXPECT_EQ(p.top(), 75);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// A new entry's body keeps the text whatever the document's encoding: the
// bytes a later save writes when that encoding holds the text, UTF-8 behind
// its mark otherwise; read back as a body opens, it is the text again.
TEST(NewEntryBody, KeepsEveryCharacterAndOpensAsTheSameText) {
    // Mixes characters the Ansi case cannot hold, as its UTF-8 fallback shows, with CRLF, CR and
    // LF endings that must come back unchanged.
    const std::string unicodeText = "a😀한𠀀é\u00a0\u2028中\r\nx\ry\n";
    // Text the Ansi encoding can hold, so its converted bytes are kept.
    const std::string gbkText = "青篁笺，中文abc\r\n";
    struct Case {
        const std::string& text;
        TextEncoding encoding;
        bool mark;
        std::string bytes;
        bool utf8Instead;
    };
    // Ansi text is converted and gets no mark; Ansi text that cannot be converted becomes marked
    // UTF-8 with utf8Instead set; UTF-8 is written as is, with a mark only when asked for.
    const Case cases[] = {
        {gbkText, TextEncoding::Ansi, true, utf8ToAnsi(gbkText), false},
        {unicodeText, TextEncoding::Ansi, false, "\xEF\xBB\xBF" + unicodeText, true},
        {unicodeText, TextEncoding::Utf8, false, unicodeText, false},
        {unicodeText, TextEncoding::Utf8, true, "\xEF\xBB\xBF" + unicodeText, false},
        {gbkText, TextEncoding::Utf8, true, "\xEF\xBB\xBF" + gbkText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::string(encodingLabel(c.encoding)));
        // 936 is the code page used for the Ansi conversion here and in the decode below.
        const NewEntryBody body = newEntryBody(c.text, c.encoding, c.mark, 936);
        EXPECT_EQ(body.bytes, c.bytes);
        EXPECT_EQ(body.utf8Instead, c.utf8Instead);
        // Round trip: detecting the encoding from the bytes alone and decoding must give the
        // original text.
        EXPECT_EQ(TextCodec::decode(body.bytes, TextCodec::detect(body.bytes), 936).utf8, c.text);
    }
}

}  // namespace
}  // namespace qm
