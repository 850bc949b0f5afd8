#pragma once
// The folder through which outside programs talk to the editor
// (UserData/fas). Anyone who can write into it can drive the editor and
// make it write files there, so it is kept private to the user, and names
// in it are never followed when they are symbolic links.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// What identifies one version of a file: a rewrite, an append or a rename
// into place changes at least one of these.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

class ExchangeFolder {
public:
    explicit ExchangeFolder(std::filesystem::path path) : path_(std::move(path)) {}

    // UserData/fas under the data root.
    static std::filesystem::path defaultPath();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(std::string_view name) const { return path_ / std::string(name); }

    // Creates the folder with access for the user only, or checks the one
    // that exists: it must be a real folder (not a symbolic link) owned by
    // the user; write access for group and others is taken away. False when
    // the folder cannot be used.
    bool prepare() const;

    // The stamp of a regular file of that name; nothing when there is none
    // (a symbolic link, a folder or a pipe of that name is no request).
    std::optional<FileStamp> stamp(std::string_view name) const;

    // Reads a regular file without following a link; false otherwise.
    bool read(std::string_view name, std::string& bytes) const;

    // Opens a file of the document for reading, so that a copy sees the file
    // as it is now even if it is replaced before the copy runs; -1 on failure.
    static int openSnapshot(const std::filesystem::path& file);

    // Reads what is left of an open file.
    static bool readDescriptor(int fd, std::string& bytes);

    // Removes the name (a link is removed, never its target).
    void remove(std::string_view name) const;

private:
    std::filesystem::path path_;
};

}  // namespace qm
