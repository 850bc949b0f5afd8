#include <gtest/gtest.h>

#include "codec/TextCodec.h"

namespace qm {
namespace {

// A document's bytes to the editor's UTF-8 and back, the way the document
// reads and writes them: nothing dropped silently, every loss counted.

// Every GBK double-byte code that decodes cleanly encodes back to itself:
// the premise of an unedited GBK file saving back byte for byte.
TEST(DocumentText, EveryValidGbkPairRoundTrips) {
    int valid = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const DecodedText decoded = TextCodec::decode(pair, TextEncoding::Ansi, 936);
            if (decoded.report.badBytes != 0) continue;
            ++valid;
            const EncodedText encoded = TextCodec::encodeReplacing(decoded.utf8, TextEncoding::Ansi, 936);
            EXPECT_EQ(encoded.lostCharacters, 0u) << std::hex << lead << " " << trail;
            EXPECT_EQ(encoded.bytes, pair) << std::hex << lead << " " << trail;
        }
    }
    EXPECT_GT(valid, 21000) << "GBK has 21886 double-byte codes";
}

// One replacement per bad byte (per code unit in UTF-16), and the text after
// it decodes as if the bad byte were not there.
TEST(DocumentText, BadBytesCostOneReplacementEach) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        TextEncoding encoding;
        std::string bytes;
        std::string utf8;
        size_t bad;
    };
    const std::vector<Case> cases = {
        {TextEncoding::Utf8,
         "a\xFF"
         "b",
         "a" + fffd + "b", 1},
        {TextEncoding::Utf8,
         "\xE4\xB8"
         "x\xE4\xB8\xAD",
         fffd + fffd + "x中", 2},
        {TextEncoding::Utf8, std::string("a\0b", 3), std::string("a\0b", 3), 0},
        {TextEncoding::Ansi, "\xD6\xD0\xFF\xD6\xD0", "中" + fffd + "中", 1},
        {TextEncoding::Utf16Le,
         std::string("a\0\0\xD8"
                     "b\0",
                     6),
         "a" + fffd + "b", 2},
        {TextEncoding::Utf16Be, std::string("\0a\0", 3), "a" + fffd, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.encoding) << " " << c.utf8);
        const DecodedText decoded = TextCodec::decode(c.bytes, c.encoding, 936, TextCodec::LeadingMark::Keep);
        EXPECT_EQ(decoded.utf8, c.utf8);
        EXPECT_EQ(decoded.report.badBytes, c.bad);
    }
}

TEST(DocumentText, CharactersTheTargetLacksAreCountedAndMarked) {
    const EncodedText gbk = TextCodec::encodeReplacing("中😀한a", TextEncoding::Ansi, 936);
    EXPECT_EQ(gbk.lostCharacters, 2u);
    EXPECT_EQ(gbk.bytes, "\xD6\xD0??a");
    const EncodedText le = TextCodec::encodeReplacing("😀", TextEncoding::Utf16Le, 936);
    EXPECT_EQ(le.lostCharacters, 0u);
    EXPECT_EQ(le.bytes, std::string("\x3D\xD8\x00\xDE", 4));
    const EncodedText badIntoLe = TextCodec::encodeReplacing(
        "a\xFF"
        "b",
        TextEncoding::Utf16Le, 936);
    EXPECT_EQ(badIntoLe.lostCharacters, 1u);
    EXPECT_EQ(badIntoLe.bytes, std::string("a\0?\0b\0", 6)) << "the stand-in keeps UTF-16 aligned";
}

// The document strips its file's mark once; a second mark is text, and so
// is a piece cut from the middle that merely starts with the same bytes.
TEST(DocumentText, OnlyOneLeadingMarkIsSkippedAndPiecesKeepTheirs) {
    const std::string twice = "\xEF\xBB\xBF\xEF\xBB\xBFx";
    EXPECT_EQ(TextCodec::decode(twice, TextEncoding::Utf8, 936).utf8, "\xEF\xBB\xBFx");
    EXPECT_EQ(TextCodec::decode(twice, TextEncoding::Utf8, 936, TextCodec::LeadingMark::Keep).utf8, twice);
    EXPECT_EQ(TextCodec::decode("\xEF\xBB\xBF", TextEncoding::Ansi, 936).utf8, "锘\xEF\xBF\xBD")
        << "Ansi has no mark: those bytes are text";
}

TEST(DocumentText, NulsInTheFirst8KiBLookBinary) {
    EXPECT_TRUE(looksBinary(std::string("ab\0", 3), TextEncoding::Ansi));
    EXPECT_FALSE(looksBinary(std::string(8192, 'a') + '\0', TextEncoding::Utf8));
    EXPECT_FALSE(looksBinary(std::string("a\0b\0", 4), TextEncoding::Utf16Le)) << "NUL bytes are UTF-16's own";
    EXPECT_TRUE(looksBinary(std::string("a\0\0\0", 4), TextEncoding::Utf16Le));
    EXPECT_FALSE(looksBinary(std::string("\xEF\xBB\xBF"
                                         "abc"),
                             TextEncoding::Utf8));
}

}  // namespace
}  // namespace qm
