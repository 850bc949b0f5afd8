#include "codec/TextEncoding.h"

namespace qm {

std::string_view encodingLabel(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Ansi:
            return "ANSI";
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf16Le:
            return "Unicode";
        case TextEncoding::Utf16Be:
            return "Unicode BE";
    }
    return {};
}

std::string_view byteOrderMark(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "\xEF\xBB\xBF";
        case TextEncoding::Utf16Le:
            return "\xFF\xFE";
        case TextEncoding::Utf16Be:
            return "\xFE\xFF";
        default:
            return {};
    }
}

bool isValidEncoding(int value) {
    return value >= 0 && value <= 3;
}

}  // namespace qm
