#pragma once
// The rules behind the archive browser's smaller windows and popups: the
// preview's excerpt, the entry's properties form, the library menu and
// "库管理", and the habits the browser keeps in Habit.ini (section ZERVA).
// The Qt windows only show these and pass the user's input back.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveTypes.h"

namespace qm {

class IniFile;
class TextArchive;

// ---------------------------------------------------------------- preview

struct ArchivePreviewText {
    // The excerpt budget: width × height pixels / 205 characters. A body of
    // fewer characters is shown whole; a longer one as its first 60 % and
    // last 40 % of (budget − 4) characters joined by "……". Characters, not
    // bytes: a GBK character is never cut in half.
    static std::string excerpt(std::string_view ansiBody, int width, int height);
    static long long budget(int width, int height) { return static_cast<long long>(width) * height / 205; }
    // "a|b" shown as "a | b".
    static std::string tags(std::string_view stored);
};

// ---------------------------------------------------------------- properties

// The "属性" window of one entry.
class ArchiveEntryForm {
public:
    // Fills the fields from the entry (nothing when no entry has that ID).
    bool load(TextArchive& archive, int id);

    int id = -1;
    std::string name;
    std::string tags;
    std::string stars;  // "0" ... "9"
    int colour = 0;
    std::string time;        // date-time text
    std::string sizeText;    // "12,345 字节"
    std::string lengthText;  // "678 个字"

    // "属性 - name (ID:7 )".
    std::string caption() const;

    enum class Outcome { Saved, EmptyName, Failed };
    // "确定": an empty name is refused; a time that is not a date-time text
    // or an entry that is gone fails without writing.
    Outcome apply(TextArchive& archive) const;
};

// How many colour marks the list's image list holds.
inline constexpr int kArchiveColourMarks = 10;

// ---------------------------------------------------------------- libraries

struct LibraryMenuItem {
    int number = 0;       // 0 = default library, 1 ... 10 external
    std::string caption;  // "默认库", or the folder's last path component
    bool checked = false;
};

// The items "默认库", "1" … "10" of the browser's main menu: the default
// library and every external library that has a folder, the one in use checked.
std::vector<LibraryMenuItem> libraryMenu(const IniFile& habits);
// The text after the last path separator ("\" or "/"), a trailing one ignored.
std::string lastPathComponent(std::string_view folder);

// "库管理": the default library and the fields 外部库1 … 外部库8.
struct LibraryManagerForm {
    static constexpr int kFields = 8;
    std::string defaultLibrary;
    std::array<std::string, kFields> external;

    static LibraryManagerForm load(const IniFile& habits, const std::filesystem::path& defaultFolder);
    // "确定": writes all eight, empty ones included.
    bool save(const IniFile& habits) const;
};

// ---------------------------------------------------------------- habits

struct ArchiveBrowserHabits {
    int left = -1, top = -1, width = 0, height = 0;  // -1/0: not stored
    int opacityPercent = 100;                        // 10 ... 100
    int selectedNode = -1;                           // 左列表扩展项, pre-order node index
    bool fragmentMode = false;
    int treeWidth = 0;  // 0: 0.236076 × the client width

    static ArchiveBrowserHabits load(const IniFile& habits);
    bool save(const IniFile& habits) const;
    static bool saveFragmentMode(const IniFile& habits, bool on);
    static bool saveTreeWidth(const IniFile& habits, int width);
    // "100" … values below 10 are taken as 10; opacity = percent × 2.55.
    static int parseOpacity(std::string_view stored);
    int alpha() const { return opacityPercent * 255 / 100; }
    static int defaultTreeWidth(int clientWidth) { return static_cast<int>(clientWidth * 0.236076); }
};

// ---------------------------------------------------------------- debug window

// "规范": tags start with "|".
std::string normalisedDebugTags(std::string_view tags);

}  // namespace qm
