#pragma once
// Quoting by each written format's own rules, so that a path with spaces,
// quotes or non-ASCII characters reaches the program as one argument and is
// never read as shell syntax.

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// One argument of a Desktop Entry Exec line: kept bare when it holds no
// reserved character, else in double quotes with ", `, $ and \ escaped;
// a percent sign is doubled either way so it is no field code.
std::string desktopExecArgument(std::string_view argument);

// Arguments quoted and joined by spaces, then `fieldCode` (e.g. "%f") appended when not empty.
std::string desktopExecLine(const std::vector<std::string>& arguments, std::string_view fieldCode);

// A value of a desktop-entry key of type string: \ \n \t \r escaped.
std::string desktopStringValue(std::string_view value);

// A POSIX shell word in single quotes (' written as '\'').
std::string shellSingleQuoted(std::string_view text);

// Text for XML character data and attribute values.
std::string xmlEscaped(std::string_view text);

}  // namespace qm
