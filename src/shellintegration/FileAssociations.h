#pragma once
// Makes a program the one that opens files of an extension: the Linux side
// of the Windows tool's "." + X and X + ".smwn" registry keys.
//
//   X + ".smwn" (its open command, icon, description)
//       $XDG_DATA_HOME/applications/quillmere-<x>.desktop
//   the default value of "." + X
//       "[Default Applications]" <type>= in $XDG_CONFIG_HOME/mimeapps.list
//   an extension no MIME type names (qutxt, TXTlist, TXTv, Tovra)
//       application/x-quillmere-<x> in $XDG_DATA_HOME/mime/packages/quillmere-<x>.xml
//
// The default the user had before is kept in the desktop entry
// ("X-Quillmere-Previous-Default") and put back on removal, where Windows
// wrote X + "file" whatever had been there.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shellintegration/MimeGlobs.h"
#include "shellintegration/ToolRunner.h"
#include "shellintegration/XdgLocations.h"

namespace qm {

// "txt", "ini", "log", "lrc", "Tovra", "qutxt", "TXTlist", "TXTv".
const std::vector<std::string>& associationExtensions();

class FileAssociations {
public:
    // `iconFolder`: where the extensions with icons of their own keep them
    // (UserData/Skins/ICO/ICO, "<ext>.ico" in any case). `runner` runs the
    // cache tools.
    FileAssociations(XdgLocations where, std::filesystem::path iconFolder, ToolRunner& runner);

    // False, changing nothing, when `program` is no existing file; false
    // when a write failed (the later steps are then skipped).
    bool associate(std::string_view extension, const std::filesystem::path& program);
    // Puts back the default recorded when associating (none: the key is
    // removed) if the default is still ours, and removes the desktop entry.
    // False when mimeapps.list could not be written.
    bool removeAssociation(std::string_view extension);

    // The type files of the extension have: the MIME database's, else ours
    // when its package was written, else empty.
    std::string mimeTypeOf(std::string_view extension) const;

    // "text-x-generic" (Windows' icon −152), "preferences-system" for ini
    // (−151), the icon file of qutxt, TXTlist and TXTv.
    std::string iconOf(std::string_view extension) const;
    // "文本文档", "字符视频", "字符视频播放序列", "压缩的文本文档" or empty.
    static std::string_view descriptionOf(std::string_view extension);

    std::filesystem::path entryPath(std::string_view extension) const;
    std::filesystem::path packagePath(std::string_view extension) const;
    std::filesystem::path mimeAppsPath() const;
    static std::string entryName(std::string_view extension);  // "quillmere-<x>.desktop"

    // The texts written, for tests.
    // `madeGroup`: the association made the "Default Applications" group,
    // which its removal then takes away again.
    std::string desktopEntry(std::string_view extension, const std::filesystem::path& program,
                             std::string_view mimeType, std::string_view previousDefault, bool madeGroup = false) const;
    static std::string mimePackage(std::string_view extension);

private:
    std::optional<std::string> recordedPreviousDefault(std::string_view extension) const;
    std::optional<std::string> recorded(std::string_view extension, std::string_view key) const;
    void refreshCaches(bool mimeDatabase);

    XdgLocations where_;
    std::filesystem::path iconFolder_;
    ToolRunner& runner_;
};

}  // namespace qm
