#include <gtest/gtest.h>

#include "codec/TextCodec.h"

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

TEST(TextCodecDetect, MarkFirstThenContent) {
    // expected: {mark only, mark then content}
    struct Case {
        std::string in;
        E markOnly;
        E byContent;
    } cases[] = {
        {bytes({0xEF, 0xBB, 0xBF, 0x41}), E::Utf8, E::Utf8},
        {bytes({0xFF, 0xFE, 0x41, 0x00}), E::Utf16Le, E::Utf16Le},
        {bytes({0xFE, 0xFF, 0x00, 0x41}), E::Utf16Be, E::Utf16Be},
        {bytes({0xD6, 0xD0, 0xCE, 0xC4}), E::Ansi, E::Ansi},  // GBK 中文: not UTF-8
        {"\xE4\xB8\xAD\xE6\x96\x87", E::Ansi, E::Utf8},       // UTF-8 中文 without mark
        {"plain ascii\r\n", E::Ansi, E::Ansi},                // nothing >= 0x80
        {bytes({0xEF}), E::Ansi, E::Ansi},
        {bytes({0xFF, 0xFE, 0x00, 0x00}), E::Utf16Le, E::Utf16Le},
        {bytes({0xE4, 0xB8, 0xAD, 0xE4, 0xB8}), E::Ansi, E::Ansi},  // cut-off last character
        {bytes({0xED, 0xA0, 0x80}), E::Ansi, E::Ansi},              // a surrogate is not UTF-8
        {bytes({0xC0, 0xAF}), E::Ansi, E::Ansi},                    // overlong
        {std::string("a\0\xC3\xA9", 4), E::Ansi, E::Utf8},          // NUL is text
        {"", E::Ansi, E::Ansi},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextCodec::detect(c.in, DetectRule::MarkOnly), c.markOnly) << testing::PrintToString(c.in);
        EXPECT_EQ(TextCodec::detect(c.in, DetectRule::MarkThenContent), c.byContent) << testing::PrintToString(c.in);
    }
    // The start of a longer text may end inside a character.
    EXPECT_EQ(TextCodec::detect(bytes({0xE4, 0xB8, 0xAD, 0xE4, 0xB8}), DetectRule::MarkThenContent, true), E::Utf8);
    EXPECT_EQ(TextCodec::detect(bytes({0xD6, 0xD0, 0xE4}), DetectRule::MarkThenContent, true), E::Ansi);
}

TEST(TextCodecStripBom, RemovesOneMarkOnly) {
    EXPECT_EQ(TextCodec::stripBom(bytes({0xFE, 0xFF, 0xFE, 0xFF})), bytes({0xFE, 0xFF}));
    EXPECT_EQ(TextCodec::stripBom(bytes({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF})), bytes({0xEF, 0xBB, 0xBF}));
    EXPECT_EQ(TextCodec::stripBom(bytes({0xFF, 0xFE, 0x41})), "A");
    EXPECT_EQ(TextCodec::stripBom("plain"), "plain");
    EXPECT_EQ(TextCodec::stripBom(""), "");
}

TEST(TextCodecCharsetName, FixedTable) {
    struct Case {
        int cp;
        const char* name;
    } cases[] = {
        {936, "GBK"},
        {20936, "GB2312"},
        {10002, "BIG5"},
        {950, ""},
        {932, "SHIFT_JIS"},
        {65001, "UTF-8"},
        {99916, "UTF-16"},
        {999162, "UTF-16BE"},
        {999161, "UTF-16LE"},
        {28591, "ISO-8859-1"},
        {949, "EUC-KR"},
        {20127, "ASCII"},
        {0, ""},
        {-1, ""},
        {9361, ""},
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

TEST(TextCodecConvert, EachStrategyDoesWhatItsCaptionSays) {
    // "a😀b한c": 😀 has no GBK code, 한 (Hangul) none either.
    const std::string text =
        "a\xF0\x9F\x98\x80"
        "b\xED\x95\x9C"
        "c";
    struct Case {
        EncodingStrategy strategy;
        bool ok;
        const char* bytes;
    } cases[] = {
        {EncodingStrategy::Ignore, true, "abc"},      // "忽略": the characters are skipped
        {EncodingStrategy::Translit, true, "a?b?c"},  // "用相似字替换": glibc knows no look-alike here
        {EncodingStrategy::Strict, false, ""},        // "中止": nothing
    };
    for (const auto& c : cases)
        for (bool conservative : {true, false}) {
            // The fallback is for a pair the library cannot convert, not for the strategy's answer.
            auto r = convert(text, E::Utf8, E::Ansi, 936, 0, {conservative, c.strategy});
            EXPECT_EQ(r.ok, c.ok) << int(c.strategy) << conservative;
            EXPECT_EQ(r.bytes, c.bytes) << int(c.strategy) << conservative;
            // Stopping counts the first loss only.
            EXPECT_EQ(r.lostCharacters, c.strategy == EncodingStrategy::Strict ? 1u : 2u);
            EXPECT_FALSE(r.lossless());
            // The same text through a Unicode target loses nothing.
            auto wide = convert(text, E::Utf8, E::Utf16Le, 936, 0, {conservative, c.strategy});
            EXPECT_TRUE(wide.lossless());
        }
    // A look-alike where glibc knows one.
    auto r = convert("\xE2\x80\x9Cx\xE2\x80\x9D \xEF\xAC\x81", E::Utf8, E::Ansi, 20127, 0,
                     {true, EncodingStrategy::Translit});
    EXPECT_EQ(r.bytes, "\"x\" fi");
}

TEST(TextCodecConvert, StrictFailureLeavesOnlyTheMark) {
    // A truncated GBK lead byte at the end is invalid input.
    auto r = convert(bytes({0x61, 0xD6}), E::Ansi, E::Utf16Le, 936, 0, kStrictConservative);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xFF, 0xFE}));
    r = convert(bytes({0x61, 0xD6}), E::Ansi, E::Utf16Le, 936, 0, {false, EncodingStrategy::Strict});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xFF, 0xFE}));
}

TEST(TextCodecConvert, BadBytesCostOneReplacementEachAndNeverShiftTheText) {
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string mark8 = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string in;
        E from;
        std::string utf8;  // expected text after the mark
        size_t badBytes;
    } cases[] = {
        {"GBK lead before a comma", bytes({'a', 0x81, ',', 0xD6, 0xD0}), E::Ansi, "a" + fffd + ",\xE4\xB8\xAD", 1},
        {"GBK lead before a space", bytes({0xD6, ' ', 0xD6, 0xD0}), E::Ansi, fffd + " \xE4\xB8\xAD", 1},
        {"GBK 0xFF twice", bytes({0xFF, 'x', 0xFF}), E::Ansi, fffd + "x" + fffd, 2},
        {"GBK lead at the end", bytes({'x', 0xD6}), E::Ansi, "x" + fffd, 1},
        {"UTF-8 stray continuation", "a\x80\xE4\xB8\xAD", E::Utf8, "a" + fffd + "\xE4\xB8\xAD", 1},
        {"UTF-8 cut sequence", "\xE4\xB8z\xE4\xB8\xAD", E::Utf8, fffd + fffd + "z\xE4\xB8\xAD", 2},
        {"UTF-8 surrogate", "\xED\xA0\x80!", E::Utf8, fffd + fffd + fffd + "!", 3},
        {"UTF-16LE lone high surrogate", bytes({0x00, 0xD8, 0x41, 0x00}), E::Utf16Le, fffd + "A", 2},
        {"UTF-16LE lone low surrogate", bytes({0x41, 0x00, 0x00, 0xDC, 0x42, 0x00}), E::Utf16Le, "A" + fffd + "B", 2},
        {"UTF-16LE odd length", bytes({0x41, 0x00, 0x42}), E::Utf16Le, "A" + fffd, 1},
        {"UTF-16BE pair kept", bytes({0xD8, 0x3D, 0xDE, 0x00}), E::Utf16Be, "\xF0\x9F\x98\x80", 0},
        {"NULs are text", std::string("a\0\x81\0b", 5), E::Ansi, std::string("a\0", 2) + fffd + std::string("\0b", 2),
         1},
        {"NUL units are text", bytes({0x41, 0x00, 0x00, 0x00, 0x42, 0x00}), E::Utf16Le, std::string("A\0B", 3), 0},
    };
    for (const auto& c : cases) {
        // Into the other Unicode form: the replacement characters travel as text.
        const E to = c.from == E::Utf16Le ? E::Utf16Be : E::Utf16Le;
        const CodecPolicy policy{true, EncodingStrategy::Ignore};
        auto r = TextCodec::convert(c.in, c.from, to, 936, 0, policy);
        EXPECT_TRUE(r.ok) << c.what;
        EXPECT_EQ(r.decode.badBytes, c.badBytes) << c.what;
        EXPECT_EQ(r.decode.valid, c.badBytes == 0) << c.what;
        EXPECT_EQ(r.bytes, TextCodec::convert(c.utf8, E::Utf8, to, 936, 0, policy).bytes) << c.what;
        if (c.from != E::Utf8) {
            r = TextCodec::convert(c.in, c.from, E::Utf8, 936, 0, policy);
            EXPECT_EQ(r.bytes, mark8 + c.utf8) << c.what;
        }
        const DecodedText decoded = TextCodec::decode(c.in, c.from, 936);
        EXPECT_EQ(decoded.utf8, c.utf8) << c.what;
        EXPECT_EQ(decoded.report.badBytes, c.badBytes) << c.what;
        EXPECT_EQ(TextCodec::check(c.in, c.from, 936).badBytes, c.badBytes) << c.what;
        // Under the strict strategy an invalid source fails the conversion.
        auto strict = TextCodec::convert(c.in, c.from, to, 936, 0, kStrictConservative);
        EXPECT_EQ(strict.ok, c.badBytes == 0) << c.what;
    }
}

TEST(TextCodecDecodeEncode, ReportsAndMarks) {
    // decode skips the encoding's own mark only.
    EXPECT_EQ(TextCodec::decode("\xEF\xBB\xBF"
                                "a",
                                E::Utf8, 0)
                  .utf8,
              "a");
    EXPECT_EQ(TextCodec::decode(bytes({0xFF, 0xFE, 0x41, 0x00}), E::Utf16Le, 0).utf8, "A");
    EXPECT_EQ(TextCodec::decode(bytes({0xFF, 0xFE, 0x41, 0x00}), E::Utf16Be, 0).utf8, "\xEF\xBF\xBE\xE4\x84\x80");
    // encode: no mark, loss counted per strategy.
    auto e = TextCodec::encode("\xE4\xB8\xAD\xF0\x9F\x98\x80", E::Ansi, 936, EncodingStrategy::Ignore);
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.bytes, bytes({0xD6, 0xD0}));
    EXPECT_EQ(e.lostCharacters, 1u);
    e = TextCodec::encode("\xE4\xB8\xAD\xF0\x9F\x98\x80", E::Ansi, 936, EncodingStrategy::Strict);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.bytes, "");
    e = TextCodec::encode("\xE4\xB8\xAD", E::Utf16Be, 936, EncodingStrategy::Strict);
    EXPECT_TRUE(e.lossless());
    EXPECT_EQ(e.bytes, bytes({0x4E, 0x2D}));
    // Big5 code page: 中 is there, 这 (simplified) is not.
    e = TextCodec::encode("\xE4\xB8\xAD\xE8\xBF\x99", E::Ansi, 10002, EncodingStrategy::Ignore);
    EXPECT_EQ(e.bytes, bytes({0xA4, 0xA4}));
    EXPECT_EQ(e.lostCharacters, 1u);
}

TEST(TextCodecFallback, OnlyWhenTheLibraryCannotConvertThePair) {
    // 99916 names "UTF-16", which glibc writes with its own mark; not reached
    // here. A code page whose name glibc does not know is the fallback's case:
    // none exists in the table, so the strategy's answer is never replaced.
    auto r = convert(
        "a\xFF"
        "b",
        E::Utf8, E::Utf16Le, 936, 0, kLenient);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xFF, 0xFE, 0x61, 0x00, 0xFD, 0xFF, 0x62, 0x00}));
    EXPECT_EQ(r.decode.badBytes, 1u);
    // Odd UTF-16: the last byte is one bad byte, not a failure of the whole text.
    r = convert(bytes({0x41, 0x00, 0x42}), E::Utf16Le, E::Utf16Be, 936, 0, kConservative);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.bytes, bytes({0xFE, 0xFF, 0x00, 0x41, 0xFF, 0xFD}));
    EXPECT_EQ(r.decode.badBytes, 1u);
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
            for (const CodecPolicy& p :
                 {kLenient, kConservative, kStrictConservative, CodecPolicy{false, EncodingStrategy::Translit}}) {
                auto r = convert(garbage, E(from), E(to), 936, 0, p);
                EXPECT_TRUE(std::string_view(r.bytes).starts_with(byteOrderMark(E(to))));
            }
}

TEST(ProgramText, Utf8RoundTripAndLossyCases) {
    EXPECT_EQ(utf8ToAnsi("中文abc"), bytes({0xD6, 0xD0, 0xCE, 0xC4, 'a', 'b', 'c'}));
    EXPECT_EQ(ansiToUtf8(utf8ToAnsi("青篁笺")), "青篁笺");
    // A character outside GBK is dropped, the rest survives.
    EXPECT_EQ(utf8ToAnsi("a\xF0\x9F\x98\x80"
                         "b"),
              "ab");
    // A truncated lead byte at the end is replaced, not fatal.
    EXPECT_EQ(ansiToUtf8(bytes({'x', 0xD6})), "x\xEF\xBF\xBD");
    // The program's own text is GBK whatever the documents' code page is.
    TextCodec::setSystemCodePage(10002);
    EXPECT_EQ(utf8ToAnsi("张三简体"), bytes({0xD5, 0xC5, 0xC8, 0xFD, 0xBC, 0xF2, 0xCC, 0xE5}));
    EXPECT_EQ(ansiToUtf8(bytes({0xBC, 0xF2, 0xCC, 0xE5})), "简体");
    TextCodec::setSystemCodePage(20127);
    EXPECT_EQ(ansiToUtf8(utf8ToAnsi("简体文件.txt")), "简体文件.txt");
    TextCodec::setSystemCodePage(936);
    EXPECT_EQ(&ansiLiteral("中"), &ansiLiteral("中"));
}

}  // namespace
}  // namespace qm
