#pragma once
// The two version texts of the media page. Linux programs carry no version
// resource; what stands in its place is what the file itself can say:
//
//   ELF file:      description = the package note ("FDO" .note.package:
//                  name and version) or, lacking it, the GNU ABI note
//                  ("GNU/Linux 3.2.0", the oldest kernel it runs on);
//                  identity    = the GNU build ID in hex.
//   .desktop file: description = Name (with Version's value when the
//                  entry has an X-…Version key), identity = Comment.
//
// Anything else, or a file whose headers are damaged, gives two empty texts.

#include <string>
#include <string_view>

#include "fileops/ByteSource.h"

namespace qm::fileops {

struct VersionInfo {
    std::string description;
    std::string identity;
};

// The notes of an ELF file (32 or 64 bit, either byte order), found
// through its section headers, else its program headers. Every offset
// and size is checked against the file.
VersionInfo readElfVersion(const ByteSource& source);

// The [Desktop Entry] group of a .desktop file's text.
VersionInfo parseDesktopEntry(std::string_view text);

// By the file's content (ELF magic) or its name (".desktop").
VersionInfo readVersionInfo(const std::filesystem::path& path);

}  // namespace qm::fileops
