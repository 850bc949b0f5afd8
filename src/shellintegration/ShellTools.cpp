/*
 * Backs the context-menu and file-association tool windows with models that pass each button's
 * action on to FileManagerMenus and FileAssociations, plus two helpers for the default-programs
 * button. The context-menu model holds the typed file types and an advanced flag. Each of its
 * actions first hands the types to the typesCopied callback and then acts on contextMenuEntries()
 * by index. The association model keeps one tick per association extension and a program path that
 * browse() may replace.
 */
#include "shellintegration/ShellTools.h"

#include "base/AnsiText.h"
#include "codec/TextCodec.h"

namespace fs = std::filesystem;

namespace qm {

ContextMenuToolModel::ContextMenuToolModel(FileManagerMenus& menus, std::string types,
                                           std::function<void(const std::string&)> typesCopied)
    : menus_(menus), types_(std::move(types)), typesCopied_(std::move(typesCopied)) {}

void ContextMenuToolModel::copyTypes() {
    if (typesCopied_) typesCopied_(types_);
}

bool ContextMenuToolModel::enable(size_t entry) {
    copyTypes();
    // .at throws std::out_of_range for an index past the end of contextMenuEntries(); the menus'
    // own result is returned.
    return menus_.enable(contextMenuEntries().at(entry), types_);
}

bool ContextMenuToolModel::disable(size_t entry) {
    copyTypes();
    return menus_.disable(contextMenuEntries().at(entry));
}

void ContextMenuToolModel::enableAll() {
    copyTypes();
    for (const ContextMenuEntry& entry : contextMenuEntries())
        if (!entry.advanced || advanced_) menus_.enable(entry, types_);
}

void ContextMenuToolModel::disableAll() {
    copyTypes();
    for (const ContextMenuEntry& entry : contextMenuEntries())
        if (!entry.advanced || advanced_) menus_.disable(entry);
}

FileAssociationToolModel::FileAssociationToolModel(FileAssociations& associations, UserPrompt& prompt,
                                                   FileDialogPort& files, fs::path program)
    : associations_(associations),
      prompt_(prompt),
      files_(files),
      program_(std::move(program)),
      ticked_(associationExtensions().size(), true) {}

void FileAssociationToolModel::invert() {
    for (size_t i = 0; i < ticked_.size(); ++i) ticked_[i] = !ticked_[i];
}

const std::string& FileAssociationToolModel::browseFilter() {
    // Linux programs carry no extension: "应用程序(*.exe)" becomes every file.
    static const std::string filter = utf8ToAnsi("所有文件(*)|*|");
    return filter;
}

void FileAssociationToolModel::browse() {
    if (auto chosen = files_.openFile(utf8ToAnsi("选择程序"), browseFilter())) program_ = *chosen;
}

std::vector<std::string> FileAssociationToolModel::associate() {
    std::vector<std::string> done;
    std::error_code ec;
    // A program that is missing, or is a folder, gives an empty list before any association is
    // written; the error_code overload keeps the check from throwing.
    if (!fs::is_regular_file(program_, ec)) return done;
    for (size_t i = 0; i < ticked_.size(); ++i)
        if (ticked_[i] && associations_.associate(extensions()[i], program_)) done.push_back(extensions()[i]);
    return done;
}

void FileAssociationToolModel::removeAssociations() {
    for (size_t i = 0; i < ticked_.size(); ++i) {
        if (ticked_[i] && !associations_.removeAssociation(extensions()[i]))
            prompt_.message(utf8ToAnsi("恢复关联失败! 如果系统是Win7,请以管理员身份重新运行后再关联"),
                            utf8ToAnsi("文件关联器"), MessageIcon::Warning);
    }
}

std::optional<std::vector<std::string>> defaultProgramsCommand(std::string_view currentDesktop,
                                                               const std::function<bool(std::string_view)>& installed) {
    // $XDG_CURRENT_DESKTOP may name several desktops separated by colons, and the first one whose
    // tool is installed wins. Example: "ubuntu:GNOME" passes over ubuntu and matches GNOME.
    for (const std::string& desktop : ansi::splitBytes(currentDesktop, ":")) {
        if (desktop == "KDE" && installed("systemsettings"))
            return std::vector<std::string>{"systemsettings", "kcm_filetypes"};
        if ((desktop == "GNOME" || desktop == "Unity" || desktop == "Budgie" || desktop == "Pantheon") &&
            installed("gnome-control-center"))
            return std::vector<std::string>{"gnome-control-center", "default-apps"};
    }
    return std::nullopt;
}

std::string associationsWrittenMessage(const FileAssociations& associations) {
    return "文件关联写在 " + associations.mimeAppsPath().string() + "（默认程序）和 " +
           associations.entryPath("txt").parent_path().string() + "（quillmere-*.desktop）。";
}

}  // namespace qm
