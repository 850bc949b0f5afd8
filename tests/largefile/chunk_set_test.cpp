// Virtual chunks over the real QScintilla widget (offscreen): the chunks
// equal what cutting the whole UTF-16LE text would give (never inside a
// surrogate pair or a CR LF), in every encoding and across the pieces the
// file is decoded in, and hold every character the file holds; switching
// stores edits and takes no time-tree snapshot; the method question; the
// chunk window's navigation.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "editor/TimeTree.h"
#include "largefile/ChunkSet.h"
#include "largefile/ChunkWindowModel.h"
#include "largefile/ChunkedLargeFiles.h"
#include "support/ScintillaTestSupport.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

namespace qm {
namespace {

using test::gbk;

ConvertResult convert(std::string_view text, TextEncoding from, TextEncoding to, int codePage = 936) {
    return TextCodec::convert(text, from, to, codePage, codePage, CodecPolicy{});
}

std::string utf16(std::string_view ansi, int codePage = 936) {
    return std::string(TextCodec::stripBom(convert(ansi, TextEncoding::Ansi, TextEncoding::Utf16Le, codePage).bytes));
}

// UTF-16 code units of a chunk (chunks hold the editor's UTF-8).
std::u16string unitsOf(std::string_view utf8) {
    const std::string le = TextCodec::encode(utf8, TextEncoding::Utf16Le, 936, EncodingStrategy::Strict).bytes;
    std::u16string units;
    for (size_t i = 0; i + 1 < le.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(le[i]) | static_cast<unsigned char>(le[i + 1]) << 8);
    return units;
}

std::string utf8Of(std::u16string_view units) {
    std::string le;
    for (char16_t u : units) {
        le += static_cast<char>(u & 0xFF);
        le += static_cast<char>(u >> 8);
    }
    return TextCodec::decode(le, TextEncoding::Utf16Le, 936, TextCodec::LeadingMark::Keep).utf8;
}

// The chunks as the whole-text rule makes them: the decoded text as UTF-16,
// cut every chunkSize bytes, a cut inside a surrogate pair or a CR LF moved
// one unit back, the rest (maybe empty) last, and one more empty chunk for a
// text shorter than one chunk.
std::vector<std::string> wholeTextChunks(std::string_view utf8, size_t chunkSize) {
    const std::u16string d = unitsOf(utf8);
    const size_t units = chunkSize / 2;
    std::vector<std::string> chunks;
    size_t start = 0;
    while (d.size() - start >= units) {
        size_t cut = start + units;
        if (cut < d.size() &&
            ((d[cut - 1] >= 0xD800 && d[cut - 1] <= 0xDBFF) || (d[cut - 1] == u'\r' && d[cut] == u'\n')))
            cut += cut - 1 > start ? -1 : 1;  // a chunk too small for the pair takes all of it
        chunks.push_back(utf8Of(std::u16string_view(d).substr(start, cut - start)));
        start = cut;
    }
    chunks.push_back(utf8Of(std::u16string_view(d).substr(start)));
    if (d.size() < units) chunks.emplace_back();
    return chunks;
}

// Long texts compared without printing them: where they first differ.
::testing::AssertionResult sameText(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure() << "lengths " << actual.size() << " and " << expected.size()
                                         << ", first difference at byte " << (diff.first - actual.begin());
}

// About 2.6 MB of GBK text: short mixed lines, then a run of 1.2 MB with no
// byte below 0x40 (so no easy cut), then mixed lines again. The file is
// converted in 1 MiB pieces, so the pieces end inside both kinds of text;
// `shift` moves everything by one byte, so that both parities of those
// ends are met.
std::string largeGbkText(int shift) {
    const std::string line = gbk("青篁笺，大文件分块测试；Chunk ") + "0123456789" + gbk("。\r\n");
    const std::string run = gbk("汉字不间断长段落");
    std::string text(static_cast<size_t>(shift), '~');
    while (text.size() < 700'000) text += line;
    for (size_t n = 0; n < 1'200'000 / run.size(); ++n) text += run;
    while (text.size() < 2'600'000) text += line;
    return text;
}

// Records the time tree's pause flag at every text-changed bookkeeping.
struct PauseRecorder : TextChangeObserver {
    explicit PauseRecorder(const TimeTree& tree) : tree(tree) {}
    void textChanged() override { pausedAtChange.push_back(tree.paused()); }
    const TimeTree& tree;
    std::vector<bool> pausedAtChange;
};

class ChunkSetTest : public ::testing::Test {
protected:
    ChunkSetTest() {
        widget.resize(640, 400);
        editor.setChangeObserver(&recorder);
        chunks.setMarkUnsaved([this] { ++unsavedMarks; });
    }

    std::string editorText() const { return std::string(widget.textUtf8()); }
    // An edit at the start of the editor's text, as typing would make it.
    void insertAtStart(std::string_view utf8) {
        widget.placeCaret(0);
        widget.replaceSelectionUtf8(utf8);
    }

    // A text whose UTF-16LE form has exactly `bytes` bytes: "中a" pairs, so
    // the Ansi and UTF-16 lengths differ and chunk cuts fall between pairs.
    static std::string textOfUtf16Bytes(size_t bytes) {
        std::string text;
        for (size_t n = 0; n < bytes / 4; ++n) text += gbk("中") + "a";
        if (bytes % 4 == 2) text += "b";
        return text;
    }

    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess editor{widget, settings};
    TimeTree timeTree;
    PauseRecorder recorder{timeTree};
    ChunkSet chunks{editor, timeTree, settings};
    int unsavedMarks = 0;
    test::TempDir dir;
};

// ---- load

TEST_F(ChunkSetTest, ChunkCountsAndBoundariesFollowTheUtf16Length) {
    struct Case {
        size_t utf16Bytes;
        std::vector<size_t> chunkUtf16Bytes;
    };
    const std::vector<Case> cases = {
        {300'000, {128'000, 128'000, 44'000}},
        {256'000, {128'000, 128'000, 0}},  // an exact multiple leaves the last chunk empty
        {128'000, {128'000, 0}},
        {127'996, {127'996, 0}},  // shorter than one chunk: that text and one empty chunk
        {100, {100, 0}},
        {0, {0, 0}},
    };
    for (const Case& c : cases) {
        const std::string text = textOfUtf16Bytes(c.utf16Bytes);
        ASSERT_EQ(utf16(text).size(), c.utf16Bytes);
        chunks.load(text, TextEncoding::Ansi);
        ASSERT_EQ(chunks.count(), static_cast<int>(c.chunkUtf16Bytes.size())) << c.utf16Bytes;
        for (size_t i = 0; i < c.chunkUtf16Bytes.size(); ++i)
            EXPECT_EQ(unitsOf(chunks.chunks()[i]).size() * 2, c.chunkUtf16Bytes[i])
                << c.utf16Bytes << " chunk " << i + 1;
        EXPECT_TRUE(sameText(chunks.joined(), ansiToUtf8(text))) << c.utf16Bytes;
        EXPECT_TRUE(chunks.active());
        EXPECT_EQ(chunks.current(), 0);
    }
}

TEST_F(ChunkSetTest, PiecewiseLoadGivesTheWholeTextChunksInEveryEncoding) {
    ASSERT_TRUE(chunks.setChunkSize(128'000));
    for (const int shift : {0, 1}) {
        const std::string ansi = largeGbkText(shift);
        const std::string utf8 = convert(ansi, TextEncoding::Ansi, TextEncoding::Utf8).bytes;  // with its mark
        struct Case {
            const char* name;
            std::string bytes;
            TextEncoding encoding;
        };
        const std::vector<Case> cases = {
            {"GBK", ansi, TextEncoding::Ansi},
            {"UTF-8 with mark", utf8, TextEncoding::Utf8},
            {"UTF-8 without mark", utf8.substr(3), TextEncoding::Utf8},
            {"UTF-16LE", convert(ansi, TextEncoding::Ansi, TextEncoding::Utf16Le).bytes, TextEncoding::Utf16Le},
            {"UTF-16BE", convert(ansi, TextEncoding::Ansi, TextEncoding::Utf16Be).bytes, TextEncoding::Utf16Be},
        };
        const std::vector<std::string> expected = wholeTextChunks(utf8.substr(3), 128'000);
        for (const Case& c : cases) {
            // From memory, and from a file read piece by piece.
            const std::filesystem::path file = dir.path() / "chunks.txt";
            ASSERT_TRUE(writeFileAtomic(file, c.bytes));
            for (const bool fromFile : {false, true}) {
                SCOPED_TRACE(::testing::Message() << c.name << " shift " << shift << (fromFile ? " file" : " memory"));
                if (fromFile)
                    ASSERT_TRUE(chunks.loadFile(file, c.encoding));
                else
                    chunks.load(c.bytes, c.encoding);
                ASSERT_EQ(chunks.chunks().size(), expected.size());
                for (size_t i = 0; i < expected.size(); ++i)
                    EXPECT_TRUE(sameText(chunks.chunks()[i], expected[i])) << "chunk " << i + 1;
                EXPECT_TRUE(sameText(chunks.joined(), utf8.substr(3)));
                EXPECT_EQ(chunks.badBytes(), 0u);
            }
        }
    }
}

// The long steps report how far they came, up to the whole, and the joined
// text can be written chunk by chunk: the same bytes as joined(), with the
// editor's text stored first, and a refused piece stops the writing.
TEST_F(ChunkSetTest, FileLoadAndChunkedWritingReportProgress) {
    ASSERT_TRUE(chunks.setChunkSize(128'000));
    const std::string ansi = largeGbkText(0);
    const std::filesystem::path file = dir.path() / "progress.txt";
    ASSERT_TRUE(writeFileAtomic(file, ansi));
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    chunks.setProgress([&](std::uint64_t done, std::uint64_t total) { reports.emplace_back(done, total); });
    ASSERT_TRUE(chunks.loadFile(file, TextEncoding::Ansi));
    ASSERT_GE(reports.size(), 3u) << "a report for every MiB piece";
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), std::make_pair(std::uint64_t{ansi.size()}, std::uint64_t{ansi.size()}));

    ASSERT_TRUE(chunks.switchTo(2));
    insertAtStart("插入");
    reports.clear();
    std::string written;
    std::size_t pieces = 0;
    EXPECT_TRUE(chunks.writeJoined([&](std::string_view piece) {
        written += piece;
        ++pieces;
        return true;
    }));
    EXPECT_EQ(pieces, chunks.chunks().size());
    const std::string expected = chunks.chunks()[0] + "插入" + ansiToUtf8(ansi).substr(chunks.chunks()[0].size());
    EXPECT_TRUE(sameText(written, expected));
    EXPECT_TRUE(sameText(chunks.joined(), expected));
    ASSERT_EQ(reports.size(), chunks.chunks().size());
    EXPECT_EQ(reports.back().first, expected.size());

    pieces = 0;
    EXPECT_FALSE(chunks.writeJoined([&](std::string_view) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2u);

    EXPECT_FALSE(chunks.loadFile(dir.path() / "missing.txt", TextEncoding::Ansi));
}

TEST_F(ChunkSetTest, LoadEmptiesTheEditorWithoutBookkeepingAndReplacesEarlierChunks) {
    widget.replaceAllUtf8("旧文档", UndoMode::Reset);
    chunks.load(textOfUtf16Bytes(300'000), TextEncoding::Ansi);
    chunks.switchTo(2);
    recorder.pausedAtChange.clear();

    chunks.load(gbk("新的小文件"), TextEncoding::Ansi);
    EXPECT_EQ(editorText(), "");
    EXPECT_TRUE(recorder.pausedAtChange.empty());
    EXPECT_EQ(chunks.count(), 2);
    EXPECT_EQ(chunks.current(), 0);
    EXPECT_EQ(chunks.chunks()[0], "新的小文件");
}

// ---- switching and joining

TEST_F(ChunkSetTest, AnEditSurvivesSwitchingAwayAndBackAndIsJoined) {
    const std::string text = textOfUtf16Bytes(300'000);
    chunks.load(text, TextEncoding::Ansi);
    ASSERT_TRUE(chunks.switchTo(2));
    EXPECT_TRUE(sameText(editorText(), chunks.chunks()[1]));
    EXPECT_EQ(chunks.current(), 2);

    insertAtStart("【第二块已改】");
    ASSERT_TRUE(chunks.switchTo(3));
    EXPECT_TRUE(sameText(editorText(), chunks.chunks()[2]));
    EXPECT_FALSE(widget.canUndoEdit()) << "undo must not bring another chunk's text into this one";
    ASSERT_TRUE(chunks.switchTo(2));
    EXPECT_TRUE(editorText().starts_with("【第二块已改】中a"));

    // Chunk 1 is 64 000 code units: 32 000 "中a" pairs of 4 UTF-8 bytes.
    const std::string whole = ansiToUtf8(text);
    const std::string expected = whole.substr(0, 32'000 * 4) + "【第二块已改】" + whole.substr(32'000 * 4);
    EXPECT_TRUE(sameText(chunks.joined(), expected));
    EXPECT_TRUE(chunks.active()) << "saving keeps the chunks";
}

TEST_F(ChunkSetTest, JoinedStoresTheEditorTextIntoTheCurrentChunk) {
    chunks.load(textOfUtf16Bytes(300'000), TextEncoding::Ansi);
    chunks.switchTo(3);
    editor.selectAll();
    widget.replaceSelectionUtf8("末块全部重写");
    const std::string joined = chunks.joined();
    EXPECT_TRUE(joined.ends_with("中a末块全部重写"));
    EXPECT_EQ(chunks.chunks()[2], "末块全部重写");
}

TEST_F(ChunkSetTest, SwitchingPausesTheTimeTreeForItsDurationAndMarksTheDocumentUnsaved) {
    chunks.load(textOfUtf16Bytes(300'000), TextEncoding::Ansi);
    for (const bool pausedBefore : {false, true}) {
        timeTree.setPaused(pausedBefore);
        recorder.pausedAtChange.clear();
        const int marks = unsavedMarks;
        ASSERT_TRUE(chunks.switchTo(pausedBefore ? 1 : 2));
        ASSERT_FALSE(recorder.pausedAtChange.empty());
        for (bool paused : recorder.pausedAtChange) EXPECT_TRUE(paused);
        EXPECT_EQ(timeTree.paused(), pausedBefore);
        EXPECT_EQ(unsavedMarks, marks + 1);
    }
    EXPECT_EQ(timeTree.position(), 0) << "no snapshot of a chunk";
}

TEST_F(ChunkSetTest, SwitchingOutOfRangeOrWithoutChunksDoesNothing) {
    EXPECT_FALSE(chunks.switchTo(1));
    chunks.load(textOfUtf16Bytes(300'000), TextEncoding::Ansi);
    chunks.switchTo(1);
    const std::string before = editorText();
    for (int a : {0, -1, 4}) EXPECT_FALSE(chunks.switchTo(a)) << a;
    EXPECT_EQ(editorText(), before);
    EXPECT_EQ(chunks.current(), 1);
    EXPECT_EQ(unsavedMarks, 1);
}

TEST_F(ChunkSetTest, ResetReleasesEverythingButTheChunkSize) {
    ASSERT_TRUE(chunks.setChunkSize(64'000));
    chunks.load(textOfUtf16Bytes(300'000), TextEncoding::Ansi);
    chunks.switchTo(2);
    chunks.reset();
    EXPECT_FALSE(chunks.active());
    EXPECT_EQ(chunks.current(), 0);
    EXPECT_EQ(chunks.count(), 0);
    EXPECT_EQ(chunks.chunkSize(), 64'000u);
    EXPECT_FALSE(chunks.switchTo(1));
    EXPECT_EQ(chunks.joined(), "");
}

// An Ansi file is read in the code page "[ANSI代码页]" names: Korean text
// in code page 949 shows as Korean, not as GBK readings of its bytes.
TEST_F(ChunkSetTest, AnsiChunksAreReadInTheConfiguredCodePage) {
    settings.setInteger(SettingKey::AnsiCodePage, 949);
    const std::string korean = "한국어 텍스트 분할 편집\r\n";
    std::string utf8;
    while (utf8.size() < 100'000) utf8 += korean;
    const std::string euckr = convert(utf8, TextEncoding::Utf8, TextEncoding::Ansi, 949).bytes;
    ASSERT_TRUE(chunks.setChunkSize(20'000));
    chunks.load(euckr, TextEncoding::Ansi);
    ASSERT_GT(chunks.count(), 3);
    chunks.switchTo(2);
    ASSERT_FALSE(editorText().empty());
    EXPECT_NE(utf8.find(editorText()), std::string::npos);
    chunks.switchTo(3);
    EXPECT_TRUE(sameText(chunks.joined(), utf8));
    EXPECT_EQ(chunks.badBytes(), 0u);
}

// The chunks hold the file's own characters: those GBK lacks (emoji and
// 𠀀 outside the BMP, Hangul, é, U+00A0, U+2028) and every kind of line
// break come through loading, switching and joining, for chunk sizes
// small enough to put a boundary at every place of the text. A boundary
// never splits a surrogate pair or a CR LF.
TEST_F(ChunkSetTest, ChunksKeepEveryCharacterAndNeverSplitAPairOrACrLf) {
    const std::string sample = "a😀한𠀀é\u00a0\u2028中\r\nx\ry\n";
    std::string text;
    for (int i = 0; i < 5; ++i) text += sample;
    struct Source {
        const char* name;
        TextEncoding encoding;
        std::string bytes;
    };
    const std::vector<Source> sources = {
        {"UTF-8", TextEncoding::Utf8, text},
        {"UTF-8 with mark", TextEncoding::Utf8, "\xEF\xBB\xBF" + text},
        {"UTF-16LE", TextEncoding::Utf16Le, convert(text, TextEncoding::Utf8, TextEncoding::Utf16Le).bytes},
        {"UTF-16BE", TextEncoding::Utf16Be, convert(text, TextEncoding::Utf8, TextEncoding::Utf16Be).bytes},
    };
    for (const Source& source : sources) {
        for (size_t chunkSize = 2; chunkSize <= 40; chunkSize += 2) {
            SCOPED_TRACE(::testing::Message() << source.name << " chunk size " << chunkSize);
            ASSERT_TRUE(chunks.setChunkSize(chunkSize));
            chunks.load(source.bytes, source.encoding);
            EXPECT_EQ(chunks.chunks(), wholeTextChunks(text, chunkSize));
            EXPECT_EQ(chunks.badBytes(), 0u);
            for (int i = 1; i <= chunks.count(); ++i) {
                const std::string& chunk = chunks.chunks()[static_cast<size_t>(i - 1)];
                if (i < chunks.count()) {
                    EXPECT_FALSE(chunk.ends_with('\r') && chunks.chunks()[static_cast<size_t>(i)].starts_with('\n'))
                        << "chunk " << i;
                }
                ASSERT_TRUE(chunks.switchTo(i));
                EXPECT_EQ(editorText(), chunk);
            }
            EXPECT_EQ(chunks.joined(), text);
        }
    }
}

// A file's bad bytes are counted at loading as the document counts them:
// one U+FFFD each, the text around them intact.
TEST_F(ChunkSetTest, BadBytesAreCountedAndReplacedOneForOne) {
    chunks.load("\xD6\xD0\xFF\xD6\xD0", TextEncoding::Ansi);
    EXPECT_EQ(chunks.badBytes(), 1u);
    EXPECT_EQ(chunks.joined(), "中\xEF\xBF\xBD中");
    chunks.load("ok", TextEncoding::Utf8);
    EXPECT_EQ(chunks.badBytes(), 0u) << "counted per load";
}

// ---- the chunk size

TEST_F(ChunkSetTest, UnusableChunkSizesAreRefusedAndOddOnesMadeEven) {
    EXPECT_FALSE(chunks.setChunkSize(0));
    EXPECT_FALSE(chunks.setChunkSize(1));
    EXPECT_EQ(chunks.chunkSize(), ChunkSet::kDefaultChunkSize);
    ASSERT_TRUE(chunks.setChunkSize(7));
    EXPECT_EQ(chunks.chunkSize(), 6u);
    // An odd size would cut UTF-16 code units in half; made even, every
    // chunk holds whole characters and the text comes back intact.
    const std::string text = gbk("甲乙丙丁戊己庚辛壬癸") + "xyz";
    chunks.load(text, TextEncoding::Ansi);
    EXPECT_EQ(chunks.chunks()[0], "甲乙丙");
    EXPECT_EQ(chunks.joined(), ansiToUtf8(text));
}

// ---- the method question

TEST_F(ChunkSetTest, ChooseMethodTakesTheWindowsAnswerOnlyWhenOpened) {
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped(prompt);
    struct Case {
        const char* name;
        std::function<void(LargeFileMethodModel&)> user;
        LargeFileMethod expected;
        bool pausedAfter;
        size_t chunkSizeAfter;
    };
    const std::vector<Case> cases = {
        {"cancel after ticking the box",
         [](LargeFileMethodModel& m) {
             m.setPauseTimeTree(true);
             m.setOption(LargeFileMethod::Chunks);
             m.setSizeText("64");
             m.cancel();
         },
         LargeFileMethod::Cancelled, false, ChunkSet::kDefaultChunkSize},
        {"window closed without an answer", [](LargeFileMethodModel&) {}, LargeFileMethod::Cancelled, false,
         ChunkSet::kDefaultChunkSize},
        {"quick with the box ticked",
         [](LargeFileMethodModel& m) {
             m.setPauseTimeTree(true);
             m.setOption(LargeFileMethod::Quick);
             m.open();
         },
         LargeFileMethod::Quick, true, ChunkSet::kDefaultChunkSize},
        {"chunks of 64 KB",
         [](LargeFileMethodModel& m) {
             m.setOption(LargeFileMethod::Chunks);
             m.setSizeText("64");
             m.open();
         },
         LargeFileMethod::Chunks, false, 64'000},
        {"size 0 refused, then the window closed",
         [](LargeFileMethodModel& m) {
             m.setOption(LargeFileMethod::Chunks);
             m.setSizeText("0");
             EXPECT_FALSE(m.open());
         },
         LargeFileMethod::Cancelled, false, ChunkSet::kDefaultChunkSize},
    };
    for (const Case& c : cases) {
        timeTree.setPaused(false);
        ASSERT_TRUE(chunks.setChunkSize(ChunkSet::kDefaultChunkSize));
        chunks.setMethodChooser(c.user);
        EXPECT_EQ(chunks.chooseMethod(3'000'000), c.expected) << c.name;
        EXPECT_EQ(timeTree.paused(), c.pausedAfter) << c.name;
        EXPECT_EQ(chunks.chunkSize(), c.chunkSizeAfter) << c.name;
    }
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].title, LargeFileMethodModel::title());
}

TEST_F(ChunkSetTest, TheMethodWindowShowsTheFileAndTheCurrentPauseFlag) {
    settings.setInteger(SettingKey::LargeFileThreshold, 1500);
    timeTree.setPaused(true);
    std::string message;
    bool pauseShown = false;
    chunks.setMethodChooser([&](LargeFileMethodModel& m) {
        message = m.message();
        pauseShown = m.pauseTimeTree();
    });
    chunks.chooseMethod(1'500'000);
    EXPECT_TRUE(message.starts_with(gbk("你要打开的文件大小(1500KB)超过了 大尺寸文件标准1500KB，"))) << message;
    EXPECT_TRUE(pauseShown);
}

TEST_F(ChunkSetTest, WithoutAWindowTheDefaultDirectMethodIsTaken) {
    EXPECT_EQ(chunks.chooseMethod(3'000'000), LargeFileMethod::Direct);
}

// ---- the document's handler and the chunk window's model

TEST_F(ChunkSetTest, TheHandlerShowsChunkOneAfterLoading) {
    int shown = 0;
    ChunkedLargeFiles withWindow(chunks, [&] { ++shown; });
    withWindow.loadChunks(textOfUtf16Bytes(300'000), TextEncoding::Ansi);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(chunks.current(), 0) << "the window does the first switch";

    ChunkedLargeFiles headless(chunks);
    headless.loadChunks(textOfUtf16Bytes(300'000), TextEncoding::Ansi);
    EXPECT_EQ(chunks.current(), 1);
    EXPECT_TRUE(sameText(editorText(), chunks.chunks()[0]));
    EXPECT_TRUE(headless.active());
    headless.reset();
    EXPECT_FALSE(chunks.active());
}

TEST_F(ChunkSetTest, ChunkWindowNavigationStopsAtBothEnds) {
    ChunkWindowModel window(chunks);
    chunks.load(textOfUtf16Bytes(300'000), TextEncoding::Ansi);
    EXPECT_EQ(window.entries(), (std::vector<std::string>{gbk("1.分块_1"), gbk("2.分块_2"), gbk("3.分块_3")}));

    window.opened();
    EXPECT_EQ(window.selected(), 1);
    EXPECT_EQ(chunks.current(), 1);
    EXPECT_TRUE(sameText(editorText(), chunks.chunks()[0]));

    const int marks = unsavedMarks;
    window.previous();  // on the first entry
    EXPECT_EQ(chunks.current(), 1);
    EXPECT_EQ(unsavedMarks, marks);

    window.next();
    EXPECT_EQ(chunks.current(), 2);
    window.last();
    EXPECT_EQ(chunks.current(), 3);
    EXPECT_EQ(window.selected(), 3);
    const int atLast = unsavedMarks;
    window.next();  // on the last entry
    EXPECT_EQ(chunks.current(), 3);
    EXPECT_EQ(unsavedMarks, atLast);

    window.first();
    EXPECT_EQ(chunks.current(), 1);
    window.activate(2);  // double-click
    EXPECT_EQ(chunks.current(), 2);
    window.setSelected(3);  // a single click only moves the selection
    EXPECT_EQ(chunks.current(), 2);
    window.previous();
    EXPECT_EQ(chunks.current(), 2);
    EXPECT_EQ(window.selected(), 2);
}

TEST_F(ChunkSetTest, ReopeningTheChunkWindowKeepsTheChunkInTheEditor) {
    ChunkWindowModel window(chunks);
    chunks.load(textOfUtf16Bytes(300'000), TextEncoding::Ansi);
    window.opened();
    window.activate(3);
    insertAtStart("edited ");
    const int marks = unsavedMarks;

    ChunkWindowModel reopened(chunks);
    reopened.opened();
    EXPECT_EQ(reopened.selected(), 3);
    EXPECT_TRUE(editorText().starts_with("edited "));
    EXPECT_EQ(unsavedMarks, marks);
    EXPECT_FALSE(reopened.shouldClose());
    chunks.reset();
    EXPECT_TRUE(reopened.shouldClose());
    reopened.opened();  // opened while no chunks are active: nothing to select
    EXPECT_EQ(reopened.selected(), 0);
}

}  // namespace
}  // namespace qm
