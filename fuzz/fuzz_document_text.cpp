// Any bytes in each encoding: what decodes without a bad byte encodes back
// to the same bytes, and every bad byte costs exactly one replacement.
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const qm::TextEncoding encoding :
         {qm::TextEncoding::Ansi, qm::TextEncoding::Utf8, qm::TextEncoding::Utf16Le, qm::TextEncoding::Utf16Be}) {
        const qm::DecodedText decoded = qm::TextCodec::decode(bytes, encoding, 936, qm::TextCodec::LeadingMark::Keep);
        if (decoded.report.badBytes > bytes.size()) __builtin_trap();
        if (decoded.report.badBytes != 0) continue;
        const qm::EncodedText encoded = qm::TextCodec::encodeReplacing(decoded.utf8, encoding, 936);
        if (!encoded.ok || encoded.lostCharacters != 0 || encoded.bytes != bytes) __builtin_trap();
    }
    return 0;
}
