#pragma once
// Reading test files back, and the expected bytes of a text in an encoding
// made by iconv directly (not through the codec under test).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "base/FileIO.h"
#include "codec/IconvConverter.h"
#include "codec/TextEncoding.h"

namespace qm::test {

inline std::string contentOf(const std::filesystem::path& file) {
    std::string bytes;
    readFile(file, bytes);
    return bytes;
}

// UTF-8 text in an encoding, with that encoding's mark unless told otherwise.
inline std::string encoded(std::string_view utf8, TextEncoding encoding, bool withMark = true) {
    static const char* const charsets[] = {"GBK", "UTF-8", "UTF-16LE", "UTF-16BE"};
    std::string out(withMark ? byteOrderMark(encoding) : "");
    EXPECT_TRUE(codec::iconvConvert("UTF-8", charsets[static_cast<int>(encoding)], utf8, out));
    return out;
}

inline constexpr TextEncoding kAllEncodings[] = {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16Le,
                                                 TextEncoding::Utf16Be};

inline size_t entriesIn(const std::filesystem::path& folder) {
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    return entries;
}

}  // namespace qm::test
