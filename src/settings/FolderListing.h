#pragma once
// Names of the files of one kind in a folder, as the settings window lists them.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Ansi names without the extension of the regular files in `folder` whose
// extension is `extension` (".ini", ".color"; the program builds those
// paths with exactly this spelling), sorted by name. Empty when the folder
// is missing.
std::vector<std::string> fileStemsInFolder(const std::filesystem::path& folder, std::string_view extension);

// A name (UTF-8) that stays one file inside the folder it is written to.
// The characters refused are the ones the save-failure messages name (and
// ":"), so that a file written here is a valid file name on every system
// the folder may travel to; "." and ".." and control characters too.
bool isPlainFileName(std::string_view utf8);

}  // namespace qm
