#pragma once
// "中文" in each encoding a file can hold, written out byte by byte so the
// expectations do not come from the converter under test.

#include <string>

namespace qm::test {

inline const std::string kZhGbk = "\xD6\xD0\xCE\xC4";
inline const std::string kZhUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
inline const std::string kUtf8Mark = "\xEF\xBB\xBF";
inline const std::string kZhUtf16Le = std::string("\xFF\xFE\x2D\x4E\x87\x65", 6);  // with its mark
inline const std::string kZhUtf16Be = std::string("\xFE\xFF\x4E\x2D\x65\x87", 6);  // with its mark

}  // namespace qm::test
