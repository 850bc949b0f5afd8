#pragma once
// Code colouring in the main window: the tool "简易代码着色器" (built-in
// extension 1018), the editor menu's "&H 代码着色", colouring by extension
// when a document is opened, and the style window "着色语言设置".
//
// Colouring by extension is skipped for a document at or above the
// large-file size ("[大尺寸文件标准]"): a lexer over a text of that size
// would style it on the window thread as it is scrolled, and a large file
// is usually a log or data, not source to read in colour.

#include <QPointer>
#include <cstdint>
#include <filesystem>

#include "preview/CodeColouring.h"
#include "ui/Feature.h"

class QMenu;

namespace qm {

class CodeColourerWindow;
class ColourStyleWindow;
class ScintillaWidget;
class SettingsStore;
class UserPrompt;

// What the windows and the menu share: the files, the habits and the
// language in use.
class CodeColourer {
public:
    CodeColourer(ScintillaWidget& widget, const SettingsStore& settings, UserPrompt& prompt,
                 std::filesystem::path folder = CodeColouringFiles::defaultFolder());

    CodeColouringFiles& files() { return files_; }
    // The habits of setting.ini, read at start and kept with every change.
    const ColouringOptions& options() const { return options_; }
    void readOptions() { options_ = files_.readOptions(); }
    void setAutoColour(bool on);
    void setMenuEntry(bool on);

    // Reloads the XML tables when `reload` (the menu, the tool, opening a
    // document) and applies the language.
    void apply(CodeLanguage language, bool keepBackground, bool reload = true);
    CodeLanguage language() const { return language_; }
    bool keepBackground() const { return keepBackground_; }

    // Colour by extension: nothing unless 自动使用代码着色 is on, the
    // extension names a language and the file is below `largeFileBytes`.
    bool colourByExtension(const std::filesystem::path& file, std::uint64_t largeFileBytes);

    // The style window's "应用": line-number colours and tab width of config.xml.
    void applyConfig(const ColouringConfig& config);

    // The submenu "&H 代码着色".
    void addMenu(QMenu& menu);

private:
    ScintillaWidget& widget_;
    const SettingsStore& settings_;
    UserPrompt& prompt_;
    CodeColouringFiles files_;
    ColouringOptions options_;
    CodeLanguage language_ = CodeLanguage::None;
    bool keepBackground_ = true;
};

class CodeColouringFeature : public Feature {
public:
    CodeColouringFeature();
    ~CodeColouringFeature() override;
    void install(FeatureHost& host) override;
    void documentOpened() override;
    void closing() override;

    CodeColourer* colourer() { return colourer_.get(); }
    void openTool();
    CodeColourerWindow* toolWindow();

private:
    FeatureHost* host_ = nullptr;
    std::unique_ptr<CodeColourer> colourer_;
    QPointer<CodeColourerWindow> tool_;
};

}  // namespace qm
