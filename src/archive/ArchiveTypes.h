#pragma once
// The archive's records and the classification the browser shows. All texts
// are program text (ANSI bytes).

#include <array>
#include <string>
#include <vector>

#include "archive/ArchiveTime.h"

namespace qm {

// One record of the main table, members in the table's field order.
struct ArchiveEntry {
    std::string name;       // 文件名
    std::string path;       // 路径, "\box\[n].txt" relative to the archive folder
    int colour = 0;         // 颜色
    int stars = 0;          // 星级
    std::string tags;       // 标签, joined with "|"
    ArchiveTime time;       // 时间
    std::string copyright;  // 版权 (never used)
    std::string remark;     // 备注 (never used in the main table)
    int id = -1;            // ID
    std::string cover;      // 封面
    std::string data1, data2, data3, data4;
};

// One row of the browser's entry list.
struct ArchiveRow {
    std::string name;
    int colour = 0;
    std::string stars;  // decimal
    std::string tags;   // as stored, with "|"
    std::string date;   // "%d年%d月%d日"
    int id = -1;
    std::string sizeText;  // "999 字节", "1.500 KB", "-1 字节" for a missing body
};

enum class TimeClass { Today = 0, Yesterday, DayBeforeYesterday, ThisWeek, ThisMonth, Earlier };
inline constexpr int kTimeClassCount = 6;

struct TagRelation {
    std::string parent;
    std::vector<std::string> children;  // empty parts already dropped
};

struct TagNode {
    std::string text;
    std::vector<TagNode> children;
};

struct FavouriteFolder {
    std::string name;
    std::vector<int> members;  // in order; duplicates possible until a paste removes them
    int icon = 0;
    int type = 0;
    bool operator==(const FavouriteFolder&) const = default;
};

struct ArchiveSearchResult {
    std::string keyword;
    std::vector<int> ids;
};

struct ArchiveClassification {
    std::array<std::vector<int>, kTimeClassCount> timeClasses;  // each in table order
    std::vector<std::string> tags;                              // distinct, in order of first appearance
    std::vector<TagRelation> relations;                         // as read from tp.rl
    std::array<int, 9> starLevels{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<FavouriteFolder> favourites;
    int count = 0;
    ArchiveSearchResult lastSearch;

    const std::vector<int>& timeClass(TimeClass c) const { return timeClasses[static_cast<int>(c)]; }
    // The tags arranged by the relations, as the browser's tag branch shows them.
    std::vector<TagNode> tagTree() const;
};

// Which fields a search looks in.
struct ArchiveSearchFlags {
    bool name = true;
    bool tags = true;
    bool time = true;
    bool body = false;
};

}  // namespace qm
