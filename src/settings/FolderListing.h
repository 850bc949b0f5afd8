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

}  // namespace qm
