#include "codec/IconvConverter.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace qm::codec {
namespace {

class Iconv {
public:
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
size_t initialCapacity(size_t inputSize) { return inputSize + inputSize / 2 + 16; }

// Runs iconv over the input (or flushes when input is null). Returns 0 on
// success or the errno that stopped it; `in`/`inLeft` tell how far it got.
int step(iconv_t cd, char** in, size_t* inLeft, std::string& out, size_t& used) {
    for (;;) {
        if (out.size() - used < 16) out.resize(out.size() + out.size() / 2 + 128);
        char* dst = out.data() + used;
        size_t dstLeft = out.size() - used;
        size_t r = iconv(cd, in, inLeft, &dst, &dstLeft);
        used = static_cast<size_t>(dst - out.data());
        if (r != static_cast<size_t>(-1)) return 0;
        if (errno != E2BIG) return errno;
    }
}

size_t skipLength(std::string_view input, size_t pos, bool fromUtf8) {
    unsigned char c = static_cast<unsigned char>(input[pos]);
    size_t len = 1;
    if (fromUtf8) {
        if (c >= 0xF0 && c <= 0xF4) len = 4;
        else if (c >= 0xE0 && c <= 0xEF) len = 3;
        else if (c >= 0xC2 && c <= 0xDF) len = 2;
        // Only skip continuation bytes that really continue the sequence.
        size_t n = 1;
        while (n < len && pos + n < input.size() &&
               (static_cast<unsigned char>(input[pos + n]) & 0xC0) == 0x80)
            ++n;
        return n;
    }
    if (c >= 0x80 && pos + 1 < input.size()) len = 2;
    return len;
}

// A surrogate pair the target cannot hold is one character, not two.
size_t utf16SkipLength(std::string_view input, size_t pos, bool littleEndian) {
    auto unit = [&](size_t at) {
        unsigned char a = static_cast<unsigned char>(input[at]), b = static_cast<unsigned char>(input[at + 1]);
        return littleEndian ? (b << 8 | a) : (a << 8 | b);
    };
    if (pos + 2 > input.size()) return input.size() - pos;
    if (pos + 4 <= input.size() && unit(pos) >= 0xD800 && unit(pos) <= 0xDBFF && unit(pos + 2) >= 0xDC00 &&
        unit(pos + 2) <= 0xDFFF)
        return 4;
    return 2;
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
    if (err == 0) err = step(cd.get(), nullptr, nullptr, out, used);
    if (err != 0) {
        out.resize(start);
        return false;
    }
    out.resize(used);
    return true;
}

bool iconvConvertLossy(const std::string& from, const std::string& to, std::string_view input,
                       std::string_view replacement, std::string& out) {
    Iconv cd(from, to);
    if (!cd.ok()) return false;
    bool fromUtf8 = from == "UTF-8";
    size_t used = out.size();
    out.resize(used + initialCapacity(input.size()));
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
        int err = step(cd.get(), &in, &inLeft, out, used);
        if (err == 0) break;
        size_t pos = input.size() - inLeft;
        size_t skip = err == EINVAL ? inLeft : skipLength(input, pos, fromUtf8);
        if (from == "UTF-16LE" || from == "UTF-16BE") skip = utf16SkipLength(input, pos, from == "UTF-16LE");
        out.resize(used);
        out.append(replacement);
        used = out.size();
        out.resize(used + 16 + inLeft);
        in += skip;
        inLeft -= skip;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);  // reset shift state after an error
    }
    step(cd.get(), nullptr, nullptr, out, used);
    out.resize(used);
    return true;
}

}  // namespace qm::codec
