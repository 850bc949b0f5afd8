#pragma once
// "--help" and "--version": answered on standard output before anything
// else runs (no window, no display needed, no UserData created). They are
// options of the program, not commands of the interpreter.

#include <optional>
#include <string>
#include <vector>

namespace qm {

// The text to print when the first argument is "--help"/"-h" or
// "--version"/"-V"; nothing otherwise (the arguments are then commands
// and files as usual).
std::optional<std::string> commandLineHelp(const std::vector<std::string>& arguments, const std::string& version);

}  // namespace qm
