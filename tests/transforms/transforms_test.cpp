// TextTransforms: one table of cases per family, the data tables, and
// garbage input for every transform.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "transforms/MartianTable.h"
#include "transforms/PinyinTable.h"
#include "transforms/TextTransforms.h"
#include "transforms/TextTransformsFiles.h"

namespace tt = qm::TextTransforms;
using qm::TextEncoding;

namespace {

// Test texts are written in UTF-8 and turned into the program's GBK text.
std::string A(const std::string& utf8) {
    return qm::utf8ToAnsi(utf8);
}

struct Case {
    std::string input;  // UTF-8 unless the case says raw bytes
    std::string expected;
};

std::string randomBytes(std::mt19937& rng, size_t size) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out(size, '\0');
    for (char& c : out) c = char(byte(rng));
    return out;
}

// ---------------------------------------------------------------- case, width

TEST(TextTransformsCase, ChangesOnlyAsciiLettersOfSingleBytes) {
    const std::vector<Case> upper = {
        {"abc１２３", "ABC１２３"},  // full-width digits untouched
        {"aZ中z\r\n", "AZ中Z\r\n"},
        {"ａｂ", "ａｂ"},  // full-width letters are two-byte characters
        {"", ""},
    };
    for (const Case& c : upper) EXPECT_EQ(tt::ToUpperAscii(A(c.input)), A(c.expected)) << c.input;
    EXPECT_EQ(tt::ToLowerAscii(A("ABC中ＡＢ")), A("abc中ＡＢ"));
    // A GBK character whose second byte is an ASCII letter keeps it.
    EXPECT_EQ(tt::ToUpperAscii("\x81\x61"
                               "a"),
              "\x81\x61"
              "A");
    EXPECT_EQ(tt::ToLowerAscii("\x81\x41"
                               "A"),
              "\x81\x41"
              "a");
}

TEST(TextTransformsWidth, FullWidthTable) {
    const std::vector<Case> cases = {
        {"$~ ", "￥～　"},  // dollar is A3A4, the yen sign in GBK
        {"Az09!}", "Ａｚ０９！｝"},
        {"中\r\n\t", "中\r\n\t"},  // two-byte characters and control bytes stay
    };
    for (const Case& c : cases) EXPECT_EQ(tt::ToFullWidth(A(c.input)), A(c.expected)) << c.input;
    EXPECT_EQ(tt::ToFullWidth("\x7F"), "\x7F");
}

TEST(TextTransformsWidth, HalfWidthTable) {
    const std::vector<Case> cases = {
        {"ＡＢＣ　１２３", "ABC 123"},
        {"☆★～", "**~"},
        {"中，文", "中,文"},
        {"￣", "~"},       // the full-width macron A3FE
        {"、。", "、。"},  // A1 punctuation other than space, tilde and stars stays
    };
    for (const Case& c : cases) EXPECT_EQ(tt::ToHalfWidth(A(c.input)), A(c.expected)) << c.input;
}

TEST(TextTransformsWidth, EveryPrintableAsciiRoundTrips) {
    std::string ascii;
    for (char c = 0x20; c < 0x7F; ++c) ascii += c;
    const std::string full = tt::ToFullWidth(ascii);
    EXPECT_EQ(full.size(), ascii.size() * 2);
    EXPECT_EQ(tt::ToHalfWidth(full), ascii);
    const std::string fullText = A("全角：ＡＢＣ　１２３！");
    EXPECT_EQ(tt::ToFullWidth(tt::ToHalfWidth(fullText)), fullText);
}

// ---------------------------------------------------------------- numerals

TEST(TextTransformsNumerals, PlainDigits) {
    const std::vector<Case> cases = {
        {"10", "一十"},
        {"105", "一百零五"},
        {"1001", "一千零一"},
        {"100000", "一十万"},
        {"100010", "一十万零一十"},
        {"100000000", "一亿"},
        {"100001000", "一亿零一千"},
        {"110000000", "一亿一千万"},
        {"1000010000", "一十亿零一万"},
        {"1000000000000", "一万亿"},
        {"12.5", "一十二点五"},
        {"-3", "负三"},
        {"0.05", "零点零五"},
        {"0.5", "零点五"},
        {"0.996", "一"},  // the rounded fraction reaches 100
        {"-12.345", "负一十二点三五"},
        {"9999999999999", "九万九千九百九十九亿九千九百九十九万九千九百九十九"},
        {"10000000000000", "溢出"},
        {"9999999999999.5", "溢出"},
        {"1e999", "溢出"},
        {"１２", "一十二"},     // full-width digits
        {"  +7e2 元", "七百"},  // blanks, sign, exponent; reading stops at the space
        {"3.14abc", "三点一四"},
        {"", "零"},  // nothing selected
        {"abc", "零"},
        {"-0", "零"},
        {"0.001", "零"},  // rounds to nothing: still a number, not an empty text
        {"1e-999", "零"},
    };
    for (const Case& c : cases) EXPECT_EQ(tt::ToChineseNumerals(A(c.input), false), A(c.expected)) << c.input;
}

TEST(TextTransformsNumerals, FinancialDigits) {
    const std::vector<Case> cases = {
        {"105", "壹佰零伍"},
        {"100010", "壹拾万零壹拾"},
        {"1000000000000", "壹万亿"},
        {"-2080.07", "负贰仟零捌拾点零柒"},
        {"0", "零"},
    };
    for (const Case& c : cases) EXPECT_EQ(tt::ToChineseNumerals(A(c.input), true), A(c.expected)) << c.input;
}

// ---------------------------------------------------------------- Base64

TEST(TextTransformsBase64, EncodeTable) {
    const std::vector<Case> cases = {{"Man", "TWFu"}, {"Ma", "TWE="}, {"M", "TQ=="}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(tt::Base64Encode(c.input), c.expected) << c.input;
    EXPECT_EQ(tt::Base64Encode(A("中")), "1tA=");
    const std::string longText(1000, 'x');
    EXPECT_EQ(tt::Base64Encode(longText).find_first_of("\r\n"), std::string::npos);  // one line at any length
}

TEST(TextTransformsBase64, DecodeTable) {
    const std::vector<Case> cases = {
        {"TWFu", "Man"},         {"TWE=", "Ma"},    {"TWE", "Ma"},  // unpadded decodes like padded
        {"TQ==", "M"},           {"TQ", "M"},       {"T", ""},      // one character fills no byte
        {"TW Fu\r\n", "Man"},                                       // space inside, CR LF behind
        {"TWFu\n", "Man"},                           // a lone LF is a foreign character that adds nothing
        {"TW\r \nFu", "Man"},                        // spaces go first, so CR space LF is a line break
        {"TWFu TWFu", "ManMan"}, {"TW　Fu", "Man"},  // full-width space
        {"1tA=", "中"},          {"", ""},          {"====", ""},  {"中文", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tt::Base64Decode(A(c.input)), A(c.expected)) << c.input;
}

TEST(TextTransformsBase64, DecodedTextEndsAtNulButBytesDoNot) {
    EXPECT_EQ(tt::Base64Decode("QQBC"), std::string("A\0B", 3));
    EXPECT_EQ(tt::Base64DecodeToText("QQBC"), "A");
    // A tab is not skipped: it ends its group, which still gives three bytes.
    EXPECT_EQ(tt::Base64Decode("TW\tFu"), std::string("M`\0", 3));
    EXPECT_EQ(tt::Base64DecodeToText("TW\tFu"), "M`");
}

TEST(TextTransformsBase64, RandomBytesRoundTrip) {
    std::mt19937 rng(7);
    for (size_t size = 0; size < 40; ++size) {
        const std::string bytes = randomBytes(rng, size);
        EXPECT_EQ(tt::Base64Decode(tt::Base64Encode(bytes)), bytes) << size;
    }
}

// ---------------------------------------------------------------- hex

TEST(TextTransformsHex, DumpTable) {
    EXPECT_EQ(tt::BytesToHexText(A("A中")), "41 D6 D0");
    EXPECT_EQ(tt::BytesToHexText("\r\n"), "0D 0A");
    EXPECT_EQ(tt::BytesToHexText(std::string("\0\xFF", 2)), "00 FF");
    EXPECT_EQ(tt::BytesToHexText(""), "");
}

TEST(TextTransformsHex, ParseTable) {
    const std::vector<Case> cases = {
        {"41 42 4", "AB"},  // odd last digit ignored
        {"4G", "\xFF"},     // bad pair
        {"41 42", "AB"},
        {"d6d0", "\xD6\xD0"},  // either case, no spaces needed
        {"4 1", "A"},          // spaces go first, then pairs
        {"41\r\n42",
         "A\xFF"
         "B"},  // a line break spoils its pair
        {"", ""},
        {"zz", "\xFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(tt::HexTextToBytes(c.input), c.expected) << c.input;
    // A two-byte character is one character of a pair.
    EXPECT_EQ(tt::HexTextToBytes(A("中41")), "\xFF");
    EXPECT_EQ(tt::HexTextToBytes(A("4中41")),
              "\xFF"
              "A");
}

TEST(TextTransformsHex, RandomBytesRoundTrip) {
    std::mt19937 rng(11);
    for (size_t size = 0; size < 40; ++size) {
        const std::string bytes = randomBytes(rng, size);
        EXPECT_EQ(tt::HexTextToBytes(tt::BytesToHexText(bytes)), bytes) << size;
    }
}

TEST(TextTransformsHex, FourEncodingsBothWays) {
    struct EncodingCase {
        TextEncoding encoding;
        std::string hex;
    };
    const std::vector<EncodingCase> cases = {
        {TextEncoding::Ansi, "41 D6 D0"},
        {TextEncoding::Utf8, "41 E4 B8 AD"},
        {TextEncoding::Utf16Le, "41 00 2D 4E"},
        {TextEncoding::Utf16Be, "00 41 4E 2D"},
    };
    const std::string text = A("A中");
    for (const EncodingCase& c : cases) {
        EXPECT_EQ(tt::TextToHexText(text, c.encoding), c.hex) << int(c.encoding);
        EXPECT_EQ(tt::HexTextToText(c.hex, c.encoding), text) << int(c.encoding);
    }
    // A mark the decoded data carries is dropped; the text ends at a NUL.
    EXPECT_EQ(tt::HexTextToText("EF BB BF E4 B8 AD", TextEncoding::Utf8), A("中"));
    EXPECT_EQ(tt::HexTextToText("FF FE 2D 4E", TextEncoding::Utf16Le), A("中"));
    EXPECT_EQ(tt::HexTextToText("FE FF 4E 2D", TextEncoding::Utf16Be), A("中"));
    EXPECT_EQ(tt::HexTextToText("41 00 42", TextEncoding::Ansi), "A");
    EXPECT_EQ(tt::HexTextToText("41 00 00 00 42 00", TextEncoding::Utf16Le), "A");
    EXPECT_EQ(tt::TextToHexText("", TextEncoding::Utf16Le), "");
}

class TextTransformsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("qm_transforms_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(TextTransformsFiles, HexTextWritesExactlyItsBytesAndReadsBack) {
    const auto path = dir_ / "out.bin";
    ASSERT_TRUE(tt::WriteHexTextToFile("41 42", path));
    std::string bytes;
    ASSERT_TRUE(qm::readFile(path, bytes));
    EXPECT_EQ(bytes, "AB");
    ASSERT_TRUE(tt::WriteHexTextToFile("00 FF 0D 0A", path));
    EXPECT_EQ(tt::FileToHexText(path), "00 FF 0D 0A");
}

TEST_F(TextTransformsFiles, FailuresAreReported) {
    const auto path = dir_ / "missing-folder" / "x.bin";
    EXPECT_FALSE(tt::WriteHexTextToFile("41", path));
    EXPECT_EQ(tt::HexFileWriteFailedMessage(path), A("写出文件: " + path.string() + " 失败"));
    EXPECT_EQ(tt::HexFileErrorTitle(), A("错误"));
    EXPECT_EQ(tt::FileToHexText(path), std::nullopt);
}

// ---------------------------------------------------------------- pinyin

TEST(TextTransformsPinyin, AppendsFirstReadings) {
    const std::vector<Case> cases = {
        {"中国", "中国zhongguo"},
        {"行乐长女略", "行乐长女略xinglechangnulue"},
        {"A中,国！1\r\n", "A中,国！1\r\nzhongguo"},  // ASCII and punctuation give nothing
        {"芓", "芓"},                                // GBK outside GB2312 gives nothing
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tt::AppendPinyin(A(c.input)), A(c.expected)) << c.input;
}

TEST(TextTransformsPinyin, TableCoversEveryGb2312Hanzi) {
    int withReading = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const std::string_view reading = qm::PinyinTable::reading(lead, trail);
            const bool unassigned = lead == 0xD7 && trail >= 0xFA;  // the gap after level 1
            EXPECT_EQ(reading.empty(), unassigned) << std::hex << lead << trail;
            for (char c : reading) EXPECT_TRUE(c >= 'a' && c <= 'z') << reading;
            withReading += !reading.empty();
        }
    }
    EXPECT_EQ(withReading, 6763);
    EXPECT_TRUE(qm::PinyinTable::reading(0xA1, 0xA1).empty());
    EXPECT_TRUE(qm::PinyinTable::reading(0xF8, 0xA1).empty());
}

// ---------------------------------------------------------------- simplified / traditional

TEST(TextTransformsChineseScript, CharacterByCharacter) {
    const std::vector<Case> toTraditional = {
        {"简体中文", "簡體中文"},
        {"汉字 ABC 123", "漢字 ABC 123"},
        {"头发", "頭發"},  // one character for one: no phrase choice (頭髮)
        {"鲃鱼", "鲃魚"},  // 鲃's counterpart 䰾 is not in GBK: kept
    };
    for (const Case& c : toTraditional) EXPECT_EQ(tt::SimplifiedToTraditional(A(c.input)), A(c.expected)) << c.input;
    const std::vector<Case> toSimplified = {
        {"簡體中文", "简体中文"},
        {"漢字與發展", "汉字与发展"},
    };
    for (const Case& c : toSimplified) EXPECT_EQ(tt::TraditionalToSimplified(A(c.input)), A(c.expected)) << c.input;
}

TEST(TextTransformsChineseScript, KeepsByteLengthOfEveryGbkCharacter) {
    std::string all;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F) all += {char(lead), char(trail)};
    for (const auto& convert : {tt::SimplifiedToTraditional, tt::TraditionalToSimplified}) {
        const std::string out = convert(all);
        ASSERT_EQ(out.size(), all.size());
        for (size_t i = 0; i < out.size(); i += 2) ASSERT_GE(static_cast<unsigned char>(out[i]), 0x81u) << i;
        // Everything it gives back is a character of the code page.
        EXPECT_EQ(qm::utf8ToAnsi(qm::ansiToUtf8(out)).size(), qm::utf8ToAnsi(qm::ansiToUtf8(all)).size());
    }
}

// ---------------------------------------------------------------- Martian

TEST(TextTransformsMartian, FixedRowsAndPassThrough) {
    const std::vector<Case> cases = {
        {"字他它新叶在多合或部分用化", "芓彵咜噺旪茬哆匼戓蔀汾鼡囮"},
        {"A多\r\n,。", "A哆\r\n,。"},  // ASCII, line breaks and characters without a row pass
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tt::SimplifiedToMartian(A(c.input)), A(c.expected)) << c.input;
        EXPECT_EQ(tt::MartianToSimplified(A(c.expected)), A(c.input)) << c.input;
    }
    // The named repeat: 化 and 华 both become 囮, which reads back as 化 (first occurrence).
    EXPECT_EQ(tt::SimplifiedToMartian(A("化华")), A("囮囮"));
    EXPECT_EQ(tt::MartianToSimplified(A("囮")), A("化"));
}

TEST(TextTransformsMartian, TableShapeAndRoundTrip) {
    const std::string_view simplified = qm::MartianTable::simplifiedString();
    const std::string_view martian = qm::MartianTable::martianString();
    ASSERT_EQ(simplified.size(), 5652u);
    ASSERT_EQ(martian.size(), 5652u);
    // Every row is a pair of real two-byte GBK characters, each one character in UTF-8.
    for (size_t p = 0; p < simplified.size(); p += 2) {
        for (std::string_view table : {simplified, martian}) {
            const std::string utf8 = qm::ansiToUtf8(table.substr(p, 2));
            ASSERT_GE(utf8.size(), 3u) << p;
            ASSERT_EQ(qm::utf8ToAnsi(utf8), table.substr(p, 2)) << p;
        }
    }
    // Every Martian character but 囮 is used once and never as a simplified
    // one, so the whole table goes to Martian and back unchanged except
    // for 华, whose 囮 reads back as 化.
    std::set<std::string> martianChars;
    for (size_t p = 0; p < martian.size(); p += 2) martianChars.insert(std::string(martian.substr(p, 2)));
    EXPECT_EQ(martianChars.size(), qm::MartianTable::kRows - 1);
    const std::string there = tt::SimplifiedToMartian(simplified);
    EXPECT_EQ(there, martian);
    std::string back = simplified.data() ? std::string(simplified) : std::string();
    const size_t hua = back.find(A("华"));
    ASSERT_EQ(hua % 2, 0u);
    back.replace(hua, 2, A("化"));
    EXPECT_EQ(tt::MartianToSimplified(there), back);
}

TEST(TextTransformsMartian, FirstOccurrenceWins) {
    // Look up each code by scanning the strings at character boundaries and
    // compare with the O(1) maps.
    const std::string_view simplified = qm::MartianTable::simplifiedString();
    const std::string_view martian = qm::MartianTable::martianString();
    auto code = [](std::string_view s, size_t p) {
        return uint16_t(static_cast<unsigned char>(s[p]) << 8 | static_cast<unsigned char>(s[p + 1]));
    };
    for (size_t p = 0; p < simplified.size(); p += 2) {
        size_t first = p;
        for (size_t q = 0; q < p; q += 2)
            if (code(simplified, q) == code(simplified, p)) {
                first = q;
                break;
            }
        EXPECT_EQ(qm::MartianTable::martianOf(code(simplified, p)), code(martian, first));
        first = p;
        for (size_t q = 0; q < p; q += 2)
            if (code(martian, q) == code(martian, p)) {
                first = q;
                break;
            }
        EXPECT_EQ(qm::MartianTable::simplifiedOf(code(martian, p)), code(simplified, first));
    }
    EXPECT_EQ(qm::MartianTable::martianOf(0x4141), 0);
}

// ---------------------------------------------------------------- garbage

TEST(TextTransformsGarbage, AnyBytesAreAccepted) {
    using Transform = std::function<std::string(std::string_view)>;
    const std::vector<std::pair<const char*, Transform>> transforms = {
        {"upper", tt::ToUpperAscii},
        {"lower", tt::ToLowerAscii},
        {"full", tt::ToFullWidth},
        {"half", tt::ToHalfWidth},
        {"pinyin", tt::AppendPinyin},
        {"numerals", [](std::string_view t) { return tt::ToChineseNumerals(t, false); }},
        {"s2t", tt::SimplifiedToTraditional},
        {"t2s", tt::TraditionalToSimplified},
        {"s2m", tt::SimplifiedToMartian},
        {"m2s", tt::MartianToSimplified},
        {"b64e", tt::Base64Encode},
        {"b64d", tt::Base64Decode},
        {"hexd", tt::BytesToHexText},
        {"hexp", tt::HexTextToBytes},
        {"hex8", [](std::string_view t) { return tt::HexTextToText(t, TextEncoding::Utf8).value_or(""); }},
        {"hex16", [](std::string_view t) { return tt::HexTextToText(t, TextEncoding::Utf16Be).value_or(""); }},
        {"text16", [](std::string_view t) { return tt::TextToHexText(t, TextEncoding::Utf16Le).value_or(""); }},
    };
    std::mt19937 rng(3);
    std::vector<std::string> inputs = {std::string("\0\0a\0", 4), "\xD6", A("中") + "\xD6",
                                       std::string("\xD6\0", 2),  "\x80", "\xFF\xFF\xFF"};
    for (int k = 0; k < 50; ++k) inputs.push_back(randomBytes(rng, k * 7));
    for (const auto& [name, transform] : transforms)
        for (const std::string& input : inputs) (void)transform(input);

    // Character-for-character transforms leave a cut-off lead byte and NULs alone.
    const std::string cut = A("多") + std::string("\0", 1) + "\xD6";
    for (const auto& transform : {tt::SimplifiedToTraditional, tt::SimplifiedToMartian, tt::ToUpperAscii})
        EXPECT_EQ(transform(cut).substr(2), cut.substr(2));
    EXPECT_EQ(tt::ToFullWidth(std::string("a\0\xD6", 3)), A("ａ") + std::string("\0\xD6", 2));
    EXPECT_EQ(tt::ToHalfWidth("\xA3"), "\xA3");
    EXPECT_EQ(tt::AppendPinyin(A("中") + "\xD6"), A("中") + "\xD6" + "zhong");
    EXPECT_EQ(tt::BytesToHexText(std::string("\0", 1)), "00");
}

}  // namespace
