#pragma once
// The external plug-ins the user registered, in UserData/PlugIns:
// IDlist.ini (section "ID分配参数" with "最后ID", then section "ID List"
// with one "ID=file path" line per plug-in) and one PI_<id>.Ini record, an
// optional PI_<id>.Ico picture and PI_<id>.Rtf description per plug-in.
// File names are matched without regard to case. All texts are Ansi.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct ExternalPlugin {
    int id = 0;
    std::string name;              // 名称
    std::string shortDescription;  // 简短描述
    std::string filePath;          // 文件路径; a leading "%" stands for the run directory
    bool folder = false;           // 文件夹: open the path in the file manager
    std::string about;             // 关于
    bool operator==(const ExternalPlugin&) const = default;
};

class PluginRegistry {
public:
    // IDs of external plug-ins start above this.
    static constexpr int kIdFloor = 7000;

    explicit PluginRegistry(std::filesystem::path folder = defaultFolder()) : folder_(std::move(folder)) {}
    static std::filesystem::path defaultFolder();  // UserData/PlugIns

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path listFile() const;
    // PI_<id> with the extension ("Ini", "Ico", "Rtf"): an existing file of
    // that name in any letter case, else the name as written.
    std::filesystem::path pluginFile(int id, std::string_view extension) const;

    // The loading rule of IDlist.ini: the file is split into lines; the
    // first three are the two section headers and the 最后ID line; every
    // later line gives the number at the start of its text before the first
    // "=" (0 for a line without one, or without digits).
    std::vector<int> listedIds() const;
    // The listed plug-ins that have a PI_<id>.Ini, in list order.
    std::vector<ExternalPlugin> load() const;
    // A listed plug-in with its record; nothing otherwise.
    std::optional<ExternalPlugin> find(int id) const;

    // A new ID for a plug-in with this path: 最后ID (raised to 7001 when it
    // is below 7000 or missing) plus one, passing over IDs that are listed
    // or have a record already; "ID List" gets ID=path and 最后ID the new ID.
    // 0 when the list cannot be written.
    int allocateId(std::string_view filePath) const;
    // "ID List" ID=path for an ID chosen by the caller; 最后ID is untouched.
    bool setListEntry(int id, std::string_view filePath) const;

    // PI_<id>.Ini with its five keys.
    bool writeRecord(const ExternalPlugin& plugin) const;
    // PI_<id>.Ico and PI_<id>.Rtf; empty bytes remove the file.
    bool writeIcon(int id, std::string_view bytes) const;
    bool writeDescription(int id, std::string_view rtf) const;
    // Empty when the file is missing.
    std::string icon(int id) const;
    std::string description(int id) const;

    // Removes ID from "ID List" and deletes the three PI_<id> files;
    // 最后ID never goes down.
    bool remove(int id) const;

private:
    std::optional<ExternalPlugin> readRecord(int id) const;
    bool writeOrRemove(int id, std::string_view extension, std::string_view bytes) const;

    std::filesystem::path folder_;
};

// An existing file named `name` in any letter case, else folder/name.
std::filesystem::path findFileIgnoringCase(const std::filesystem::path& folder, std::string_view name);

}  // namespace qm
