/*
 * Turns a skin's INI bytes into an InterfaceSkin value. parse reads each fixed part of the chrome
 * from its section through small readers: a damaged size becomes 0, a bad colour becomes no
 * colour, and a picture whose file is missing becomes an empty path. It also keeps the INI text
 * and the UI folder, because the per-caption button lookups re-read that stored text on every
 * call. Key names are written in UTF-8 and converted to Ansi so they match the file's bytes. load
 * finds the named file in UserData/UI and gives no skin when skins are off, no name is set or the
 * file cannot be read.
 */
#include "appearance/InterfaceSkin.h"

#include <algorithm>
#include <system_error>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/IniDocument.h"
#include "settings/TextColourScheme.h"

namespace qm {
namespace fs = std::filesystem;
namespace {

// Only leading digits count, so "12px" reads as 12, and "" or "-5" read as 0. As soon as the
// running value passes 10000, the whole value becomes 0: "10001" reaches 10001 on its fifth digit
// and returns 0.
int integerOf(const IniDocument& ini, std::string_view section, const std::string& key) {
    const std::string text = ini.read(section, key);
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > 10000) return 0;  // no chrome part is that large: a damaged value
    }
    return value;
}

// Decimal COLORREF; anything else (empty, letters, beyond 24 bits) is no colour.
std::optional<int> colourOf(const IniDocument& ini, std::string_view section, const std::string& key) {
    const std::string text = ini.read(section, key);
    // The eight-character cap keeps the loop within int range, since 99999999 fits. Every 24-bit
    // value (at most 16777215) also has eight digits or fewer.
    if (text.empty() || text.size() > 8) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // "16777216" passes the length check and is rejected here.
    if (value > 0xFFFFFF) return std::nullopt;
    return value;
}

// A picture value names a file below the UI folder (with either slash);
// missing files read as no picture.
fs::path pictureOf(const IniDocument& ini, std::string_view section, const std::string& key, const fs::path& folder) {
    const std::string value = ini.read(section, key);
    if (value.empty()) return {};
    // A value with a NUL or a line break is no file name a skin can mean.
    if (value.find('\0') != std::string::npos) return {};
    // The Ansi value is converted to UTF-8 before it becomes a path. The error_code overload means
    // a failed check reads as no picture and never throws.
    const fs::path file = folder / DataRoot::nativeRelative(ansiToUtf8(value));
    std::error_code ec;
    return fs::is_regular_file(file, ec) ? file : fs::path();
}

// Each key is caption, then infix, then suffix. For caption 搜索 with infix 按钮 the keys are 搜索按钮高度,
// 搜索按钮宽度 and 搜索按钮图片1 to 搜索按钮图片3.
SkinButton buttonOf(const IniDocument& ini, std::string_view section, std::string_view captionUtf8,
                    const char* sizeInfix, const char* pictureInfix, const fs::path& folder) {
    const std::string name = utf8ToAnsi(captionUtf8);
    SkinButton button;
    button.height = integerOf(ini, section, name + utf8ToAnsi(std::string(sizeInfix) + "高度"));
    button.width = integerOf(ini, section, name + utf8ToAnsi(std::string(sizeInfix) + "宽度"));
    for (int i = 0; i < 3; ++i)
        button.pictures[i] = pictureOf(ini, section, name + utf8ToAnsi(pictureInfix) + std::to_string(i + 1), folder);
    return button;
}

}  // namespace

InterfaceSkin InterfaceSkin::parse(std::string_view iniBytes, const fs::path& uiFolder) {
    const IniDocument ini(iniBytes);
    const auto A = [](const char* utf8) { return ansiLiteral(utf8); };
    InterfaceSkin skin;
    skin.uiFolder_ = uiFolder;
    skin.ini_ = std::string(iniBytes);
    const std::string& start = A("启动窗口");
    skin.topBar.height = integerOf(ini, start, A("顶部条高度"));
    skin.topBar.background = pictureOf(ini, start, A("顶部条底图"), uiFolder);
    skin.topBar.leftBackground = pictureOf(ini, start, A("顶部条最左底图"), uiFolder);
    skin.topBar.mainMenuBackground = pictureOf(ini, start, A("主菜单底图"), uiFolder);
    const std::string& bar = A("工具条");
    skin.toolbar.height = integerOf(ini, bar, A("工具条高度"));
    skin.toolbar.background = pictureOf(ini, bar, A("工具条底图"), uiFolder);
    skin.toolbar.buttonWidth = integerOf(ini, bar, A("按钮宽度"));
    skin.toolButtonDown = pictureOf(ini, A("顶部按钮"), A("工具按钮按下"), uiFolder);
    const std::string& own = A("个性化");
    // One line of title; a damaged value cannot push the document name out of sight.
    skin.titleSuffix = ini.read(own, A("主窗口标题"));
    // The text is cut at its first control character (below 0x20, which includes CR, LF and tab),
    // so "Pad\r\nX" keeps "Pad". It is then capped at 200 bytes.
    skin.titleSuffix.erase(std::find_if(skin.titleSuffix.begin(), skin.titleSuffix.end(),
                                        [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                           skin.titleSuffix.end());
    if (skin.titleSuffix.size() > 200) skin.titleSuffix.resize(200);
    skin.icon = pictureOf(ini, own, A("主窗口图标"), uiFolder);

    skin.recentFiles.background = pictureOf(ini, start, A("最近文件窗口底图"), uiFolder);
    skin.recentFiles.textColour = colourOf(ini, start, A("最近文件窗口文字颜色"));
    skin.recentFiles.backgroundColour = colourOf(ini, start, A("最近文件窗口背景颜色"));

    const std::string& bottom = A("底部窗口");
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        skin.bottomBar.topPictures[i] = pictureOf(ini, bottom, A("顶部底图") + n, uiFolder);
        skin.bottomBar.bottomPictures[i] = pictureOf(ini, bottom, A("底部底图") + n, uiFolder);
        skin.bottomBar.saveButton.pictures[i] = pictureOf(ini, bottom, A("保存按钮") + n, uiFolder);
    }
    // The fourth numbered picture is the disabled state and sits outside the three-picture array.
    skin.bottomBar.saveButton.disabled = pictureOf(ini, bottom, A("保存按钮") + "4", uiFolder);
    skin.bottomBar.backgroundColour = colourOf(ini, bottom, A("底部背景色"));
    skin.bottomBar.textColour = colourOf(ini, bottom, A("底部文字颜色"));
    // The section and the caption share one name, so the keys read 底部窗口AN按钮高度, 底部窗口AN按钮宽度 and so
    // on.
    skin.bottomButton = buttonOf(ini, A("底部窗口AN"), "底部窗口AN", "按钮", "按钮图片", uiFolder);

    const std::string mini = "ZervaMINI";
    skin.archiveButton.height = integerOf(ini, mini, A("按钮高度"));
    skin.archiveButton.width = integerOf(ini, mini, A("按钮宽度"));
    for (int i = 0; i < 3; ++i)
        skin.archiveButton.pictures[i] = pictureOf(ini, mini, A("按钮_") + std::to_string(i + 1), uiFolder);

    skin.textScheme = skinTextSchemeName(iniBytes);
    return skin;
}

SkinButton InterfaceSkin::topButton(std::string_view captionUtf8) const {
    return buttonOf(IniDocument(ini_), ansiLiteral("顶部按钮"), captionUtf8, "按钮", "按钮图片", uiFolder_);
}

SkinButton InterfaceSkin::toolbarButton(std::string_view captionUtf8) const {
    // The toolbar's buttons share one width; their pictures are "<name>图片1–3".
    return buttonOf(IniDocument(ini_), ansiLiteral("工具条"), captionUtf8, "", "图片", uiFolder_);
}

SkinButton InterfaceSkin::sideMenuButton(std::string_view captionUtf8) const {
    const IniDocument ini(ini_);
    SkinButton button = buttonOf(ini, ansiLiteral("启动窗口"), captionUtf8, "按钮", "按钮图片", uiFolder_);
    // Only these two captions look up the fourth key, <caption>按钮图片4; every other entry keeps an
    // empty disabled picture.
    if (captionUtf8 == "保存" || captionUtf8 == "另存")
        button.disabled =
            pictureOf(ini, ansiLiteral("启动窗口"), utf8ToAnsi(std::string(captionUtf8) + "按钮图片4"), uiFolder_);
    return button;
}

std::optional<InterfaceSkin> InterfaceSkin::load(bool useSkin, std::string_view fileNameAnsi) {
    // Both checks return before the disk is touched. The UI folder is also handed to parse, so
    // that picture values resolve against it.
    if (!useSkin || fileNameAnsi.empty()) return std::nullopt;
    const fs::path folder = DataRoot::userPath("UI");
    std::string bytes;
    if (!readFile(folder / DataRoot::nativeRelative(ansiToUtf8(fileNameAnsi)), bytes)) return std::nullopt;
    return parse(bytes, folder);
}

}  // namespace qm
