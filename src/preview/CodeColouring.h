#pragma once
// Code colouring: which Scintilla lexer, styles and keyword sets a language
// gives the editor, the choice of language by file extension, the two
// habits of `setting.ini`, and the tables of UserData/PlugIns/CodeHL.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/LexerSetup.h"
#include "preview/ColouringFiles.h"

namespace qm {

class UserPrompt;

// The language numbers of the tool's list.
enum class CodeLanguage : int { None = 0, Html = 1, C = 2, Cpp = 3, Perl = 4 };

// "0.不着色", "1.HTML", "2.C", "3.C++", "4.Perl" (UTF-8).
const std::vector<std::string>& codeLanguageListTexts();

// The language a document of this extension (with or without the dot, any
// case) is coloured in; nothing for extensions that leave the editor as it is.
std::optional<CodeLanguage> languageForExtension(std::string_view extension);

// What the applied language takes from the settings.
struct ColouringBase {
    std::string mainFontUtf8;         // "[主字体]" (key 50): stands in for kDefaultFontMarker
    int editorBackground = 0xFFFFFF;  // key 46: every background when keepBackground
};

// The widget's setup for language N from the two tables (either may be
// empty: the lexer is set with no style changes). None gives plain text.
LexerSetup lexerSetupFor(CodeLanguage language, bool keepBackground, const StyleTable& styles,
                         const KeywordTable& keywords, const ColouringBase& base);

// The two habits of `setting.ini`, section "选项".
struct ColouringOptions {
    bool autoColour = false;  // "自动使用代码着色": colour by extension on opening
    bool menuEntry = false;   // "菜单加入代码着色": the editor menu's "&H 代码着色"
    bool operator==(const ColouringOptions&) const = default;
};

// The files of one CodeHL folder and the tables loaded from them.
class CodeColouringFiles {
public:
    explicit CodeColouringFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // UserData/PlugIns/CodeHL under the data root.
    static std::filesystem::path defaultFolder();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path langsPath() const { return folder_ / "langs.xml"; }
    std::filesystem::path stylersPath() const { return folder_ / "stylers.xml"; }
    std::filesystem::path configPath() const { return folder_ / "config.xml"; }
    std::filesystem::path settingPath() const { return folder_ / "setting.ini"; }

    // "真", "T" or "t" is on; anything else, or an unreadable file, is off.
    ColouringOptions readOptions() const;
    // Writes one key at once as "真" or "假".
    bool writeAutoColour(bool on) const;
    bool writeMenuEntry(bool on) const;

    // Reads both XML files again. A file that cannot be parsed shows
    // "载入" + its name + "失败！" and leaves its table empty; a missing file
    // leaves it empty silently.
    void load(UserPrompt& prompt);
    const StyleTable& styles() const { return styles_; }
    StyleTable& styles() { return styles_; }
    const KeywordTable& keywords() const { return keywords_; }
    bool loaded() const { return loaded_; }

    // Writes the style attributes of the table back into stylers.xml; shows
    // "保存到XML文件时出错!" when the file cannot be parsed or written.
    bool saveStyles(UserPrompt& prompt) const;

    // config.xml, read when the style window opens ("载入配置文件失败",
    // "读配置文件失败 ") and written by its "保存配置" ("修改配置文件错误",
    // "导出配置文件失败").
    std::optional<ColouringConfig> readConfig(UserPrompt& prompt) const;
    bool writeConfig(const ColouringConfig& config, UserPrompt& prompt) const;

private:
    std::filesystem::path folder_;
    StyleTable styles_;
    KeywordTable keywords_;
    bool loaded_ = false;
};

}  // namespace qm
