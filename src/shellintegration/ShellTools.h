#pragma once
// The models of the two shell tools: "系统右键菜单扩展功能" (context verbs in
// the file managers) and "文件关联器" (file associations), and what the
// settings window's "文件关联..." button opens on a left click.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileDialogPort.h"
#include "base/UserPrompt.h"
#include "shellintegration/FileAssociations.h"
#include "shellintegration/FileManagerMenus.h"

namespace qm {

class ContextMenuToolModel {
public:
    // `types`: the file-type field's first text (the stored "直接打开文件类型");
    // `typesCopied` runs with the field's text before every enable or
    // disable button acts, so the setting follows the field.
    ContextMenuToolModel(FileManagerMenus& menus, std::string types,
                         std::function<void(const std::string&)> typesCopied = {});

    const std::string& types() const { return types_; }
    void setTypes(std::string types) { types_ = std::move(types); }

    // "高级": the twelve advanced entries are shown and "全部启用"/"全部停用" include them.
    bool advanced() const { return advanced_; }
    void setAdvanced(bool on) { advanced_ = on; }
    // The window's width in pixels: 293 without the advanced entries, 590 with them.
    int width() const { return advanced_ ? 590 : 293; }

    // "启用" / "停用" of one entry (index into contextMenuEntries()).
    bool enable(size_t entry);
    bool disable(size_t entry);
    // "全部启用" / "全部停用": the basic entries, and the advanced ones while "高级" is ticked.
    void enableAll();
    void disableAll();

private:
    void copyTypes();

    FileManagerMenus& menus_;
    std::string types_;
    std::function<void(const std::string&)> typesCopied_;
    bool advanced_ = false;
};

class FileAssociationToolModel {
public:
    // `program`: the program to associate at first (the editor itself).
    FileAssociationToolModel(FileAssociations& associations, UserPrompt& prompt, FileDialogPort& files,
                             std::filesystem::path program);

    const std::vector<std::string>& extensions() const { return associationExtensions(); }
    // On opening every extension is ticked.
    bool ticked(size_t index) const { return ticked_.at(index); }
    void setTicked(size_t index, bool on) { ticked_.at(index) = on; }
    // "反选"
    void invert();

    const std::filesystem::path& program() const { return program_; }
    // "浏览": another program; cancelling keeps the one shown.
    void browse();

    // "关联": every ticked extension; stops before anything changes when the
    // program file does not exist. The extensions associated.
    std::vector<std::string> associate();
    // "取消关联": every ticked extension; a failed removal shows
    // "恢复关联失败! ..." and the next extension goes on.
    void removeAssociations();

    static const std::string& browseFilter();

private:
    FileAssociations& associations_;
    UserPrompt& prompt_;
    FileDialogPort& files_;
    std::filesystem::path program_;
    std::vector<bool> ticked_;
};

// The desktop's own default-programs settings, as an argument vector:
// "gnome-control-center default-apps" on GNOME-like desktops, "systemsettings
// kcm_filetypes" on KDE, when installed (`installed` answers for a program
// name); nothing for other desktops. `currentDesktop` is $XDG_CURRENT_DESKTOP.
std::optional<std::vector<std::string>> defaultProgramsCommand(std::string_view currentDesktop,
                                                               const std::function<bool(std::string_view)>& installed);

// Where the associations are written, for desktops without such settings (UTF-8).
std::string associationsWrittenMessage(const FileAssociations& associations);

}  // namespace qm
