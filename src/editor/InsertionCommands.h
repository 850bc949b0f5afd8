#pragma once
// The "&F 常用文本" entries of the editor's context menu: the captions they
// show (read from the clock when the menu pops up) and the insertions. Each
// insertion replaces the selection through EditorAccess::replaceSelection,
// inserting at the caret when nothing is selected.

#include <string>
#include <string_view>

#include "editor/EditorAccess.h"
#include "editor/LocalTime.h"
#include "settings/SettingKey.h"

namespace qm {

class SettingsStore;
class UserPrompt;

// The captions of the date entries and "&X 运行目录" (UTF-8); each date
// entry reads the clock on its own.
struct InsertionCaptions {
    std::string dottedDate;  // "&Q 时间日期0"
    std::string dateTime;    // "&W 时间日期1"
    std::string date;        // "&E 时间日期2"
    std::string time;        // "&R  时间日期3 (&3)"
    std::string weekday;     // "&T 星期"
    std::string runFolder;   // "&X 运行目录"

    static InsertionCaptions read(const LocalClock& clock, std::string_view runFolderUtf8);
};

class InsertionCommands {
public:
    InsertionCommands(EditorAccess& editor, const SettingsStore& settings, UserPrompt& prompt)
        : editor_(editor), settings_(settings), prompt_(prompt) {}

    // A caption's text (date entries, "&T 星期", "&X 运行目录").
    void insert(std::string_view utf8) { editor_.replaceSelectionUtf8(utf8); }
    // "&A 名字", "&S 工作室", "&D 签名": the setting's text.
    void insertSetting(SettingKey key);
    // "&Z 随机数"
    void insertRandomNumber();
    // "&C 重复选择的文本": asks for a count (proposal "3") and replaces the
    // selection by itself repeated that often; 0 or a non-number deletes it.
    // False when the user cancelled (nothing changes).
    bool repeatSelection();

private:
    EditorAccess& editor_;
    const SettingsStore& settings_;
    UserPrompt& prompt_;
};

}  // namespace qm
