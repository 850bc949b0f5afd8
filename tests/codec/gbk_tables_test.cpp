// GBK through the learnt tables must give exactly what iconv alone gives:
// the same text, the same bad-byte and lost-character counts, the same
// failures. iconvDecodeToUtf8/iconvEncodeFromUtf8 are the measure.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codec/GbkTables.h"
#include "codec/IconvConverter.h"

namespace qm::codec {
namespace {

struct Decoded {
    std::string text;
    size_t bad = 0;
    bool ok = false;
    bool operator==(const Decoded&) const = default;
};

// Both start from text and counts already there: the functions append and
// add. The tables are called straight, so that a fall back to iconv (tables
// that could not be learnt) cannot pass for them.
Decoded fast(std::string_view input) {
    Decoded d{"<", 1};
    d.ok = gbkDecodeToUtf8(input, d.text, d.bad);
    return d;
}
// What the program calls, by another name of the same converter.
Decoded dispatched(std::string_view input, const std::string& charset) {
    Decoded d{"<", 1};
    d.ok = decodeToUtf8(charset, input, d.text, d.bad);
    return d;
}
Decoded reference(std::string_view input, const std::string& charset = "GBK") {
    Decoded d{"<", 1};
    d.ok = iconvDecodeToUtf8(charset, input, d.text, d.bad);
    return d;
}

struct Encoded {
    std::string bytes;
    size_t lost = 0;
    bool ok = false;
    bool operator==(const Encoded&) const = default;
};

Encoded fastEncode(std::string_view utf8, LossRule rule, std::string_view replacement) {
    Encoded e{">", 2};
    bool usable = false;
    e.ok = gbkEncodeFromUtf8(utf8, rule, e.bytes, e.lost, replacement, usable);
    if (!usable) e.bytes = "(no tables)";
    return e;
}
Encoded dispatchedEncode(std::string_view utf8, LossRule rule, std::string_view replacement,
                         const std::string& charset) {
    Encoded e{">", 2};
    e.ok = encodeFromUtf8(charset, utf8, rule, e.bytes, e.lost, replacement);
    return e;
}
Encoded referenceEncode(std::string_view utf8, LossRule rule, std::string_view replacement,
                        const std::string& charset = "GBK") {
    Encoded e{">", 2};
    e.ok = iconvEncodeFromUtf8(charset, utf8, rule, e.bytes, e.lost, replacement);
    return e;
}

std::string hex(std::string_view s) {
    std::string out;
    char buffer[4];
    for (unsigned char c : s) {
        std::snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    return out;
}

std::string describe(const Decoded& d) {
    return hex(d.text) + "bad " + std::to_string(d.bad) + (d.ok ? " ok" : " !ok");
}
std::string describe(const Encoded& e) {
    return hex(e.bytes) + "lost " + std::to_string(e.lost) + (e.ok ? " ok" : " !ok");
}

// Counts the inputs on which the two differ and tells the first few, so
// that a wrong table row is one readable failure, not thousands.
class Differences {
public:
    template <typename Result>
    void check(std::string_view what, std::string_view input, const Result& got, const Result& want) {
        ++checked_;
        if (got == want) return;
        if (++count_ <= 5)
            report_ +=
                std::string(what) + " [" + hex(input) + "]: got " + describe(got) + ", iconv " + describe(want) + "\n";
    }
    size_t count() const { return count_; }
    size_t checked() const { return checked_; }
    const std::string& report() const { return report_; }

private:
    size_t count_ = 0;
    size_t checked_ = 0;
    std::string report_;
};

std::string utf8Of(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | cp >> 18);
        s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

const struct RuleCase {
    LossRule rule;
    std::string_view replacement;
    const char* name;
} kRules[] = {
    {LossRule::Drop, "", "Drop"},
    {LossRule::LookAlike, "", "LookAlike"},
    {LossRule::Fail, "", "Fail"},
    {LossRule::Replace, "?", "Replace ?"},
    {LossRule::Replace, "[\xA1\xF5]", "Replace [X]"},  // longer than what it stands for
    {LossRule::Replace, "", "Replace nothing"},
};

TEST(GbkTables, EverySingleByteDecodesAsIconvDoes) {
    Differences diff;
    for (int b = 0; b < 0x100; ++b) {
        const std::string one(1, static_cast<char>(b));
        diff.check("alone", one, fast(one), reference(one));
        const std::string between = "A" + one + "A";
        diff.check("between ASCII", between, fast(between), reference(between));
    }
    EXPECT_EQ(diff.count(), 0u) << diff.report();
}

TEST(GbkTables, EveryBytePairDecodesAsIconvDoes) {
    // Alone (the first byte of a pair that is no character is followed by
    // its second read anew), between ASCII, and followed by a lead byte cut
    // off at the end.
    Differences diff;
    for (int lead = 0; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            diff.check("alone", pair, fast(pair), reference(pair));
            const std::string between = "a" + pair + "z";
            diff.check("between ASCII", between, fast(between), reference(between));
            const std::string cut = "\xD6\xD0" + pair + "\xB0";
            diff.check("then a cut lead", cut, fast(cut), reference(cut));
        }
    }
    EXPECT_EQ(diff.checked(), 3u * 65536u);
    EXPECT_EQ(diff.count(), 0u) << diff.report();
}

TEST(GbkTables, EveryBmpCodePointEncodesAsIconvDoesUnderEveryRule) {
    // Surrogates are in the loop too: their UTF-8 form is invalid input.
    for (const RuleCase& rule : kRules) {
        Differences diff;
        for (uint32_t cp = 0; cp < 0x10000; ++cp) {
            const std::string utf8 = utf8Of(cp);
            diff.check("alone", utf8, fastEncode(utf8, rule.rule, rule.replacement),
                       referenceEncode(utf8, rule.rule, rule.replacement));
        }
        EXPECT_EQ(diff.count(), 0u) << rule.name << "\n" << diff.report();
    }
}

TEST(GbkTables, WholeBmpInOneTextEncodesAsIconvDoes) {
    // Characters GBK lacks next to ones it has, in one call.
    std::string all;
    for (uint32_t cp = 1; cp < 0x10000; ++cp)
        if (cp < 0xD800 || cp > 0xDFFF) all += utf8Of(cp);
    for (const RuleCase& rule : kRules) {
        if (rule.rule == LossRule::Fail) continue;  // fails at the first; covered above
        const Encoded got = fastEncode(all, rule.rule, rule.replacement);
        const Encoded want = referenceEncode(all, rule.rule, rule.replacement);
        EXPECT_TRUE(got == want) << rule.name << ": lost " << got.lost << " vs " << want.lost << ", size "
                                 << got.bytes.size() << " vs " << want.bytes.size();
        EXPECT_GT(want.lost, 40000u) << "most of the BMP is not in GBK";
    }
}

// Random GBK-ish bytes: ASCII, real characters, lone leads, bytes no
// character starts with (0x80, 0xFF), and a lead cut off at the end.
std::string randomGbk(std::mt19937& random, size_t pieces) {
    std::string s;
    for (size_t i = 0; i < pieces; ++i) {
        const unsigned kind = random() % 10;
        if (kind < 3) {
            s += static_cast<char>(0x20 + random() % 0x60);
        } else if (kind < 7) {
            s += static_cast<char>(0xB0 + random() % 0x48);  // GB2312 hanzi
            s += static_cast<char>(0xA1 + random() % 0x5E);
        } else if (kind == 7) {
            s += static_cast<char>(0x81 + random() % 0x7E);  // GBK extension, any trail
            s += static_cast<char>(random() % 0x100);
        } else if (kind == 8) {
            s += static_cast<char>(random() % 2 ? 0x80 : 0xFF);
        } else {
            s += static_cast<char>(random() % 0x100);
        }
    }
    if (random() % 2) s += static_cast<char>(0x81 + random() % 0x7E);
    return s;
}

TEST(GbkTables, RandomBuffersDecodeAsIconvDoes) {
    std::mt19937 random(936);
    Differences diff;
    for (int i = 0; i < 300; ++i) {
        const std::string text = randomGbk(random, 1 + random() % 400);
        diff.check("GBK", text, fast(text), reference(text));
        diff.check("CP936", text, dispatched(text, "CP936"), reference(text, "CP936"));
    }
    EXPECT_EQ(diff.count(), 0u) << diff.report();
}

// Random UTF-8 with characters GBK has and lacks (also beyond the BMP),
// and bytes that are not UTF-8: stray continuations, overlong forms,
// surrogates, and a sequence cut off at the end.
std::string randomUtf8(std::mt19937& random, size_t pieces) {
    static const char* const kBad[] = {
        "\x80", "\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xE4\xB8", "\xF4\x90\x80\x80", "\xF0\x9F\x98"};
    std::string s;
    for (size_t i = 0; i < pieces; ++i) {
        const unsigned kind = random() % 12;
        if (kind < 3)
            s += static_cast<char>(random() % 0x80);
        else if (kind < 7)
            s += utf8Of(0x4E00 + random() % 0x5200);  // CJK, nearly all in GBK
        else if (kind == 7)
            s += utf8Of(0xAC00 + random() % 0x2BA4);  // Hangul: not in GBK
        else if (kind == 8)
            s += utf8Of(0x80 + random() % 0x3000);  // accents, symbols, some in GBK
        else if (kind == 9)
            s += utf8Of(0x10000 + random() % 0x100000);  // beyond the BMP
        else
            s += kBad[random() % std::size(kBad)];
    }
    if (random() % 2) s += "\xE4\xB8";
    return s;
}

TEST(GbkTables, RandomTextsEncodeAsIconvDoesUnderEveryRule) {
    std::mt19937 random(65001);
    Differences diff;
    for (int i = 0; i < 200; ++i) {
        const std::string text = randomUtf8(random, 1 + random() % 200);
        for (const RuleCase& rule : kRules) {
            diff.check(rule.name, text, fastEncode(text, rule.rule, rule.replacement),
                       referenceEncode(text, rule.rule, rule.replacement));
            diff.check(rule.name, text, dispatchedEncode(text, rule.rule, rule.replacement, "CP936"),
                       referenceEncode(text, rule.rule, rule.replacement, "CP936"));
        }
    }
    EXPECT_EQ(diff.count(), 0u) << diff.report();
}

TEST(GbkTables, KnownAnswers) {
    // Written down by hand, so that the tables and iconv cannot agree on a
    // wrong answer unnoticed.
    const Decoded decoded = fast("\xD6\xD0\x81 \xFF\xB0");
    EXPECT_EQ(decoded.text, "<\xE4\xB8\xAD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD");  // 中, 3 bad bytes
    EXPECT_EQ(decoded.bad, 1u + 3u);
    EXPECT_TRUE(decoded.ok);
    const Encoded encoded = fastEncode(
        "\xE4\xB8\xAD\xEA\xB0\x80\xFF"
        "A",
        LossRule::Replace, "?");  // 中가, bad byte
    EXPECT_EQ(encoded.bytes, ">\xD6\xD0??A");
    EXPECT_EQ(encoded.lost, 2u + 2u);
    EXPECT_TRUE(encoded.ok);
    const Encoded failed = fastEncode("\xE4\xB8\xAD\xEA\xB0\x80", LossRule::Fail, "");
    EXPECT_EQ(failed.bytes, ">");
    EXPECT_FALSE(failed.ok);
}

}  // namespace
}  // namespace qm::codec
