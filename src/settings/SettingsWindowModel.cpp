/*
 * Drives the "全局设置" window on top of the global store. open and rebuild fill the form from the
 * settings file, and create that file from defaults when it is missing. confirm and exportSettings
 * copy the form into the store, save it and reload it. restoreDefaults and importSettings replace
 * the file and then rebuild. The colour-scheme and text-scheme lists share one layout: indices 0
 * to 2 are the new, save and delete commands, and scheme names start at index 3. Each hook is
 * optional and is checked before it is called.
 */
#include "settings/SettingsWindowModel.h"

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/CodePageList.h"
#include "settings/ColourSchemeFile.h"
#include "settings/FolderListing.h"
#include "settings/TextColourScheme.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using K = SettingKey;

const std::string& L(const char* utf8) {
    return ansiLiteral(utf8);
}

// Paths are shown in the program's text like every other message text.
std::string shown(const fs::path& path) {
    return utf8ToAnsi(path.string());
}

}  // namespace

SettingsWindowModel::SettingsWindowModel(SettingsStore& store, UserPrompt& prompt, FileDialogPort& files,
                                         SettingsWindowHooks hooks, const HabitStore* habits)
    : store_(store), prompt_(prompt), files_(files), hooks_(std::move(hooks)), habits_(habits) {}

const std::string& SettingsWindowModel::contentDetectionCaption() {
    return L("按内容识别编码");
}

const std::string& SettingsWindowModel::unixNewDocumentsCaption() {
    return L("新文档用 UTF-8 (无BOM) + LF 换行");
}

const std::string& SettingsWindowModel::fileFilter() {
    return L("纯文本（*.TXT）|*.TXT|Tovra配方（*.Tovra）|*.Tovra|任意（*.*）|*.*");
}

std::vector<std::string> SettingsWindowModel::colourSchemeEntries() {
    // These three command entries must stay at indices 0 to 2, because chooseColourSchemeEntry
    // switches on those indices.
    std::vector<std::string> entries{L("[新建......]"), L("[保存当前]"), L("[删除当前]")};
    for (std::string& name : ColourSchemeFile::names()) entries.push_back(std::move(name));
    return entries;
}

std::vector<std::string> SettingsWindowModel::textSchemeEntries() {
    std::vector<std::string> entries{L("[新建......]"), L("[保存当前]"), L("[删除当前]")};
    for (std::string& name : TextColourSchemeFile::names()) entries.push_back(std::move(name));
    return entries;
}

std::vector<std::string> SettingsWindowModel::uiSkinEntries() {
    // Index 0 is always the no-skin entry; the stems of the .ini files in the UI folder follow it.
    std::vector<std::string> entries{SettingsForm::noUiSkinEntry()};
    for (std::string& name : fileStemsInFolder(DataRoot::userPath("UI"), ".ini")) entries.push_back(std::move(name));
    return entries;
}

std::vector<std::string> SettingsWindowModel::codePageEntries() {
    std::vector<std::string> entries;
    for (const CodePageEntry& entry : CodePageList::entries()) entries.push_back(CodePageList::label(entry));
    return entries;
}

void SettingsWindowModel::open() {
    // Clears the state of the previous session, so that back() reloads the document only when a
    // code page was chosen since this open.
    codePageChosen_ = false;
    textSchemeName_.clear();
    rebuild();
}

void SettingsWindowModel::rebuild() {
    form_ = SettingsForm::initial();
    contentDetection_ = qm::contentDetection(habits());
    unixNewDocuments_ = qm::unixNewDocuments(habits());
    // A missing or empty file leaves the store's values as they were. The branch below then
    // overwrites every key that has a control with the form's defaults.
    store_.load();
    if (!store_.fileMissing()) {
        showFromStore();
        return;
    }
    form_.setSelectedIndex(K::AnsiCodePage, CodePageList::indexOf(CodePageList::kDefaultCodePage));
    // The line-number margin has no control here; a new file shows it.
    store_.setFlag(K::ShowLineNumbers, true);
    // Writes a complete default file, so the next rebuild finds it present.
    commitToFile();
}

void SettingsWindowModel::showFromStore() {
    form_.fromStore(store_);
    // Applies the stored scheme name only while the colour scheme is in use; otherwise the form
    // keeps its default scheme values.
    if (store_.flag(K::UseColourScheme)) chooseColourScheme(store_.text(K::ColourSchemeName));
}

void SettingsWindowModel::commitToFile() {
    form_.toStore(store_);
    store_.save();
    // Reloading makes the store hold what the file reads back as, and refreshes fileMissing() and
    // fileRepaired().
    store_.load();
}

SettingsOutcome SettingsWindowModel::confirm() {
    // A colour scheme name is required, and its scheme file is written before anything is
    // committed. A failure at either step keeps the window open and leaves the settings file
    // untouched.
    const std::string& name = form_.text(K::ColourSchemeName);
    if (name.empty()) {
        prompt_.message(L("请输入色彩方案的名称"), L("错误"), MessageIcon::Critical);
        return SettingsOutcome::StayOpen;
    }
    if (!ColourSchemeFile::write(name, form_.schemeValues())) {
        saveFailed(ColourSchemeFile::path(name));
        return SettingsOutcome::StayOpen;
    }
    commitToFile();
    qm::setContentDetection(habits(), contentDetection_);
    qm::setUnixNewDocuments(habits(), unixNewDocuments_);
    // The hooks read the store after commitToFile has reloaded it, so they see the values as
    // saved.
    if (hooks_.resizeTimeTree) hooks_.resizeTimeTree(store_.integer(K::TimeTreeSize));
    if (hooks_.applyAppearance) hooks_.applyAppearance();
    // The exchange timer runs with period 50 when PluginExchange is on, and is stopped with 0
    // otherwise.
    if (hooks_.setExchangeTimerPeriod) hooks_.setExchangeTimerPeriod(store_.flag(K::PluginExchange) ? 50 : 0);
    return SettingsOutcome::Close;
}

SettingsOutcome SettingsWindowModel::restoreDefaults() {
    const ConfirmResult answer =
        prompt_.confirm(L("确认还原为默认设置。当前设置将被覆盖。"), ConfirmLayout::OkCancel, L("确认"));
    if (answer != ConfirmResult::Ok && answer != ConfirmResult::Yes) return SettingsOutcome::StayOpen;

    const fs::path file = SettingsStore::defaultPath();
    std::error_code ec;
    fs::remove(file, ec);  // a file that is already gone is no failure
    if (ec) {
        prompt_.message(L("无法删除员配置文件：") + shown(file) + L("\r\n请手动删除"), L("错误"),
                        MessageIcon::Critical);
        return SettingsOutcome::StayOpen;
    }
    // The file is now gone, so rebuild writes a new default file.
    rebuild();
    return SettingsOutcome::Rebuilt;
}

SettingsOutcome SettingsWindowModel::importSettings() {
    const std::optional<fs::path> source = files_.openFile(L("导入设置"), fileFilter());
    if (!source) return SettingsOutcome::StayOpen;

    // The file is taken as it is: any text file is a settings file whose
    // unknown lines are skipped.
    const fs::path target = SettingsStore::defaultPath();
    std::string bytes;
    // The bytes are copied without any check. A failed read or a failed write both end in the same
    // message.
    bool copied = readFile(*source, bytes);
    if (copied) {
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        copied = writeFileAtomic(target, bytes).ok;
    }
    if (!copied) {
        prompt_.message(L("无法用新配置替换旧配置\r\n新配置：") + shown(*source) + L("\r\n旧配置：") + shown(target),
                        L("错误"), MessageIcon::Critical);
        return SettingsOutcome::StayOpen;
    }
    // Keys that the imported text lacks or damages are filled with defaults in memory only; the
    // file keeps the imported bytes until the next commit.
    rebuild();
    return SettingsOutcome::Rebuilt;
}

SettingsOutcome SettingsWindowModel::exportSettings() {
    // Commits first, so the exported text matches the saved file even when the save dialog is
    // cancelled.
    commitToFile();
    const std::optional<fs::path> target = files_.saveFile(L("导出设置"), fileFilter());
    if (!target) return SettingsOutcome::StayOpen;
    if (!writeFileAtomic(*target, store_.serialize()).ok)
        prompt_.message(L("无法导出设置：") + shown(*target), L("错误"), MessageIcon::Critical);
    return SettingsOutcome::StayOpen;
}

SettingsOutcome SettingsWindowModel::back() {
    // Nothing is committed here; only the appearance is reapplied.
    if (hooks_.applyAppearance) hooks_.applyAppearance();
    if (codePageChosen_ && hooks_.reloadDocument) hooks_.reloadDocument();
    return SettingsOutcome::Close;
}

void SettingsWindowModel::clickCtrlHint(bool ticked) {
    form_.setChecked(K::SafetyCheck, ticked);
    // Updates both the form and the in-memory store at once, without saving.
    store_.setFlag(K::SafetyCheck, ticked);
}

void SettingsWindowModel::chooseCodePage(int index) {
    if (index < 0 || index >= static_cast<int>(CodePageList::entries().size())) return;
    form_.setSelectedIndex(K::AnsiCodePage, index);
    // The store changes in memory immediately, so the document reload below already uses the new
    // code page.
    store_.setInteger(K::AnsiCodePage, CodePageList::entries()[index].number);
    codePageChosen_ = true;
    if (hooks_.reloadDocument) hooks_.reloadDocument();
}

void SettingsWindowModel::saveFailed(const fs::path& file) {
    prompt_.message(L("检查文件名是否有特殊字符:") + "\r\n\"\\/?*|<>" + L("等") + "\r\n\r\n" + shown(file),
                    L("保存错误"), MessageIcon::Critical);
}

bool SettingsWindowModel::confirmDelete(const std::string& name) {
    const ConfirmResult answer =
        prompt_.confirm(L("确认删除 ") + name + L(" 吗？"), ConfirmLayout::OkCancel, L("确认"));
    return answer == ConfirmResult::Ok || answer == ConfirmResult::Yes;
}

bool SettingsWindowModel::chooseColourSchemeEntry(int index, std::string_view entry) {
    // A copy, because the cases below may replace the form's text.
    const std::string name = form_.text(K::ColourSchemeName);
    switch (index) {
        case 0:
            // Every slider goes to position 181, as the hue's neutral point.
            form_.setText(K::ColourSchemeName, "");
            // Stores the values 0, 80 and 80.
            form_.setSchemeValues({181 - 181, 181 - 101, 181 - 101});
            return false;
        case 1:
            if (name.empty()) {
                prompt_.message(L("请输入色彩方案的名称"), L("错误"), MessageIcon::Critical);
                return false;
            }
            if (!ColourSchemeFile::write(name, form_.schemeValues())) saveFailed(ColourSchemeFile::path(name));
            // Returns true after any save attempt, even a failed one, and after a deletion.
            return true;
        case 2:
            if (name.empty() || !confirmDelete(name)) return false;
            ColourSchemeFile::remove(name);
            form_.setSchemeValues({});
            return true;
        default:
            // A negative index does nothing.
            if (index > 2) chooseColourScheme(entry);
            return false;
    }
}

bool SettingsWindowModel::chooseTextSchemeEntry(int index, std::string_view entry) {
    switch (index) {
        case 0:
            // Only forgets the name; the form's colours stay as they are.
            textSchemeName_.clear();
            return false;
        case 1:
            if (textSchemeName_.empty()) {
                prompt_.message(L("请输入文本配色方案的名称"), L("错误"), MessageIcon::Critical);
                return false;
            }
            if (!TextColourSchemeFile::write(textSchemeName_, TextColourScheme::fromForm(form_)))
                saveFailed(TextColourSchemeFile::path(textSchemeName_));
            return true;
        case 2:
            if (textSchemeName_.empty() || !confirmDelete(textSchemeName_)) return false;
            TextColourSchemeFile::remove(textSchemeName_);
            // The file is removed, but the name and the form's colours are kept.
            return true;
        default:
            if (index > 2) applyTextScheme(entry);
            return false;
    }
}

bool SettingsWindowModel::applyTextScheme(std::string_view ansiName) {
    const std::optional<TextColourScheme> scheme = TextColourSchemeFile::read(ansiName);
    if (!scheme) return false;
    // The name changes only when the scheme file could be read; otherwise the form is left
    // untouched.
    textSchemeName_.assign(ansiName);
    scheme->applyTo(form_);
    return true;
}

void SettingsWindowModel::chooseUiSkin(std::string_view entry) {
    const bool none = entry.empty() || entry == SettingsForm::noUiSkinEntry();
    form_.setChecked(K::UseUiSkin, !none);
    // An empty entry and the no-skin entry both uncheck UseUiSkin and pass an empty file name to
    // the hook.
    form_.setText(K::UiSkinFile, none ? SettingsForm::noUiSkinEntry() : std::string(entry));
    const std::string file = none ? std::string() : std::string(entry) + ".ini";
    if (hooks_.applyUiSkin) hooks_.applyUiSkin(file);
    if (none) return;
    std::string bytes;
    // The entry is ANSI text, so it is converted to UTF-8 before it becomes part of the path. An
    // unreadable skin file ends quietly, after the hook has already been called.
    if (!readFile(DataRoot::userPath("UI") / ansiToUtf8(file), bytes)) return;
    if (const std::string scheme = skinTextSchemeName(bytes); !scheme.empty()) applyTextScheme(scheme);
}

void SettingsWindowModel::chooseColourScheme(std::string_view ansiName) {
    form_.setText(K::ColourSchemeName, ansiName);
    // The name is set even when the scheme file cannot be read; the slider values are then left
    // unchanged.
    if (std::optional<ColourSchemeValues> values = ColourSchemeFile::read(ansiName)) form_.setSchemeValues(*values);
}

void SettingsWindowModel::setDirectOpenTypes(std::string_view ansiTypes) {
    store_.setText(SettingKey::DirectOpenTypes, ansiTypes);
    // Keeps the store and the form equal, so a later toStore writes the same value.
    form_.setText(SettingKey::DirectOpenTypes, std::string(ansiTypes));
}

const std::string& SettingsWindowModel::directOpenTypes() const {
    // Reads the store, not the form.
    return store_.text(SettingKey::DirectOpenTypes);
}

}  // namespace qm
