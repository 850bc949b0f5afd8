#pragma once
// Context verbs in the file managers, the Linux side of the "shell" verbs
// the Windows tool put under a file type's registry key. Each verb of an
// entry is written three times, once per file manager:
//
//   Dolphin   $XDG_DATA_HOME/kio/servicemenus/quillmere-<entry>.desktop (one
//             service menu per entry, its MIME types and one action per verb)
//             and quillmere-<verb>.sh beside it
//   Nautilus  $XDG_DATA_HOME/nautilus/scripts/Quillmere/<caption>
//   Nemo      $XDG_DATA_HOME/nemo/actions/quillmere-<verb>.nemo_action and
//             quillmere-<verb>.sh beside it
//
// Every command goes through a small script that takes the clicked files
// as its arguments ("$@") and gives each to the editor as one argument
// "<prefix><path><suffix>", so no path is ever read by a shell. The scripts
// act only on files of the chosen extensions, as the service menu (by MIME
// type) and the action (by extension) are shown only for them.
//
// The tool keeps no state: what is enabled is only what these files say.
// Disabling removes exactly the files enabling writes, and then the folders
// on their way that are left empty.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shellintegration/ContextMenuEntries.h"
#include "shellintegration/MimeGlobs.h"
#include "shellintegration/XdgLocations.h"

namespace qm {

// The pieces of a file-type field ("TXT.ini..log"): empty pieces dropped.
std::vector<std::string> fileTypePieces(std::string_view field);

class FileManagerMenus {
public:
    // The MIME type of an extension, empty when it has none.
    using TypeOf = std::function<std::string(std::string_view extension)>;

    // `executable`: the editor the verbs run; `typeOf` says which extensions
    // have a file type (asked at each enable, so types added since count).
    FileManagerMenus(XdgLocations where, std::filesystem::path executable, TypeOf typeOf);
    // With a fixed glob list.
    FileManagerMenus(XdgLocations where, std::filesystem::path executable, MimeGlobs types);

    // Writes the entry's verbs for the pieces of `field` that have a MIME
    // type; false, writing nothing, when none has one, and false when a
    // write failed.
    bool enable(const ContextMenuEntry& entry, std::string_view field);
    // Removes what enable writes for the entry; false when a file stayed.
    bool disable(const ContextMenuEntry& entry);

    // Every file enable writes for the entry.
    std::vector<std::filesystem::path> filesOf(const ContextMenuEntry& entry) const;

    // The texts, for tests and for the files themselves.
    std::string verbScript(const ContextVerb& verb, const std::vector<std::string>& extensions) const;
    std::string serviceMenu(const ContextMenuEntry& entry, const std::vector<std::string>& mimeTypes) const;
    std::string nemoAction(const ContextVerb& verb, const std::vector<std::string>& extensions) const;

    std::filesystem::path serviceMenuFolder() const;
    std::filesystem::path nautilusFolder() const;
    std::filesystem::path nemoFolder() const;

private:
    XdgLocations where_;
    std::filesystem::path executable_;
    TypeOf typeOf_;
};

}  // namespace qm
