// Piece-by-piece conversion of large files gives exactly the whole-file
// conversion, whatever the cuts; text it cannot convert cleanly is left to
// the whole-file path; a failed write leaves the file as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "CommandFiles.h"
#include "RecordingCommandHost.h"
#include "app/CommandInterpreter.h"
#include "app/FileVerbs.h"
#include "app/StreamedConversion.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using test::contentOf;
using test::encoded;
using test::entriesIn;
// Every test that loops crosses each of these source encodings with each target.
constexpr auto& kEncodings = test::kAllEncodings;

// Each test gets its own temporary folder, so the file count checks below see only big.txt.
class StreamedConversionTest : public ::testing::Test {
protected:
    // Always the same big.txt, so each call replaces the previous content. EXPECT rather than
    // ASSERT lets a failed write be reported while the caller still gets the path.
    fs::path fileWith(std::string_view bytes) {
        const fs::path file = dir / "big.txt";
        EXPECT_TRUE(writeFileAtomic(file, bytes).ok);
        return file;
    }
    test::TempDir dir;
};

// Texts every encoding holds; "锘客" is EF BB BF CD in GBK, so a cut before
// it would start a piece with a UTF-8 mark.
constexpr std::string_view kTexts[] = {
    "简体中文\r\n第二行：Hello\r\n",
    "a1锘客锘客 锘客\r\n锘客全是双字节的一长串没有单字节字符的文字全是双字节的一长串",
    "x",
};

// The reference is FileVerbs::code over the whole input with code page 936. The odd piece sizes 9
// and 13 put cuts in the middle of two-byte units, so a piece boundary must never change the
// result.
TEST_F(StreamedConversionTest, PiecesGiveTheWholeFileConversion) {
    const FileVerbs whole(936, {});
    for (std::string_view text : kTexts) {
        for (TextEncoding source : kEncodings) {
            const std::string bytes = encoded(text, source);
            for (TextEncoding target : kEncodings) {
                for (std::size_t pieceSize : {8, 9, 13, 64}) {
                    SCOPED_TRACE(std::string(text.substr(0, 12)) + " " + std::to_string(int(source)) + "->" +
                                 std::to_string(int(target)) + " pieces of " + std::to_string(pieceSize));
                    const fs::path file = fileWith(bytes);
                    const StreamedConversion streamed{.to = target, .pieceSize = pieceSize};
                    // A file smaller than one piece is not streamed at all; the loop then moves on
                    // without comparing contents.
                    if (bytes.size() < pieceSize) {
                        EXPECT_EQ(streamed.run(file), StreamedOutcome::Declined);
                        continue;
                    }
                    // ASSERT stops here, because a declined run leaves the source bytes and the
                    // comparison below would be meaningless.
                    ASSERT_EQ(streamed.run(file), StreamedOutcome::Written);
                    EXPECT_EQ(contentOf(file), *whole.code(bytes, target));
                }
            }
        }
    }
}

// Only Unicode encodings hold these characters. Piece sizes 8, 10 and 11 make the cuts land inside
// four-byte emoji and surrogate pairs.
TEST_F(StreamedConversionTest, UnicodeOnlyCharactersAndMarksInsideTheText) {
    // U+FEFF inside the text and characters beyond the BMP (surrogate pairs).
    const std::string text = "前\xEF\xBB\xBF后😀😀\r\n\xEF\xBB\xBF😀尾";
    const FileVerbs whole(936, {});
    const TextEncoding unicode[] = {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be};
    for (TextEncoding source : unicode) {
        for (TextEncoding target : unicode) {
            for (std::size_t pieceSize : {8, 10, 11}) {
                SCOPED_TRACE(std::to_string(int(source)) + "->" + std::to_string(int(target)) + " pieces of " +
                             std::to_string(pieceSize));
                const std::string bytes = encoded(text, source);
                const fs::path file = fileWith(bytes);
                ASSERT_EQ((StreamedConversion{.to = target, .pieceSize = pieceSize}.run(file)),
                          StreamedOutcome::Written);
                EXPECT_EQ(contentOf(file), *whole.code(bytes, target));
            }
        }
    }
}

// Without .from the conversion would detect the source; here it is named, and the expected bytes
// use the helper's default UTF-16LE form.
TEST_F(StreamedConversionTest, ExplicitSourceIsNotDetected) {
    // A UTF-8 file without a mark, read as UTF-8 ("codeis:12").
    const std::string bytes = encoded(kTexts[0], TextEncoding::Utf8, false);
    const fs::path file = fileWith(bytes);
    ASSERT_EQ((StreamedConversion{.from = TextEncoding::Utf8, .to = TextEncoding::Utf16Le, .pieceSize = 8}.run(file)),
              StreamedOutcome::Written);
    EXPECT_EQ(contentOf(file), encoded(kTexts[0], TextEncoding::Utf16Le));
}

// A stray 0x80 between two GBK copies cannot be decoded, and emoji have no GBK form. In both cases
// the streamed path must decline, leave the bytes as they were, and leave no extra file behind.
TEST_F(StreamedConversionTest, TextThatDoesNotConvertCleanlyIsLeftToTheWholePath) {
    // An undecodable GBK byte, and characters GBK lacks.
    const std::string broken = encoded(kTexts[0], TextEncoding::Ansi) + "\x80" + encoded(kTexts[0], TextEncoding::Ansi);
    const std::string emoji = encoded("中文😀中文😀中文", TextEncoding::Utf8);
    struct Case {
        std::string bytes;
        TextEncoding to;
    };
    for (const Case& c : {Case{broken, TextEncoding::Utf8}, Case{emoji, TextEncoding::Ansi}}) {
        const fs::path file = fileWith(c.bytes);
        EXPECT_EQ((StreamedConversion{.to = c.to, .pieceSize = 8}.run(file)), StreamedOutcome::Declined);
        EXPECT_EQ(contentOf(file), c.bytes);
        EXPECT_EQ(entriesIn(dir.path()), 1u);
    }
}

// Repeats kTexts[0] until the text reaches 5 << 20 = 5,242,880 bytes, so the file is large enough
// for the interpreter to stream it; "code:2." must produce the UTF-16LE form.
TEST_F(StreamedConversionTest, InterpreterConvertsALargeFileInPiecesAndFallsBackWhole) {
    SettingsStore settings = SettingsStore::withDefaults();
    test::RecordingCommandHost host;
    CommandInterpreter interpreter(settings, host);
    std::string big;
    while (big.size() < (std::size_t{5} << 20)) big += kTexts[0];
    const std::string gbk = encoded(big, TextEncoding::Ansi);

    const fs::path file = fileWith(gbk);
    EXPECT_EQ(interpreter.executeUtf8("code:2." + file.string()), 1);
    EXPECT_EQ(contentOf(file), encoded(big, TextEncoding::Utf16Le));

    // One bad byte in the middle: the whole path converts it as it always does.
    std::string broken = gbk;
    // One byte just past the middle becomes 0x80, so streaming declines and the interpreter's
    // whole-file path must give the same result as FileVerbs built from the interpreter's own code
    // page and codec policy.
    broken[broken.size() / 2 + 1] = '\x80';
    const FileVerbs whole(settings.integer(SettingKey::AnsiCodePage), settings.codecPolicy());
    const std::string expected = *whole.code(broken, TextEncoding::Utf8);
    // Rewrites the same path; its return value is not needed because file already names it.
    fileWith(broken);
    EXPECT_EQ(interpreter.executeUtf8("code:1." + file.string()), 1);
    EXPECT_EQ(contentOf(file), expected);
}

// GBK keeps one byte for ASCII where UTF-16LE needs two, so the output outgrows the source and an
// RLIMIT_FSIZE equal to the source size makes the write fail partway through the 256-byte pieces.
// SIGXFSZ is ignored so the write returns an error instead of ending the process, and both the
// limit and the signal are restored before any check runs.
TEST_F(StreamedConversionTest, WriteFailingHalfwayKeepsTheFile) {
    std::string text;
    while (text.size() < 3000) text += kTexts[0];
    const std::string bytes = encoded(text, TextEncoding::Ansi);
    const fs::path file = fileWith(bytes);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = bytes.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const StreamedOutcome outcome = StreamedConversion{.to = TextEncoding::Utf16Le, .pieceSize = 256}.run(file);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(outcome, StreamedOutcome::WriteFailed);
    // The original bytes stay and no temporary file is left in the folder.
    EXPECT_EQ(contentOf(file), bytes);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

}  // namespace
}  // namespace qm
