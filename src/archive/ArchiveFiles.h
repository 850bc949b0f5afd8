#pragma once
// Files inside an archive folder, reached without following a symbolic link
// anywhere below the folder: a link planted in box/ (or box/ itself as a
// link) never lets a backup, a read, a write or a delete reach a file
// outside the archive. The archive folder itself may be a link (a library
// the user placed so); nothing below it may.

#include <filesystem>
#include <string>

namespace qm {

// `file` below `folder` with every component a real folder and the last a
// regular file (or missing, when `mayBeMissing`); false for anything else,
// a file outside the folder included.
bool plainPathInside(const std::filesystem::path& folder, const std::filesystem::path& file, bool mayBeMissing = false);

// `folder` itself, or a folder below it reached through real folders only.
bool plainFolderInside(const std::filesystem::path& folder, const std::filesystem::path& inner);

// The path relative to an open folder, every component opened without
// following links; -1 when a component is a link or missing. The result is
// a descriptor of a regular file, read-only.
int openPlainAt(int folderFd, const std::string& relative);

// Reads `file` below `folder` (see plainPathInside); false for a link.
bool readPlainInside(const std::filesystem::path& folder, const std::filesystem::path& file, std::string& bytes);
bool readPlainAt(int folderFd, const std::string& relative, std::string& bytes);

}  // namespace qm
