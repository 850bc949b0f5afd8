#include <cstdint>
#include <string_view>

#include "codec/TextCodec.h"

namespace {

using qm::TextCodec;
using qm::TextEncoding;

// Decoding valid text of an encoding and encoding it again gives the same
// bytes, nothing reported bad or lost; through UTF-8 and back by convert too.
void checkIdentity(std::string_view anyBytes, TextEncoding encoding, int codePage) {
    // Any bytes decode to valid UTF-8; encoded, that is valid text of `encoding`.
    const std::string utf8 = TextCodec::decode(anyBytes, TextEncoding::Utf8, 0).utf8;
    const qm::EncodedText valid = TextCodec::encode(utf8, encoding, codePage, qm::EncodingStrategy::Ignore);
    if (!valid.ok) __builtin_trap();
    // A text that starts with U+FEFF would read back as a mark.
    if (valid.bytes.empty() || TextCodec::stripBom(valid.bytes).size() != valid.bytes.size()) return;

    const qm::DecodedText back = TextCodec::decode(valid.bytes, encoding, codePage);
    if (!back.ok || !back.report.valid || back.report.badBytes != 0) __builtin_trap();
    if (TextCodec::check(valid.bytes, encoding, codePage).badBytes != 0) __builtin_trap();
    const qm::EncodedText again = TextCodec::encode(back.utf8, encoding, codePage, qm::EncodingStrategy::Strict);
    if (!again.lossless() || again.bytes != valid.bytes) __builtin_trap();

    const qm::CodecPolicy strict{true, qm::EncodingStrategy::Strict};
    const qm::ConvertResult there = TextCodec::convert(valid.bytes, encoding, TextEncoding::Utf8, codePage, 0, strict);
    if (!there.lossless()) __builtin_trap();
    const qm::ConvertResult home = TextCodec::convert(there.bytes, TextEncoding::Utf8, encoding, 0, codePage, strict);
    if (!home.lossless() || TextCodec::stripBom(home.bytes) != valid.bytes) __builtin_trap();
}

}  // namespace

// The first byte picks source, target, strategy and the conservative flag.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    auto from = static_cast<qm::TextEncoding>(selector & 3);
    auto to = static_cast<qm::TextEncoding>((selector >> 2) & 3);
    qm::CodecPolicy policy{(selector & 0x40) != 0, static_cast<qm::EncodingStrategy>(((selector >> 4) & 3) % 3)};
    static const int codePages[] = {936, 10002, 932, 950};
    const int codePage = codePages[selector >> 6];
    qm::ConvertResult r = qm::TextCodec::convert(input, from, to, codePage, 0, policy);
    if (!std::string_view(r.bytes).starts_with(qm::byteOrderMark(to))) __builtin_trap();
    // Bad bytes are counted one by one and never more than the input holds.
    if (r.decode.badBytes > input.size() || r.decode.valid != (r.decode.badBytes == 0)) __builtin_trap();
    // Strict answers are all or nothing.
    if (policy.strategy == qm::EncodingStrategy::Strict && r.ok && !r.lossless() && from != to) __builtin_trap();
    (void)qm::TextCodec::detect(input);
    (void)qm::TextCodec::detect(input, qm::DetectRule::MarkOnly, true);
    (void)qm::TextCodec::stripBom(input);

    // GBK, the program's own text, and the three Unicode forms.
    checkIdentity(input, from, from == TextEncoding::Ansi ? 936 : codePage);
    return 0;
}
