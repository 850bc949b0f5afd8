#pragma once
// The numbered path lists of openlog.ini (recent files, 12 places) and
// Collects.ini (favourites, 256 places): section "打开记录", key "总数" with
// the count, keys "1" (oldest) ... count (newest). Paths are program text
// (GBK) and compared byte for byte.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniFile.h"

namespace qm {

struct PathEntry {
    int key = 0;
    std::string path;  // Ansi
};

class PathList {
public:
    PathList(std::filesystem::path file, int capacity) : ini_(std::move(file)), capacity_(capacity) {}

    // The path becomes the newest entry; no path appears twice; the oldest
    // falls out when the list is full.
    bool add(std::string_view ansiPath) const;
    // Removes the entry at `key`, keeping the order of the others. A key
    // above the count is only cleared; a key below 1 gives false.
    bool remove(int key) const;

    // Newest first, empty values skipped. `highestKey` is where reading
    // starts (recent files read from 22 because older files may carry larger counts).
    std::vector<PathEntry> entries(int highestKey) const;

    int count() const;
    int capacity() const { return capacity_; }
    const IniFile& file() const { return ini_; }

    static const std::string& section();
    static const std::string& countKey();

private:
    IniFile ini_;
    int capacity_;
};

class RecentFiles : public PathList {
public:
    static constexpr int kCapacity = 12;
    explicit RecentFiles(std::filesystem::path file = defaultPath()) : PathList(std::move(file), kCapacity) {}
    static std::filesystem::path defaultPath();
    // Keys 22 down to 1.
    std::vector<PathEntry> read() const { return entries(22); }
};

class FavouriteFiles : public PathList {
public:
    static constexpr int kCapacity = 256;
    explicit FavouriteFiles(std::filesystem::path file = defaultPath()) : PathList(std::move(file), kCapacity) {}
    static std::filesystem::path defaultPath();
    // Keys "总数" down to 1.
    std::vector<PathEntry> read() const { return entries(count()); }
};

}  // namespace qm
