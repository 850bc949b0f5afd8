#include <cstdint>
#include <string_view>

#include "codec/TextCodec.h"

// The first byte picks source, target, strategy and the conservative flag.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    auto from = static_cast<qm::TextEncoding>(selector & 3);
    auto to = static_cast<qm::TextEncoding>((selector >> 2) & 3);
    qm::CodecPolicy policy{(selector & 0x40) != 0, static_cast<qm::EncodingStrategy>(((selector >> 4) & 3) % 3)};
    static const int codePages[] = {936, 10002, 932, 950};
    qm::ConvertResult r = qm::TextCodec::convert(input, from, to, codePages[selector >> 6], 0, policy);
    if (!std::string_view(r.bytes).starts_with(qm::byteOrderMark(to))) __builtin_trap();
    (void)qm::TextCodec::detect(input);
    (void)qm::TextCodec::stripBom(input);
    return 0;
}
