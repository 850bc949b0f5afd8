/*
 * Connects code colouring to the main window. CodeColourer owns the XML tables through
 * CodeColouringFiles, the two setting.ini habits and the last language applied; apply builds a
 * LexerSetup from the tables and the editor's base style and passes it to the Scintilla widget.
 * CodeColouringFeature creates the colourer at install, reads the habits, binds extension 1018 to
 * the tool window and chains the submenu onto the existing context-menu hook. documentOpened runs
 * colouring by extension with a byte limit taken from the settings. The tool window is created on
 * first use and deleted in the destructor.
 */
#include "ui/CodeColouringFeature.h"

#include <QMenu>
#include <system_error>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "editor/EditorStyle.h"
#include "platform/QtText.h"
#include "platform/ScintillaWidget.h"
#include "settings/SettingKey.h"
#include "settings/SettingsStore.h"
#include "ui/CodeColourerWindow.h"
#include "ui/ColourStyleWindow.h"
#include "ui/ContextMenu.h"

namespace qm {

CodeColourer::CodeColourer(ScintillaWidget& widget, const SettingsStore& settings, UserPrompt& prompt,
                           std::filesystem::path folder)
    : widget_(widget), settings_(settings), prompt_(prompt), files_(std::move(folder)) {}

// Both setters change the in-memory copy and the file together, so the submenu, which reads
// options_, agrees with setting.ini.
void CodeColourer::setAutoColour(bool on) {
    options_.autoColour = on;
    files_.writeAutoColour(on);
}

void CodeColourer::setMenuEntry(bool on) {
    options_.menuEntry = on;
    files_.writeMenuEntry(on);
}

void CodeColourer::apply(CodeLanguage language, bool keepBackground, bool reload) {
    // The tables are loaded on first use even when reload is false; reload true reads them again
    // and discards any edits held only in memory.
    if (reload || !files_.loaded()) files_.load(prompt_);
    // The base style is read from the settings on every call, so font and background changes are
    // picked up on the next apply.
    const EditorStyle base = editorStyleFromSettings(settings_);
    const LexerSetup setup = lexerSetupFor(language, keepBackground, files_.styles(), files_.keywords(),
                                           ColouringBase{base.textFont.faceUtf8, base.textBackground});
    widget_.applyLexer(setup, base);
    // The language is remembered only after it has been applied, so colourByExtension and
    // applyConfig reapply this one.
    language_ = language;
    keepBackground_ = keepBackground;
}

bool CodeColourer::colourByExtension(const std::filesystem::path& file, std::uint64_t largeFileBytes) {
    if (!options_.autoColour) return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A size that cannot be read does not block colouring; only a known size at or above the limit
    // does, e.g. a 5000000-byte file against a 5000000-byte limit is skipped.
    if (!error && size >= largeFileBytes) return false;
    // extension() keeps the leading dot, so languageForExtension receives e.g. ".cpp".
    const std::optional<CodeLanguage> language = languageForExtension(file.extension().string());
    if (!language) {
        // Each file opens as a new plain document, which holds no lexer: an
        // extension that leaves the editor as it was gets the last colouring again.
        if (language_ != CodeLanguage::None) apply(language_, keepBackground_, false);
        return false;
    }
    // Keeps the background and uses the default reload, so the tables are read again for each
    // opened file.
    apply(*language, true);
    return true;
}

void CodeColourer::applyConfig(const ColouringConfig& config) {
    // The language is applied first, so the line-number colours and tab width below are the last
    // settings sent to the editor.
    apply(language_, keepBackground_, false);
    // Colours go to Scintilla unconverted, since both use the 0x00BBGGRR order.
    widget_.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE,
                          static_cast<unsigned long>(QsciScintillaBase::STYLE_LINENUMBER),
                          static_cast<long>(config.lineForeground));
    widget_.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK,
                          static_cast<unsigned long>(QsciScintillaBase::STYLE_LINENUMBER),
                          static_cast<long>(config.lineBackground));
    widget_.SendScintilla(QsciScintillaBase::SCI_SETTABWIDTH,
                          static_cast<unsigned long>(std::max(1, config.indentsSize)));
}

void CodeColourer::addMenu(QMenu& menu) {
    // options_ is read each time the menu is built, so turning the box off takes effect the next
    // time the menu opens.
    if (!options_.menuEntry) return;
    QMenu* sub = menu.addMenu(uiText("&H 代码着色"));
    sub->menuAction()->setObjectName("&H 代码着色");
    const std::pair<const char*, CodeLanguage> entries[] = {
        {"&Q HTML", CodeLanguage::Html},         {"&W C", CodeLanguage::C},
        {"&E C++", CodeLanguage::Cpp},           {"&R Perl", CodeLanguage::Perl},
        {"&A 取消代码着色", CodeLanguage::None},
    };
    for (const auto& [caption, language] : entries) {
        QAction* action = sub->addAction(uiText(caption));
        action->setObjectName(caption);
        // The submenu is the connection's context, so the connection dies with it; the menu
        // applies with reload, reading the tables again.
        QObject::connect(action, &QAction::triggered, sub, [this, language = language] { apply(language, true); });
    }
}

CodeColouringFeature::CodeColouringFeature() = default;

CodeColouringFeature::~CodeColouringFeature() {
    // The tool window is parented to the main window; it is deleted here only if it still exists,
    // and the QPointer is null otherwise.
    if (tool_) delete tool_.data();
}

void CodeColouringFeature::install(FeatureHost& host) {
    host_ = &host;
    const FeatureContext& context = host.context();
    // No folder is passed, so the colourer uses CodeColouringFiles::defaultFolder().
    colourer_ = std::make_unique<CodeColourer>(host.editorWidget(), context.settings, context.prompt);
    // The start-up step: both habits of setting.ini, which decide the submenu.
    colourer_->readOptions();
    host.bindBuiltin(1018, [this] { openTool(); });
    ContextMenuHooks& hooks = host.contextMenuHooks();
    // Wraps whatever hook was installed before: its entries are added first, then the submenu, so
    // the entries of other features are kept.
    hooks.addEntries = [this, before = std::move(hooks.addEntries)](QMenu& menu) {
        if (before) before(menu);
        colourer_->addMenu(menu);
    };
}

void CodeColouringFeature::documentOpened() {
    const FeatureContext& context = host_->context();
    // The setting is clamped at 0 and multiplied by 1000, e.g. 20480 gives 20480000 bytes; with 0
    // every file whose size can be read is at or above the limit and is not coloured.
    const std::uint64_t largeFileBytes =
        static_cast<std::uint64_t>(std::max(0, context.settings.integer(SettingKey::LargeFileThreshold))) *
        1000;  // the document's own measure of "[大尺寸文件标准]"
    colourer_->colourByExtension(context.document.path(), largeFileBytes);
}

void CodeColouringFeature::openTool() {
    // Created once with the main window as parent and reused on later calls.
    if (!tool_) tool_ = new CodeColourerWindow(*colourer_, host_->context().prompt, &host_->context().window);
    tool_->show();
    tool_->raise();
    tool_->activateWindow();
}

CodeColourerWindow* CodeColouringFeature::toolWindow() {
    return tool_.data();
}

void CodeColouringFeature::closing() {
    // Only closes the window; deletion happens in the destructor.
    if (tool_) tool_->close();
}

}  // namespace qm
