/*
 * Wraps iconv for conversions between named charsets, in a strict form (iconvConvert) and in forms
 * that go on past bad input. Conversions pass through UTF-8: decodeToUtf8 and encodeFromUtf8 try
 * the GBK tables first for GBK names and fall back to the iconv-based functions, and
 * iconvConvertLossy chains the two. Output is appended to the caller's string, which is grown with
 * spare room while converting and cut back to the bytes written at the end.
 */
#include "codec/IconvConverter.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "codec/GbkTables.h"

namespace qm::codec {
namespace {

class Iconv {
public:
    // iconv_open takes the target first; the constructor takes the source first and swaps them. A
    // failed open leaves cd_ at (iconv_t)-1, which ok() checks so the destructor never closes it.
    Iconv(const std::string& from, const std::string& to) : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Initial guess for the output size: CJK to UTF-8 grows by half, to UTF-16
// at most doubles; growth below covers every other case.
size_t initialCapacity(size_t inputSize) {
    return inputSize + inputSize / 2 + 16;
}

// Runs iconv over the input (or flushes when input is null). Returns 0 on
// success or the errno that stopped it; `in`/`inLeft` tell how far it got.
int step(iconv_t cd, char** in, size_t* inLeft, std::string& out, size_t& used) {
    for (;;) {
        // Keeps at least 16 free bytes before each call: 166 bytes grow to 166 + 83 + 128 = 377.
        // E2BIG only means the output ran out, so the loop grows it and calls again from where
        // iconv stopped.
        if (out.size() - used < 16) out.resize(out.size() + out.size() / 2 + 128);
        char* dst = out.data() + used;
        size_t dstLeft = out.size() - used;
        size_t r = iconv(cd, in, inLeft, &dst, &dstLeft);
        used = static_cast<size_t>(dst - out.data());
        if (r != static_cast<size_t>(-1)) return 0;
        if (errno != E2BIG) return errno;
    }
}

}  // namespace

bool iconvConvert(const std::string& from, const std::string& to, std::string_view input, std::string& out) {
    Iconv cd(from, to);
    if (!cd.ok()) return false;
    size_t start = out.size();
    size_t used = start;
    out.resize(start + initialCapacity(input.size()));
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    int err = step(cd.get(), &in, &inLeft, out, used);
    // The call with null input emits whatever the descriptor still holds, such as the closing
    // shift sequence of a stateful charset.
    if (err == 0) err = step(cd.get(), nullptr, nullptr, out, used);
    if (err != 0) {
        // Failure cuts the string back to its old length, so text the caller had before stays and
        // nothing partial is left.
        out.resize(start);
        return false;
    }
    out.resize(used);
    return true;
}

bool iconvConvertLossy(const std::string& from, const std::string& to, std::string_view input,
                       std::string_view replacement, std::string& out) {
    std::string utf8;
    size_t bad = 0, lost = 0;
    // Bad input is replaced while decoding and unrepresentable characters while encoding; the
    // counts of both are dropped. A UTF-8 target needs no second pass.
    if (!decodeToUtf8(from, input, utf8, bad)) return false;
    if (to == "UTF-8") {
        out.append(utf8);
        return true;
    }
    return encodeFromUtf8(to, utf8, LossRule::Replace, out, lost, replacement);
}

namespace {

const std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool isUtf16(const std::string& charset) {
    return charset == "UTF-16LE" || charset == "UTF-16BE";
}

// Converts what the descriptor can, appending to out[0, used); returns the
// errno that stopped it (0: all of it) with `pos` at the stop.
int run(iconv_t cd, std::string_view input, size_t& pos, std::string& out, size_t& used) {
    char* in = const_cast<char*>(input.data() + pos);
    size_t inLeft = input.size() - pos;
    int err = step(cd, &in, &inLeft, out, used);
    pos = input.size() - inLeft;
    return err;
}

void appendAt(std::string& out, size_t& used, std::string_view text) {
    // Drops the spare room past used first, so the text lands right after the converted output;
    // step grows the string again on its next call.
    out.resize(used);
    out.append(text);
    used = out.size();
}

}  // namespace

size_t utf8SequenceLength(std::string_view input, size_t pos) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(input[pos + i]); };
    const size_t left = input.size() - pos;
    const unsigned char c = at(0);
    if (c < 0x80) return 1;
    size_t length = 0;
    // Narrowing the second byte's range rejects overlong forms, surrogates and values past
    // U+10FFFF; E0 80 80 fails because E0 needs a second byte from A0, while E4 B8 AD gives 3.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        length = 2;
    else if (c == 0xE0)
        length = 3, low = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC)
        length = 3;
    else if (c == 0xED)
        length = 3, high = 0x9F;  // no surrogates
    else if (c >= 0xEE && c <= 0xEF)
        length = 3;
    else if (c == 0xF0)
        length = 4, low = 0x90;
    else if (c >= 0xF1 && c <= 0xF3)
        length = 4;
    else if (c == 0xF4)
        length = 4, high = 0x8F;  // nothing past U+10FFFF
    else
        return 0;
    // left is checked before at(1) is read, so a lead byte at the end never reads past the input.
    if (left < length || at(1) < low || at(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (!isContinuation(at(i))) return 0;
    return length;
}

bool isValidUtf8(std::string_view input) {
    for (size_t pos = 0; pos < input.size();) {
        // ASCII runs are the common case.
        if (static_cast<unsigned char>(input[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const size_t length = utf8SequenceLength(input, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

void decodeUtf8(std::string_view input, std::string& out, size_t& badBytes) {
    out.reserve(out.size() + input.size());
    // Valid runs are appended in one piece. Each byte that starts no valid sequence becomes one
    // U+FFFD and one bad byte: a cut E4 B8 at the end gives two replacements.
    size_t start = 0;  // of the valid run not yet copied
    size_t pos = 0;
    while (pos < input.size()) {
        if (static_cast<unsigned char>(input[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const size_t length = utf8SequenceLength(input, pos);
        if (length > 0) {
            pos += length;
            continue;
        }
        out.append(input.substr(start, pos - start));
        out.append(kReplacementUtf8);
        ++badBytes;
        start = ++pos;
    }
    out.append(input.substr(start));
}

bool iconvDecodeToUtf8(const std::string& from, std::string_view input, std::string& out, size_t& badBytes) {
    if (from == "UTF-8") {
        decodeUtf8(input, out, badBytes);
        return true;
    }
    Iconv cd(from, "UTF-8");
    if (!cd.ok()) return false;
    // After an error iconv stands past everything it converted; the skip is one code unit, two
    // bytes for UTF-16 so later units stay aligned, clamped so an odd last byte is skipped alone.
    const size_t unit = isUtf16(from) ? 2 : 1;
    size_t used = out.size();
    out.resize(used + initialCapacity(input.size()));
    size_t pos = 0;
    while (pos < input.size()) {
        const int err = run(cd.get(), input, pos, out, used);
        if (err == 0) break;
        const size_t skip = std::min(unit, input.size() - pos);
        appendAt(out, used, kReplacementUtf8);
        badBytes += skip;
        pos += skip;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    step(cd.get(), nullptr, nullptr, out, used);
    out.resize(used);
    // False only when the charset cannot be opened; bad input is reported through badBytes
    // instead.
    return true;
}

bool iconvEncodeFromUtf8(const std::string& to, std::string_view utf8, LossRule rule, std::string& out, size_t& lost,
                         std::string_view replacement) {
    Iconv cd("UTF-8", to);
    if (!cd.ok()) return false;
    const size_t start = out.size();
    size_t used = start;
    out.resize(used + initialCapacity(utf8.size()));
    // The //TRANSLIT descriptor is opened on the first character that needs a look-alike and
    // reused for the rest of this call.
    std::unique_ptr<Iconv> lookAlike;
    // Text in the target charset for a stand-in, or empty when it has none.
    const auto encoded = [&](iconv_t descriptor, std::string_view text) {
        std::string piece;
        size_t pieceUsed = 0, at = 0;
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        if (run(descriptor, text, at, piece, pieceUsed) != 0) return std::string();
        piece.resize(pieceUsed);
        return piece;
    };
    size_t pos = 0;
    while (pos < utf8.size()) {
        const int err = run(cd.get(), utf8, pos, out, used);
        if (err == 0) break;
        size_t length = utf8SequenceLength(utf8, pos);
        const bool character = length > 0;
        if (!character) length = 1;
        // Each stop counts one lost item: a whole valid character the target lacks, or one byte
        // that is not UTF-8.
        ++lost;
        if (rule == LossRule::Fail) {
            out.resize(start);
            return false;
        }
        if (rule == LossRule::Replace) appendAt(out, used, replacement);
        if (rule == LossRule::LookAlike) {
            std::string standIn;
            if (character) {
                if (!lookAlike) lookAlike = std::make_unique<Iconv>("UTF-8", to + "//TRANSLIT");
                if (lookAlike->ok()) standIn = encoded(lookAlike->get(), utf8.substr(pos, length));
            } else {
                // A byte that is not UTF-8 has no look-alike; it becomes U+FFFD in the target,
                // else "?", and nothing at all if even "?" cannot be encoded.
                standIn = encoded(cd.get(), kReplacementUtf8);
            }
            if (standIn.empty()) standIn = encoded(cd.get(), "?");
            appendAt(out, used, standIn);
        }
        pos += length;
        // Resets the shift state before resuming past the lost item; a rule other than the three
        // named appends nothing for it.
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    step(cd.get(), nullptr, nullptr, out, used);
    out.resize(used);
    return true;
}

bool decodeToUtf8(const std::string& from, std::string_view input, std::string& out, size_t& badBytes) {
    // The tables leave out and badBytes untouched when they cannot be learnt, so the iconv path
    // starts from the same state.
    if (isGbkCharset(from) && gbkDecodeToUtf8(input, out, badBytes)) return true;
    return iconvDecodeToUtf8(from, input, out, badBytes);
}

bool encodeFromUtf8(const std::string& to, std::string_view utf8, LossRule rule, std::string& out, size_t& lost,
                    std::string_view replacement) {
    if (isGbkCharset(to)) {
        bool usable = false;
        const bool ok = gbkEncodeFromUtf8(utf8, rule, out, lost, replacement, usable);
        // When the tables are usable their result stands, false included; only unusable tables
        // fall through to iconv.
        if (usable) return ok;
    }
    return iconvEncodeFromUtf8(to, utf8, rule, out, lost, replacement);
}

}  // namespace qm::codec
