#pragma once
// The player's recent list, list.ini: section "最近文件", keys "1" … "20"
// newest first, and "总数" (written "0" when the section is first made).
// Read with encoding detection, written as ANSI when that keeps every path.

#include <filesystem>
#include <string>
#include <vector>

namespace qm::animation {

inline constexpr int kRecentLimit = 20;

class RecentAnimations {
public:
    explicit RecentAnimations(std::filesystem::path file) : file_(std::move(file)) {}
    // The non-empty keys 1 … 20 in key order.
    std::vector<std::string> entries() const;
    // Puts `path` at key 1, moving the others down; the 21st falls out and
    // an older copy of `path` is emptied.
    bool add(const std::string& path) const;
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace qm::animation
