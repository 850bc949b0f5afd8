#include "codec/GbkTables.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qm::codec {
namespace {

// One answer of iconv for a short input: how much it took, what it gave,
// and the errno that stopped it (0: all of it).
struct Answer {
    size_t consumed = 0;
    std::string output;
    int error = 0;
};

Answer ask(iconv_t cd, std::string_view input) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[32];
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    Answer answer;
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) answer.error = errno;
    answer.consumed = input.size() - inLeft;
    answer.output.assign(buffer, static_cast<size_t>(dst - buffer));
    return answer;
}

// The UTF-8 of one character, padded so that it is always copied as four
// bytes (the output keeps room for that); length 0: no character.
struct Piece {
    char bytes[3] = {};
    uint8_t length = 0;
};
static_assert(sizeof(Piece) == 4);

struct DecodeTables {
    bool usable = false;
    Piece singles[0x100];      // bytes from 0x80 up that are a character alone (glibc: 0x80, the euro sign)
    std::vector<Piece> pairs;  // [(lead - 0x80) << 8 | trail]
};

size_t pairIndex(unsigned lead, unsigned trail) {
    return (lead - 0x80) << 8 | trail;
}

bool isCharacter(const Answer& a, size_t consumed) {
    const size_t length = a.output.size();
    return a.error == 0 && a.consumed == consumed && length >= 1 && length <= 3 &&
           utf8SequenceLength(a.output, 0) == length;
}

void store(Piece& piece, const std::string& utf8) {
    std::memcpy(piece.bytes, utf8.data(), utf8.size());
    piece.length = static_cast<uint8_t>(utf8.size());
}

// A byte below 0x80 must be itself. A byte from 0x80 up is either a
// character alone whatever follows it, or no character alone, and then a
// pair starting with it is one character of both bytes or an error at its
// first byte. So every position of a text is decided by the (at most) two
// bytes there, as the tables hold them. Anything else: not usable.
DecodeTables learnDecoding() {
    DecodeTables tables;
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return tables;
    tables.pairs.resize(0x80 << 8);
    bool usable = true;
    Answer alone[0x100];
    for (unsigned byte = 0; byte < 0x100; ++byte) alone[byte] = ask(cd, std::string(1, static_cast<char>(byte)));
    for (unsigned byte = 0; byte < 0x80 && usable; ++byte)
        usable = alone[byte].error == 0 && alone[byte].output == std::string(1, static_cast<char>(byte));
    for (unsigned lead = 0x80; lead < 0x100 && usable; ++lead) {
        const bool single = isCharacter(alone[lead], 1);
        if (single)
            store(tables.singles[lead], alone[lead].output);
        else
            usable = alone[lead].error != 0 && alone[lead].consumed == 0 && alone[lead].output.empty();
        for (unsigned trail = 0; trail < 0x100 && usable; ++trail) {
            const char input[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const Answer a = ask(cd, std::string_view(input, 2));
            if (single) {
                // The next byte is read on its own, as if the first were not there.
                const Answer& next = alone[trail];
                usable = a.error == next.error && a.consumed == 1 + next.consumed &&
                         a.output == alone[lead].output + next.output;
            } else if (isCharacter(a, 2)) {
                store(tables.pairs[pairIndex(lead, trail)], a.output);
            } else {
                usable = a.error != 0 && a.consumed == 0 && a.output.empty();
            }
        }
    }
    iconv_close(cd);
    tables.usable = usable;
    if (!usable) tables.pairs.clear();
    return tables;
}

const DecodeTables& decodeTables() {
    static const DecodeTables tables = learnDecoding();
    return tables;
}

// Per BMP code point: the GBK bytes (first byte lowest) and their count
// above them; 0: GBK has no such character; kAsk: iconv answered something
// a table cannot replay, so that character goes to iconv every time.
constexpr uint32_t kAsk = 3u << 16;

struct EncodeTables {
    bool usable = false;
    std::vector<uint32_t> codes;
};

std::string utf8Of(uint32_t codePoint) {
    std::string s;
    if (codePoint < 0x80) {
        s.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        s.push_back(static_cast<char>(0xC0 | codePoint >> 6));
        s.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xE0 | codePoint >> 12));
        s.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    return s;
}

EncodeTables learnEncoding() {
    EncodeTables tables;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return tables;
    tables.codes.assign(0x10000, 0);
    for (uint32_t codePoint = 0; codePoint < 0x10000; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;  // not UTF-8: never looked up
        const std::string input = utf8Of(codePoint);
        const Answer a = ask(cd, input);
        uint32_t& code = tables.codes[codePoint];
        if (a.error == 0 && a.consumed == input.size() && (a.output.size() == 1 || a.output.size() == 2)) {
            code = static_cast<uint32_t>(a.output.size()) << 16 | static_cast<unsigned char>(a.output[0]);
            if (a.output.size() == 2) code |= static_cast<uint32_t>(static_cast<unsigned char>(a.output[1])) << 8;
        } else if (!(a.error == EILSEQ && a.consumed == 0 && a.output.empty())) {
            code = kAsk;
        }
    }
    iconv_close(cd);
    tables.usable = true;
    return tables;
}

const EncodeTables& encodeTables() {
    static const EncodeTables tables = learnEncoding();
    return tables;
}

}  // namespace

bool isGbkCharset(std::string_view charset) {
    // glibc's aliases of one and the same converter.
    return charset == "GBK" || charset == "CP936";
}

bool gbkDecodeToUtf8(std::string_view input, std::string& out, size_t& badBytes) {
    const DecodeTables& tables = decodeTables();
    if (!tables.usable) return false;
    const Piece* pairs = tables.pairs.data();
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    const size_t size = input.size();
    size_t used = out.size();
    out.resize(used + size + size / 2 + 16);
    char* dst = out.data() + used;
    char* end = out.data() + out.size();
    size_t bad = 0;
    size_t pos = 0;
    while (pos < size) {
        if (end - dst < 4) {
            used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() + out.size() / 2 + 64);
            dst = out.data() + used;
            end = out.data() + out.size();
        }
        const unsigned c = in[pos];
        if (c < 0x80) {
            *dst++ = static_cast<char>(c);
            ++pos;
            continue;
        }
        if (tables.singles[c].length != 0) {
            std::memcpy(dst, &tables.singles[c], 4);
            dst += tables.singles[c].length;
            ++pos;
            continue;
        }
        if (pos + 1 < size) {
            const Piece& piece = pairs[pairIndex(c, in[pos + 1])];
            if (piece.length != 0) {
                std::memcpy(dst, &piece, 4);
                dst += piece.length;
                pos += 2;
                continue;
            }
        }
        // As the iconv path: the byte that starts nothing (a lead cut off
        // at the end too) is one U+FFFD, and reading goes on after it.
        std::memcpy(dst, "\xEF\xBF\xBD", 3);
        dst += 3;
        ++bad;
        ++pos;
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    badBytes += bad;
    return true;
}

bool gbkEncodeFromUtf8(std::string_view utf8, LossRule rule, std::string& out, size_t& lost,
                       std::string_view replacement, bool& usable) {
    const EncodeTables& tables = encodeTables();
    usable = tables.usable;
    if (!usable) return false;
    const uint32_t* codes = tables.codes.data();
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    const size_t start = out.size();
    size_t used = start;
    size_t lostHere = 0;
    // Grown by half when short, never shrunk on the way: stand-ins can
    // come often, and each must not cost the rest of the text.
    out.resize(start + size + 16);
    char* o = out.data();
    const auto room = [&](size_t bytes) {
        if (out.size() - used >= bytes) return;
        out.resize(std::max(out.size() + out.size() / 2, used + bytes) + 16);
        o = out.data();
    };
    const auto append = [&](std::string_view text) {
        room(text.size());
        std::memcpy(o + used, text.data(), text.size());
        used += text.size();
    };
    // Characters and bytes the tables leave to iconv are gathered and
    // handed over together; the iconv path treats each of them on its own
    // anyway, so their neighbours do not change what it makes of them.
    size_t askFrom = std::string_view::npos;
    const auto handOver = [&](size_t until) {
        if (askFrom == std::string_view::npos) return true;
        std::string piece;
        size_t runLost = 0;
        const bool ok =
            iconvEncodeFromUtf8("GBK", utf8.substr(askFrom, until - askFrom), rule, piece, runLost, replacement);
        lostHere += runLost;
        askFrom = std::string_view::npos;
        append(piece);
        return ok;
    };
    const auto fail = [&] {
        out.resize(start);
        lost += lostHere;
        return false;
    };
    size_t pos = 0;
    while (pos < size) {
        const unsigned c = in[pos];
        size_t length = 0;
        uint32_t codePoint = 0;
        if (c < 0x80) {
            length = 1;
            codePoint = c;
        } else if (c >= 0xE1 && c <= 0xEC && pos + 2 < size && (in[pos + 1] & 0xC0) == 0x80 &&
                   (in[pos + 2] & 0xC0) == 0x80) {
            // Most of CJK: checked here without a call.
            length = 3;
            codePoint = (c & 0x0F) << 12 | (in[pos + 1] & 0x3F) << 6 | (in[pos + 2] & 0x3F);
        } else {
            length = utf8SequenceLength(utf8, pos);
            if (length == 2)
                codePoint = (c & 0x1F) << 6 | (in[pos + 1] & 0x3F);
            else if (length == 3)
                codePoint = (c & 0x0F) << 12 | (in[pos + 1] & 0x3F) << 6 | (in[pos + 2] & 0x3F);
        }
        const uint32_t code = length >= 1 && length <= 3 ? codes[codePoint] : 0;
        const uint32_t bytes = code >> 16;
        if (bytes == 1 || bytes == 2) {
            if (askFrom != std::string_view::npos && !handOver(pos)) return fail();
            room(2);
            o[used] = static_cast<char>(code & 0xFF);
            o[used + 1] = static_cast<char>(code >> 8 & 0xFF);
            used += bytes;
            pos += length;
            continue;
        }
        // Not valid UTF-8 here: one byte, as the iconv path counts it.
        const bool character = length > 0;
        if (!character) length = 1;
        const bool known = code != kAsk && length <= 3;
        if (!known || rule == LossRule::LookAlike) {
            if (askFrom == std::string_view::npos) askFrom = pos;
            pos += length;
            continue;
        }
        if (askFrom != std::string_view::npos && !handOver(pos)) return fail();
        ++lostHere;
        if (rule == LossRule::Fail) return fail();
        if (rule == LossRule::Replace) append(replacement);
        pos += length;
    }
    if (!handOver(size)) return fail();
    out.resize(used);
    lost += lostHere;
    return true;
}

}  // namespace qm::codec
