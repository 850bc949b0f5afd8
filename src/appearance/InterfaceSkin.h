#pragma once
// An interface skin (`UserData/UI/<name>.ini`): pictures, sizes and colours
// of the main window's chrome: the top bar and the left column's entries
// (section 启动窗口), the top bar's buttons (顶部按钮), the toolbar (工具条),
// the title and icon (个性化), the bottom bar and its button row (底部窗口,
// 底部窗口AN), the small archive save button (ZervaMINI), and the text
// colour scheme chosen with the skin (配色). Picture values are resolved to
// files below UserData/UI; a picture whose file is missing, a size that is
// not a number and a colour that is not one are left empty, so the default
// look stands in for them: a damaged skin is never an unusable window.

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
    // Save buttons only: the picture while there is nothing to save.
    std::filesystem::path disabled;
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
    struct RecentFiles {
        std::filesystem::path background;  // 最近文件窗口底图
        std::optional<int> textColour;     // 0x00BBGGRR
        std::optional<int> backgroundColour;
    } recentFiles;
    struct BottomBar {
        std::array<std::filesystem::path, 3> topPictures;     // 顶部底图1–3
        std::array<std::filesystem::path, 3> bottomPictures;  // 底部底图1–3
        std::optional<int> backgroundColour;                  // 底部背景色
        std::optional<int> textColour;                        // 底部文字颜色
        SkinButton saveButton;                                // 保存按钮1–4
    } bottomBar;
    SkinButton bottomButton;     // 底部窗口AN: the bottom bar's button row
    SkinButton archiveButton;    // ZervaMINI: the small archive save button
    std::string textScheme;      // 配色/配色方案 (Ansi): a text colour scheme to choose with the skin
    std::string titleSuffix;     // 个性化/主窗口标题 (Ansi)
    std::filesystem::path icon;  // 个性化/主窗口图标

    // Button names are the captions (UTF-8): 主菜单, 工具, … and 搜索, 替换, ….
    SkinButton topButton(std::string_view captionUtf8) const;
    SkinButton toolbarButton(std::string_view captionUtf8) const;
    // The left column's entries (section 启动窗口): 新建, 保存, 另存, 打开,
    // Zerva库, 退出; 保存 and 另存 with their disabled picture.
    SkinButton sideMenuButton(std::string_view captionUtf8) const;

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
