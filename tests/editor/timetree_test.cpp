/*
 * Tests ChunkedText's rebuild of a text against an earlier version and TimeTree's numbered ring of
 * snapshots. ChunkedText cases check that the rebuilt pieces join back to the exact text and that
 * unchanged pieces are reused: the very same objects, counted by pointer. TimeTree cases drive
 * push, back and forward, wrap-around, pausing, save-point mode, resizing and restore through an
 * InMemoryEditor. In the fixture, the save-point mode is read from a flag through a lambda, and
 * bindBookkeeping sends each editor change to afterTextChanged, so typing alone produces
 * snapshots.
 */
#include "editor/TimeTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "InMemoryEditor.h"
#include "editor/ChunkedText.h"

namespace qm {
namespace {

using test::InMemoryEditor;
using Step = TimeTree::Step;

// A deterministic Chinese/ASCII text of about `bytes` UTF-8 bytes, with lines.
std::string chineseText(size_t bytes, unsigned seed = 7) {
    // Multi-byte Chinese words, ASCII words and full-width punctuation are mixed; the fixed seed
    // makes equal arguments give an equal text.
    static const char* const words[] = {"时间", "编辑", "文档", "保存", "汉字", "青篁笺", "text", "line", "，", "。"};
    std::mt19937 rng(seed);
    std::string text;
    int onLine = 0;
    // The loop stops only once the size reaches `bytes`, so the text can overshoot by one word and
    // a line break.
    while (text.size() < bytes) {
        text += words[rng() % std::size(words)];
        if (++onLine == 20) {
            text += "\r\n";
            onLine = 0;
        }
    }
    return text;
}

// Bytes of the pieces of `text` that `base` does not hold.
size_t newBytes(const ChunkedText& text, const ChunkedText& base) {
    // A piece counts as old only if it is the same object `base` holds, by address; an equal copy
    // would still count as new bytes.
    std::unordered_set<const std::string*> old;
    for (const auto& piece : base.pieces()) old.insert(piece.get());
    size_t bytes = 0;
    for (const auto& piece : text.pieces()) {
        if (!old.count(piece.get())) bytes += piece->size();
    }
    return bytes;
}

// A change at a place given in thousandths of the text's length.
struct Change {
    // `at` is in thousandths of the base text: 500 on a 2 MiB base is byte 2097152 * 500 / 1000 =
    // 1048576. `eraseCount` may be npos to erase to the end.
    size_t at;
    size_t eraseCount;
    std::string insert;
};

struct EditCase {
    const char* name;
    // Offsets are worked out from the base size, so applying the later change first leaves the
    // earlier offsets still pointing at base bytes.
    std::vector<Change> changes;  // applied from the last to the first
    bool small;                   // all but a few pieces expected to be shared
};

TEST(ChunkedText, RebuildingAgainstTheTextEditedFromIsExactAndSharesUnchangedPieces) {
    const std::string base = chineseText(2 * 1024 * 1024);
    const ChunkedText baseChunks = ChunkedText::build(base);
    ASSERT_EQ(baseChunks.toString(), base);

    const std::vector<EditCase> edits = {
        {"insert at start", {{0, 0, "新"}}, true},
        {"insert at end", {{1000, 0, "尾巴"}}, true},
        {"insert in middle", {{500, 0, "中间插入"}}, true},
        {"delete one byte in middle", {{500, 1, ""}}, true},
        {"delete across pieces", {{300, 100 * 1024, ""}}, true},
        {"replace in middle", {{700, 6, "替换了"}}, true},
        // Head and tail alignment both break between two distant edits.
        {"insert near start, delete near end", {{100, 0, "插入"}, {900, 3, ""}}, true},
        {"five scattered edits", {{100, 0, "一"}, {300, 5, ""}, {500, 0, "三三"}, {700, 2, "x"}, {900, 0, "五"}}, true},
        {"identical", {}, true},
        {"everything replaced", {{0, std::string::npos, "全新的文本"}}, false},
        {"emptied", {{0, std::string::npos, ""}}, false},
    };
    for (const EditCase& edit : edits) {
        SCOPED_TRACE(edit.name);
        std::string edited = base;
        for (auto change = edit.changes.rbegin(); change != edit.changes.rend(); ++change) {
            const size_t at = base.size() * change->at / 1000;
            edited.erase(at, change->eraseCount);
            edited.insert(std::min(at, edited.size()), change->insert);
        }

        const ChunkedText chunks = ChunkedText::build(edited, &baseChunks);
        // The size, the joined string and equals() must all agree with the edited text.
        EXPECT_EQ(chunks.size(), edited.size());
        EXPECT_EQ(chunks.toString(), edited);
        EXPECT_TRUE(chunks.equals(edited));
        // One extra trailing byte and one flipped bit in the middle must both make equals() false,
        // so it compares content and not only the length.
        EXPECT_FALSE(chunks.equals(edited + "x"));
        if (!edited.empty()) {
            std::string flipped = edited;
            flipped[flipped.size() / 2] ^= 1;
            EXPECT_FALSE(chunks.equals(flipped));
        }
        if (edit.small) {
            // Each change may unshare about two maximum-size pieces on either side, plus one
            // spare: five edits allow 6 * 2 * kMaxPiece new bytes, and "identical" allows 2 *
            // kMaxPiece.
            EXPECT_LE(newBytes(chunks, baseChunks), (edit.changes.size() + 1) * 2 * ChunkedText::kMaxPiece);
        }
    }

    const ChunkedText same = ChunkedText::build(base, &baseChunks);
    // The pointer lists are compared, so a rebuild of the same text must hand back every original
    // piece object.
    EXPECT_EQ(same.pieces(), baseChunks.pieces()) << "an unchanged text shares every piece";
    const ChunkedText emptyBase;
    // With an empty base nothing can be shared, yet the full text must still come out.
    EXPECT_EQ(ChunkedText::build(base, &emptyBase).toString(), base);
}

TEST(ChunkedText, RepeatedContentIsNeverUsedTwice) {
    // Pieces A and a copy of A: the head and the tail of a shorter text both
    // match the same bytes.
    const std::string unit = chineseText(ChunkedText::kMinPiece + 64).substr(0, ChunkedText::kMinPiece + 10);
    const ChunkedText once = ChunkedText::build(unit);
    const ChunkedText twice = ChunkedText::build(unit + unit, &once);
    ASSERT_EQ(twice.pieces().size(), 2u);
    // Each shorter text, down to the empty one, lets the head match and the tail match claim the
    // same piece; the output must still hold each byte once.
    for (const std::string& shorter : {unit, unit.substr(0, 100), unit + unit.substr(0, 100), std::string()}) {
        EXPECT_EQ(ChunkedText::build(shorter, &twice).toString(), shorter);
    }
}

TEST(ChunkedText, ManySmallEditsStayExactAndLeaveNoTrailOfSlivers) {
    std::string text = chineseText(200 * 1024);
    ChunkedText chunks = ChunkedText::build(text);
    const size_t initialPieces = chunks.pieces().size();

    // Typing at a piece boundary (the start, the end) one character at a time.
    for (size_t at : {size_t{0}, text.size()}) {
        // "字" is 3 UTF-8 bytes, so `at` moves past each inserted character and the next keystroke
        // lands right after it.
        for (int i = 0; i < 500; ++i) {
            text.insert(at, "字");
            at += std::string("字").size();
            chunks = ChunkedText::build(text, &chunks);
        }
    }
    EXPECT_TRUE(chunks.equals(text));
    // A thousand one-character rebuilds may add at most four pieces, so small edits are merged
    // instead of leaving a sliver each.
    EXPECT_LE(chunks.pieces().size(), initialPieces + 4);

    std::mt19937 rng(11);
    for (int i = 0; i < 400; ++i) {
        // `at` may equal the size, so an insert at the very end is covered; the erase then removes
        // nothing.
        const size_t at = rng() % (text.size() + 1);
        switch (rng() % 3) {
            case 0:
                text.insert(at, "字");
                break;
            case 1:
                text.erase(at, rng() % 64);
                break;
            default:
                // The replace turns up to 7 bytes into up to 299 'x's, so the text can grow faster
                // than it shrinks.
                text.replace(at, rng() % 8, std::string(rng() % 300, 'x'));
                break;
        }
        // The result goes into a separate value because `chunks` is the base being read while it
        // is built.
        ChunkedText next = ChunkedText::build(text, &chunks);
        ASSERT_TRUE(next.equals(text)) << "edit " << i;
        chunks = std::move(next);
    }
    EXPECT_EQ(chunks.toString(), text);
    // The bound allows on average about half of kMinPiece per piece, so random edits cannot keep
    // splitting pieces smaller.
    EXPECT_LE(chunks.pieces().size(), 2 * (text.size() / ChunkedText::kMinPiece + 1));
}

class TimeTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads the flag at each use, so a test that changes savePointMode affects
        // later calls.
        tree.setSavePointModeSource([this] { return savePointMode; });
    }

    // The editor's changes run the text-changed bookkeeping, as the
    // widget's notifications do.
    void bindBookkeeping() {
        editor.onTextChanged = [this] { tree.afterTextChanged(editor); };
    }

    // Each slot's text, "-" for a slot never filled.
    std::vector<std::string> ring() const {
        std::vector<std::string> texts;
        // Slots are numbered from 1, so ring()[i] is slot i + 1.
        for (int k = 1; k <= tree.capacity(); ++k)
            texts.push_back(tree.slot(k).filled ? tree.slot(k).text.toString() : "-");
        return texts;
    }

    void pushAll(std::initializer_list<const char*> texts) {
        for (const char* text : texts) tree.push(text, 0, 0);
    }

    bool savePointMode = false;
    // Three slots, so a third push already wraps the ring.
    TimeTree tree{3};
    InMemoryEditor editor;
};

using Ring = std::vector<std::string>;

TEST_F(TimeTreeTest, RingWrapsWithTheNewestAlsoInSlotOneAndBackFromOneGoesToTheHighestSlot) {
    pushAll({"a", "ab", "abc"});
    // The third push fills slot 3 and the newest text is also put in slot 1, leaving the position
    // at 1.
    EXPECT_EQ(ring(), (Ring{"abc", "ab", "abc"}));
    EXPECT_EQ(tree.position(), 1);

    // Back from slot 1 goes to the highest slot, 3, then to 2, then to 1 again.
    EXPECT_EQ(tree.back(editor), Step::Restored);
    EXPECT_EQ(tree.position(), 3);
    EXPECT_EQ(editor.utf8Text(), "abc");
    tree.back(editor);
    EXPECT_EQ(editor.utf8Text(), "ab");
    tree.back(editor);
    EXPECT_EQ(tree.position(), 1);
    EXPECT_EQ(editor.utf8Text(), "abc");

    // The next lap overwrites slot 2 onwards.
    tree.push("abcd", 0, 0);
    // Slot 2, which held "ab", is overwritten; slots 1 and 3 keep "abc".
    EXPECT_EQ(ring(), (Ring{"abc", "abcd", "abc"}));
    EXPECT_EQ(tree.position(), 2);
}

TEST_F(TimeTreeTest, PushAfterBackOverwritesTheNextSlot) {
    tree.resize(10);
    bindBookkeeping();
    pushAll({"a", "ab"});
    ASSERT_EQ(tree.back(editor), Step::Restored);
    EXPECT_EQ(editor.utf8Text(), "a");
    EXPECT_EQ(tree.position(), 1);

    // Typing at slot 1 pushes into slot 2, replacing "ab" with "ax"; slot 3 was never filled and
    // stays "-".
    editor.setCaretBytePosition(1);
    editor.type("x");
    EXPECT_EQ(tree.position(), 2);
    EXPECT_EQ(ring()[1], "ax");
    EXPECT_EQ(ring()[2], "-");
}

TEST_F(TimeTreeTest, TextEqualToThePreviousSnapshotIsDroppedButEqualToTheCurrentIsRecorded) {
    tree.resize(10);
    pushAll({"a", "a"});  // at position 1 nothing is compared
    EXPECT_EQ(tree.position(), 2);
    // "b" goes to slot 3; the second "a" equals slot 2, so it is dropped, the position stays 3 and
    // slot 4 stays empty.
    pushAll({"b", "a"});  // "a" equals slot 2, the one before the current
    EXPECT_EQ(tree.position(), 3);
    EXPECT_EQ(ring()[3], "-");
    tree.push("b", 0, 0);  // equal to the current slot
    EXPECT_EQ(tree.position(), 4);
    EXPECT_EQ(ring()[3], "b");
}

TEST_F(TimeTreeTest, BackAndForwardCycleThroughTheFilledSlots) {
    tree.resize(5);
    pushAll({"a", "b", "c"});
    std::string visited;
    for (int i = 0; i < 4; ++i) {
        // The position is 3 and slot 4 is empty, so forward visits slots 1, 2, 3, 1; back from
        // there skips the empty slots 4 and 5 and visits 3, 2, 1, 3.
        ASSERT_EQ(tree.forward(editor), Step::Restored);  // slot 4 is empty: on to slot 1
        visited += editor.utf8Text();
    }
    EXPECT_EQ(visited, "abca");
    visited.clear();
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(tree.back(editor), Step::Restored);
        visited += editor.utf8Text();
    }
    EXPECT_EQ(visited, "cbac");
}

TEST_F(TimeTreeTest, ForwardFromTheLastSlotRestoresSlotOne) {
    pushAll({"a", "b", "c"});  // wrapped: slots c, b, c at position 1
    tree.back(editor);
    ASSERT_EQ(tree.position(), 3);
    // The back step moved the position to 3, the last slot, so "d" goes to slot 1 and slot 3 keeps
    // "c".
    tree.push("d", 0, 0);  // at the last slot a push starts the next lap in slot 1
    EXPECT_EQ(ring(), (Ring{"d", "b", "c"}));
    tree.back(editor);
    ASSERT_EQ(tree.position(), 3);
    EXPECT_EQ(tree.forward(editor), Step::Restored);
    EXPECT_EQ(tree.position(), 1);
    EXPECT_EQ(editor.utf8Text(), "d");
}

TEST_F(TimeTreeTest, AnEmptyRingRestoresNothing) {
    editor.type("keep");
    EXPECT_EQ(tree.back(editor), Step::Nothing);
    EXPECT_EQ(tree.forward(editor), Step::Nothing);
    EXPECT_EQ(editor.utf8Text(), "keep");
    EXPECT_EQ(tree.position(), 0);
    // No restore happens, so the editor is never focused and its text is kept.
    EXPECT_EQ(editor.focusCount, 0);
}

TEST_F(TimeTreeTest, StartUpTextIsTheFirstSnapshotWithoutSavePoints) {
    // Start with no file: the empty start text, then typed text; back returns to the start.
    bindBookkeeping();
    // The empty starting text becomes slot 1; typing then pushes "typed" into slot 2.
    tree.recordStart(editor);
    EXPECT_EQ(tree.position(), 1);
    editor.type("typed");
    EXPECT_EQ(tree.back(editor), Step::Restored);
    EXPECT_EQ(editor.utf8Text(), "");

    // Only once, and only into an empty ring.
    tree.recordStart(editor);
    EXPECT_EQ(ring(), (Ring{"", "typed", "-"}));
}

TEST_F(TimeTreeTest, StartUpRecordsNothingInSavePointModeOrPaused) {
    savePointMode = true;
    tree.recordStart(editor);
    EXPECT_EQ(tree.position(), 0);
    savePointMode = false;
    tree.setPaused(true);
    tree.recordStart(editor);
    EXPECT_EQ(tree.position(), 0);
}

TEST_F(TimeTreeTest, RestoringSetsCaretAndViewAndRecordsNothing) {
    bindBookkeeping();
    const std::string text = "第一行\n第二行中文在这里\n第三行\n第四行\n第五行";
    // "第一行\n" is 10 bytes and "第二行中文" is 15 more, so the caret is byte 25.
    const long long caret = static_cast<long long>(text.find("在"));  // editor bytes, past Chinese
    tree.push(text, caret, 2);
    tree.push("后来的文本", 3, 0);

    bool pausedWhileReplacing = false;
    // The paused state is captured at the moment the restore's replacement changes the text.
    editor.onTextChanged = [&] {
        pausedWhileReplacing = tree.paused();
        tree.afterTextChanged(editor);
    };
    ASSERT_EQ(tree.back(editor), Step::Restored);
    EXPECT_EQ(editor.utf8Text(), text);
    EXPECT_EQ(editor.caretBytePosition(), caret);
    EXPECT_EQ(editor.firstVisibleLine(), 2);
    EXPECT_EQ(editor.focusCount, 1);
    EXPECT_TRUE(pausedWhileReplacing);
    EXPECT_FALSE(tree.paused());
    EXPECT_EQ(tree.position(), 1);
    // The restore put the text back at slot 1 and pushed nothing; the position stays 1.
    EXPECT_EQ(ring(), (Ring{text, "后来的文本", "-"})) << "the restore itself pushed";
}

TEST_F(TimeTreeTest, WhilePausedNothingIsRecordedAndTheWidgetHistoryIsUsed) {
    bindBookkeeping();
    editor.type("a");
    ASSERT_EQ(tree.position(), 1);

    // pause() toggles, returning the new state: true here and false on the second call.
    EXPECT_TRUE(tree.pause());
    editor.type("b");
    EXPECT_EQ(tree.position(), 1);
    EXPECT_EQ(ring()[1], "-");
    // While paused, back and forward step the widget's own history, giving "a" and then "ab".
    EXPECT_EQ(tree.back(editor), Step::WidgetHistory);
    EXPECT_EQ(editor.utf8Text(), "a");
    EXPECT_EQ(tree.forward(editor), Step::WidgetHistory);
    EXPECT_EQ(editor.utf8Text(), "ab");

    EXPECT_FALSE(tree.pause());
    editor.setCaretBytePosition(2);
    editor.type("c");
    EXPECT_EQ(ring()[1], "abc");
}

TEST_F(TimeTreeTest, SavePointModeSetsTheSavePointAndStepsTheWidgetHistory) {
    savePointMode = true;
    bindBookkeeping();
    editor.type("a");
    editor.type("b");
    // In save-point mode each change marks a save point and the ring stays empty.
    EXPECT_TRUE(editor.atSavePoint());
    EXPECT_EQ(tree.position(), 0);

    EXPECT_EQ(tree.back(editor), Step::WidgetHistory);
    EXPECT_EQ(editor.utf8Text(), "a");
    EXPECT_FALSE(editor.atSavePoint());
    EXPECT_EQ(tree.forward(editor), Step::WidgetHistory);
    EXPECT_EQ(editor.utf8Text(), "ab");
    EXPECT_TRUE(editor.atSavePoint());
    EXPECT_EQ(ring(), (Ring{"-", "-", "-"}));

    // The setting is read at the moment of use.
    savePointMode = false;
    editor.setCaretBytePosition(2);
    editor.type("c");
    // With the flag off, the next change is recorded in slot 1.
    EXPECT_EQ(ring()[0], "abc");
}

TEST_F(TimeTreeTest, UnboundSavePointModeIsOnAsTheSettingsDefault) {
    // With no mode source bound, the tree reports save-point mode on, so its first change records
    // nothing.
    TimeTree fresh;
    EXPECT_EQ(fresh.capacity(), TimeTree::kInitialCapacity);
    EXPECT_TRUE(fresh.savePointMode());
    editor.type("a");
    fresh.afterTextChanged(editor);
    EXPECT_EQ(fresh.position(), 0);
    EXPECT_TRUE(editor.atSavePoint());
}

TEST_F(TimeTreeTest, GrowingKeepsTheSlotsAndTheNewOnesStartEmpty) {
    pushAll({"a", "b", "c"});
    tree.resize(5);
    // Growing from 3 to 5 keeps the three slots and the position; the new slots are empty.
    EXPECT_EQ(ring(), (Ring{"c", "b", "c", "-", "-"}));
    EXPECT_EQ(tree.position(), 1);
    pushAll({"d", "e", "f", "g"});
    // "d" to "g" fill slots 2 to 5, and on reaching slot 5 "g" is also put in slot 1, bringing the
    // position back to 1.
    EXPECT_EQ(ring(), (Ring{"g", "d", "e", "f", "g"}));
    EXPECT_EQ(tree.position(), 1);
}

TEST_F(TimeTreeTest, ShrinkingDropsTheTailAndBringsThePositionInside) {
    tree.resize(5);
    pushAll({"a", "b", "c", "d"});
    // Slots 1 to 4 held a to d at position 4; shrinking to 2 keeps a and b and moves the position
    // to 2.
    tree.resize(2);
    EXPECT_EQ(ring(), (Ring{"a", "b"}));
    EXPECT_EQ(tree.position(), 2);
    tree.back(editor);
    EXPECT_EQ(editor.utf8Text(), "a");
    tree.forward(editor);
    EXPECT_EQ(editor.utf8Text(), "b");
    tree.forward(editor);
    // With two slots, forward from slot 2 wraps to slot 1.
    EXPECT_EQ(editor.utf8Text(), "a");

    tree.resize(0);  // a ring has at least one slot
    EXPECT_EQ(tree.capacity(), 1);
    EXPECT_EQ(tree.position(), 1);
    tree.push("x", 0, 0);
    EXPECT_EQ(ring(), (Ring{"x"}));
}

TEST_F(TimeTreeTest, AFullRingOfALargeTextCostsLittleMoreThanOneCopyAndRestoresExactly) {
    constexpr int kSlots = 50;
    tree.resize(kSlots);
    bindBookkeeping();
    const std::string text = chineseText(2 * 1024 * 1024);
    // A change made through the program, not typed, still produces the first snapshot, in slot 1.
    editor.replaceTextWithoutBookkeeping(text);  // a programmatic change: the first snapshot
    ASSERT_EQ(tree.position(), 1);

    // Each slot's expected text, by size and hash (50 copies would be the
    // very cost under test).
    std::vector<std::pair<size_t, size_t>> expected(kSlots + 1);
    const auto fingerprint = [](const std::string& s) { return std::make_pair(s.size(), std::hash<std::string>{}(s)); };
    std::mt19937 rng(3);
    for (int k = 2; k <= kSlots; ++k) {
        editor.setCaretBytePosition(static_cast<long long>(rng() % editor.utf8Text().size()));
        editor.type("改");
        expected[k] = fingerprint(editor.utf8Text());
    }
    // The edits fill slots 2 to 50; on reaching slot 50 the newest also goes into slot 1, which is
    // why expected[1] copies expected[50].
    ASSERT_EQ(tree.position(), 1);  // the 50th snapshot wrapped into slot 1
    expected[1] = expected[kSlots];

    // Fifty snapshots of a 2 MiB text must cost less than three copies, so most pieces are shared
    // between slots.
    EXPECT_LT(tree.storedBytes(), 3 * text.size());
    // Back from slot 1 reaches slot 50 first, then walks down to 1, checking each restored text.
    for (int k = kSlots; k >= 1; --k) {
        ASSERT_EQ(tree.back(editor), Step::Restored);
        ASSERT_EQ(tree.position(), k);
        ASSERT_EQ(fingerprint(editor.utf8Text()), expected[k]) << "slot " << k;
    }
}

}  // namespace
}  // namespace qm
