#include "codec/TextCodec.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using E = TextEncoding;
const CodecPolicy kLenient{};  // fallback allowed, "//IGNORE"
const CodecPolicy kConservative{true, EncodingStrategy::Ignore};
const CodecPolicy kStrictConservative{true, EncodingStrategy::Strict};

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

ConvertResult convert(std::string_view in, E from, E to, int fromCp = 936, int toCp = 0,
                      const CodecPolicy& policy = kLenient) {
    return TextCodec::convert(in, from, to, fromCp, toCp, policy);
}

TEST(TextCodecDetect, ByMarkOnly) {
    struct Case { std::string in; E expected; } cases[] = {
        {bytes({0xEF, 0xBB, 0xBF, 0x41}), E::Utf8},
        {bytes({0xFF, 0xFE, 0x41, 0x00}), E::Utf16Le},
        {bytes({0xFE, 0xFF, 0x00, 0x41}), E::Utf16Be},
        {bytes({0xD6, 0xD0, 0xCE, 0xC4}), E::Ansi},           // GBK 中文
        {"\xE4\xB8\xAD\xE6\x96\x87", E::Ansi},                 // UTF-8 without mark
        {bytes({0xEF}), E::Ansi},
        {bytes({0xFF, 0xFE, 0x00, 0x00}), E::Utf16Le},
        {"", E::Ansi},
    };
    for (const auto& c : cases) EXPECT_EQ(TextCodec::detect(c.in), c.expected);
}

TEST(TextCodecStripBom, RemovesOneMarkOnly) {
    EXPECT_EQ(TextCodec::stripBom(bytes({0xFE, 0xFF, 0xFE, 0xFF})), bytes({0xFE, 0xFF}));
    EXPECT_EQ(TextCodec::stripBom(bytes({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF})), bytes({0xEF, 0xBB, 0xBF}));
    EXPECT_EQ(TextCodec::stripBom(bytes({0xFF, 0xFE, 0x41})), "A");
    EXPECT_EQ(TextCodec::stripBom("plain"), "plain");
    EXPECT_EQ(TextCodec::stripBom(""), "");
}

TEST(TextCodecCharsetName, FixedTable) {
    struct Case { int cp; const char* name; } cases[] = {
        {936, "GBK"}, {20936, "GB2312"}, {10002, "BIG5"}, {950, ""}, {932, "SHIFT_JIS"}, {65001, "UTF-8"},
        {99916, "UTF-16"}, {999162, "UTF-16BE"}, {999161, "UTF-16LE"}, {28591, "ISO-8859-1"},
        {949, "EUC-KR"}, {20127, "ASCII"}, {0, ""}, {-1, ""}, {9361, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TextCodec::charsetName(c.cp), c.name) << c.cp;
}

TEST(TextCodecConvert, SameEncodingKeepsExactlyOneMark) {
    EXPECT_EQ(convert(bytes({0xEF, 0xBB, 0xBF, 0x61}), E::Utf8, E::Utf8).bytes, bytes({0xEF, 0xBB, 0xBF, 0x61}));
    EXPECT_EQ(convert("a", E::Utf8, E::Utf8).bytes, bytes({0xEF, 0xBB, 0xBF, 0x61}));
    EXPECT_EQ(convert(bytes({0xFF, 0xFE, 0x41, 0x00}), E::Utf16Le, E::Utf16Le).bytes, bytes({0xFF, 0xFE, 0x41, 0x00}));
    EXPECT_EQ(convert(bytes({0x00, 0x41}), E::Utf16Be, E::Utf16Be).bytes, bytes({0xFE, 0xFF, 0x00, 0x41}));
    // Ansi to Ansi never re-encodes, whatever the code pages.
    auto r = convert(bytes({0xD6, 0xD0}), E::Ansi, E::Ansi, 936, 950);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xD6, 0xD0}));
}

TEST(TextCodecConvert, AllTwelvePairsOnValidText) {
    // "中a" in each encoding, without marks.
    const std::string gbk = bytes({0xD6, 0xD0, 0x61});
    const std::string utf8 = bytes({0xE4, 0xB8, 0xAD, 0x61});
    const std::string le = bytes({0x2D, 0x4E, 0x61, 0x00});
    const std::string be = bytes({0x4E, 0x2D, 0x00, 0x61});
    const std::string bodies[] = {gbk, utf8, le, be};
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            if (from == to) continue;
            for (const CodecPolicy& policy : {kLenient, kConservative}) {
                auto r = convert(bodies[from], E(from), E(to), 936, 0, policy);
                EXPECT_TRUE(r.ok) << from << "->" << to;
                EXPECT_EQ(r.bytes, std::string(byteOrderMark(E(to))) + bodies[to]) << from << "->" << to;
            }
        }
    }
}

TEST(TextCodecConvert, SourceMarkIsDroppedAndTargetCodePageDefaultsToSource) {
    auto r = convert(bytes({0xEF, 0xBB, 0xBF, 0xE4, 0xB8, 0xAD}), E::Utf8, E::Ansi, 936, 0);
    EXPECT_EQ(r.bytes, bytes({0xD6, 0xD0}));
    // Big5 target through its own number.
    r = convert("\xE4\xB8\xAD", E::Utf8, E::Ansi, 10002, 0);
    EXPECT_EQ(r.bytes, bytes({0xA4, 0xA4}));
    // A non-positive source code page means 936.
    r = convert(bytes({0xD6, 0xD0}), E::Ansi, E::Utf8, 0, 0);
    EXPECT_EQ(r.bytes, bytes({0xEF, 0xBB, 0xBF, 0xE4, 0xB8, 0xAD}));
}

TEST(TextCodecConvert, EmptyInputAndLoneMark) {
    auto r = convert(bytes({0xFF, 0xFE}), E::Utf16Le, E::Utf8);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xEF, 0xBB, 0xBF}));
    r = convert("", E::Utf8, E::Ansi);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, "");
    r = convert("", E::Ansi, E::Utf16Be);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xFE, 0xFF}));
}

TEST(TextCodecConvert, InvalidEncodingValuesGiveNothing) {
    auto r = TextCodec::convert("abc", E(7), E::Utf8, 936, 0, kLenient);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.bytes, "");
}

TEST(TextCodecConvert, UnconvertibleCharacterFollowsTheStrategy) {
    // "a€b": € has a GBK code (0x80) but 😀 has none.
    const std::string text = "a\xF0\x9F\x98\x80" "b";
    auto strict = convert(text, E::Utf8, E::Ansi, 936, 0, kStrictConservative);
    EXPECT_FALSE(strict.ok);
    EXPECT_EQ(strict.bytes, "");
    auto translit = convert(text, E::Utf8, E::Ansi, 936, 0, {true, EncodingStrategy::Translit});
    EXPECT_TRUE(translit.ok);
    EXPECT_EQ(translit.bytes, "a?b");
    // Ignoring drops the character; iconv still reports the loss, and with the
    // fallback allowed the platform path answers with a replacement instead.
    auto ignoreConservative = convert(text, E::Utf8, E::Ansi, 936, 0, kConservative);
    EXPECT_FALSE(ignoreConservative.ok);
    EXPECT_EQ(ignoreConservative.bytes, "");
    auto ignoreLenient = convert(text, E::Utf8, E::Ansi, 936, 0, kLenient);
    EXPECT_FALSE(ignoreLenient.ok);
    EXPECT_EQ(ignoreLenient.bytes, "a?b");
}

TEST(TextCodecConvert, UnicodeTargetFailureLeavesOnlyTheMark) {
    // A truncated GBK lead byte at the end is invalid input.
    auto r = convert(bytes({0x61, 0xD6}), E::Ansi, E::Utf16Le, 936, 0, kStrictConservative);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xFF, 0xFE}));
}

TEST(TextCodecFallback, ReplacesBadInputAndFollowsThePlatformRules) {
    // Invalid UTF-8 in the middle: the fallback keeps the rest and marks the bad byte.
    auto r = convert("a\xFF" "b", E::Utf8, E::Utf16Le, 936, 0, kLenient);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xFF, 0xFE, 0x61, 0x00, 0xFD, 0xFF, 0x62, 0x00}));
    // The multibyte-to-wide step reads up to the first zero byte.
    r = convert(std::string("a\xFF\0zz", 5), E::Utf8, E::Utf16Le, 936, 0, kLenient);
    EXPECT_EQ(r.bytes, bytes({0xFF, 0xFE, 0x61, 0x00, 0xFD, 0xFF}));
    // Wide-to-multibyte sizes the output for all units and stops at a NUL unit.
    r = convert(bytes({0x61, 0x00, 0x00, 0xD8, 0x00, 0x00, 0x62, 0x00}), E::Utf16Le, E::Utf8, 936, 0, kLenient);
    // (units: 'a', a lone surrogate, NUL, 'b'; the surrogate is replaced, "b" is cut off)
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xEF, 0xBB, 0xBF, 0x61, 0xEF, 0xBF, 0xBD, 0x00, 0x00}));
}

TEST(TextCodecFallback, OddUtf16AndByteSwapDropTheLastByte) {
    // An odd-length UTF-16 text: iconv reports the truncated unit, the fallback drops it.
    auto r = convert(bytes({0x41, 0x00, 0x42}), E::Utf16Le, E::Utf16Be, 936, 0, kLenient);
    EXPECT_EQ(r.bytes, bytes({0xFE, 0xFF, 0x00, 0x41}));
    r = convert(bytes({0x41, 0x00, 0x42}), E::Utf16Le, E::Utf8, 936, 0, kLenient);
    EXPECT_EQ(r.bytes, bytes({0xEF, 0xBB, 0xBF, 0x41}));
    r = convert(bytes({0x41, 0x00, 0x42}), E::Utf16Le, E::Utf8, 936, 0, kConservative);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xEF, 0xBB, 0xBF}));
}

TEST(TextCodecConvert, UnknownCodePageUsesTheSystemCharset) {
    // 950 is not in the table: the empty name stands for the system's GBK.
    auto r = convert(bytes({0xD6, 0xD0}), E::Ansi, E::Utf8, 950, 0);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xEF, 0xBB, 0xBF, 0xE4, 0xB8, 0xAD}));
}

TEST(TextCodecConvert, EveryByteSequenceIsSafe) {
    // Random garbage through every pair and policy: no crash, marks where promised.
    std::string garbage;
    uint32_t seed = 12345;
    for (int i = 0; i < 4099; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage.push_back(static_cast<char>(seed >> 16));
    }
    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 4; ++to)
            for (const CodecPolicy& p : {kLenient, kConservative, kStrictConservative,
                                         CodecPolicy{false, EncodingStrategy::Translit}}) {
                auto r = convert(garbage, E(from), E(to), 936, 0, p);
                EXPECT_TRUE(std::string_view(r.bytes).starts_with(byteOrderMark(E(to))));
            }
}

TEST(ProgramText, Utf8RoundTripAndLossyCases) {
    EXPECT_EQ(utf8ToAnsi("中文abc"), bytes({0xD6, 0xD0, 0xCE, 0xC4, 'a', 'b', 'c'}));
    EXPECT_EQ(ansiToUtf8(utf8ToAnsi("青篁笺")), "青篁笺");
    // A character outside GBK is dropped, the rest survives.
    EXPECT_EQ(utf8ToAnsi("a\xF0\x9F\x98\x80" "b"), "ab");
    // A truncated lead byte at the end is replaced, not fatal.
    EXPECT_EQ(ansiToUtf8(bytes({'x', 0xD6})), "x\xEF\xBF\xBD");
    EXPECT_EQ(&ansiLiteral("中"), &ansiLiteral("中"));
}

}  // namespace
}  // namespace qm
