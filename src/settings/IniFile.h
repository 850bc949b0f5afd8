#pragma once
// An INI file on disk. Each call reads the file as it is now, so several
// parts of the program (and outside programs) may share one file; writes go
// through the atomic file writer.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniDocument.h"

namespace qm {

class IniFile {
public:
    explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    std::string read(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    bool write(std::string_view section, std::string_view key, std::string_view value) const;
    bool removeKey(std::string_view section, std::string_view key) const;
    bool removeSection(std::string_view section) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    // Several reads and writes against one reading of the file, written back once.
    bool update(const std::function<void(IniDocument&)>& change) const;

    IniDocument document() const;

private:
    std::filesystem::path path_;
};

}  // namespace qm
