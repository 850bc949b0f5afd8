#pragma once
// The parts of an interface skin (`UserData/UI/<name>.ini`) that draw the
// main window's chrome: the top bar (section 启动窗口), its buttons
// (顶部按钮), the toolbar (工具条) and the title and icon (个性化). Picture
// values are resolved to files below UserData/UI; a picture whose file is
// missing is left empty so the default look stands in for it.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class IniDocument;

struct SkinButton {
    int width = 0;  // 0: the default size
    int height = 0;
    // Normal, hover, pressed; empty path: no picture.
    std::array<std::filesystem::path, 3> pictures;
};

struct InterfaceSkin {
    struct TopBar {
        int height = 0;
        std::filesystem::path background;      // 顶部条底图
        std::filesystem::path leftBackground;  // 顶部条最左底图
        std::filesystem::path mainMenuBackground;
    } topBar;
    struct Toolbar {
        int height = 0;
        std::filesystem::path background;
        int buttonWidth = 0;
    } toolbar;
    std::filesystem::path toolButtonDown;  // 工具按钮按下: the 工具 button while the toolbar is open
    std::string titleSuffix;               // 个性化/主窗口标题 (Ansi)
    std::filesystem::path icon;            // 个性化/主窗口图标

    // Button names are the captions (UTF-8): 主菜单, 工具, … and 搜索, 替换, ….
    SkinButton topButton(std::string_view captionUtf8) const;
    SkinButton toolbarButton(std::string_view captionUtf8) const;

    // Reads a skin from its INI text; pictures are looked up in uiFolder.
    static InterfaceSkin parse(std::string_view iniBytes, const std::filesystem::path& uiFolder);
    // The skin of "[UISkin皮肤文件名]" (Ansi file name with ".ini") when
    // "[使用UISkin]" is on and the file can be read.
    static std::optional<InterfaceSkin> load(bool useSkin, std::string_view fileNameAnsi);

private:
    std::filesystem::path uiFolder_;
    std::string ini_;
};

}  // namespace qm
