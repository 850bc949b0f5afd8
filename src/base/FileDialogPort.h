#pragma once
// The one port through which the program asks the user for a file to open or
// a file to save. The windowed program answers with the desktop's file
// dialogs; tests answer from a script (ScriptedFileDialog). Titles and
// filters are Ansi (GBK) bytes; a filter has the form
// "description|patterns|description|patterns", patterns separated by ";".

#include <filesystem>
#include <optional>
#include <string_view>

namespace qm {

class FileDialogPort {
public:
    virtual ~FileDialogPort() = default;

    // An existing file chosen by the user; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> openFile(std::string_view title, std::string_view filter) = 0;

    // A file name to write to (it may exist); nothing when the user cancels.
    // proposedName (UTF-8, a name or a path: it keeps every character a file
    // name may have) fills the name box.
    virtual std::optional<std::filesystem::path> saveFile(std::string_view title, std::string_view filter,
                                                          std::string_view proposedName = {}) = 0;

    // An existing folder; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> chooseFolder(std::string_view title) = 0;
};

}  // namespace qm
