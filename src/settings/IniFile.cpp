/*
 * Wraps one INI path: every read parses the file anew into an IniDocument. Every change goes
 * through update, which reads the file, applies the change and writes the whole text back through
 * writeFileAtomic. write, removeKey and removeSection are each a single-step update.
 */
#include "settings/IniFile.h"

#include "base/FileIO.h"

namespace qm {

IniDocument IniFile::document() const {
    std::string bytes;
    // A missing or unreadable file reads as an empty document, so reads return their defaults and
    // an update starts from an empty text.
    if (!readFile(path_, bytes)) return {};
    return IniDocument(bytes);
}

std::string IniFile::read(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    return document().read(section, key, defaultValue);
}

bool IniFile::update(const std::function<void(IniDocument&)>& change) const {
    IniDocument doc = document();
    change(doc);
    std::error_code ec;
    // A failure to create the folder is ignored here and shows up as a failed atomic write.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    return writeFileAtomic(path_, doc.serialize()).ok;
}

bool IniFile::write(std::string_view section, std::string_view key, std::string_view value) const {
    return update([&](IniDocument& doc) { doc.write(section, key, value); });
}

bool IniFile::removeKey(std::string_view section, std::string_view key) const {
    return update([&](IniDocument& doc) { doc.removeKey(section, key); });
}

bool IniFile::removeSection(std::string_view section) const {
    return update([&](IniDocument& doc) { doc.removeSection(section); });
}

std::vector<std::string> IniFile::sections() const {
    return document().sections();
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    return document().keys(section);
}

}  // namespace qm
