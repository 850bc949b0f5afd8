#pragma once
// The eight common extensions of UserData/LikePI.ini (section "常用扩展",
// keys "1" to "8", each an extension ID; "0" is an empty slot), which the
// quick-function panel "快捷功能" shows.

#include <array>
#include <filesystem>
#include <string>

namespace qm {

inline constexpr int kCommonSlotCount = 8;
using CommonSlotIds = std::array<int, kCommonSlotCount>;

// One slot as the windows show it; empty when the ID is 0 or names no extension.
struct ExtensionSlot {
    int id = 0;
    std::string name;  // Ansi
    std::string shortDescription;
    std::string icon;  // picture bytes
    bool empty() const { return name.empty(); }
};

class CommonExtensions {
public:
    explicit CommonExtensions(std::filesystem::path file = defaultPath()) : file_(std::move(file)) {}
    static std::filesystem::path defaultPath();

    // A missing file, key or number reads as 0.
    CommonSlotIds read() const;
    // slot: 1 to 8.
    bool write(int slot, int id) const;
    bool writeAll(const CommonSlotIds& ids) const;

    // The extension's name, description and icon (ExtensionLibrary::info).
    static ExtensionSlot describe(int id);

private:
    std::filesystem::path file_;
};

}  // namespace qm
