#pragma once
// The plug-in window "新建外部插件" without widgets: a new plug-in or an
// existing one being edited, its fields, the two browse actions and "确定".
// Files and folders are chosen through PluginEditorPorts, so the window's
// logic runs in tests.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct PluginEditorPorts {
    // A file to open: title, filter ("description|patterns"), start folder
    // (empty: the dialog's own choice). Nothing when cancelled.
    std::function<std::optional<std::filesystem::path>(std::string_view title, std::string_view filter,
                                                       const std::filesystem::path& startFolder)>
        chooseFile;
    // A folder, with the title of the folder chooser.
    std::function<std::optional<std::filesystem::path>(std::string_view title)> chooseFolder;
    // Whether the bytes are a picture the window can show; unset: any bytes.
    std::function<bool(std::string_view bytes)> isPicture;
};

// The window's fields; texts are Ansi.
struct PluginForm {
    std::string name;              // "插件名:"
    std::string idText;            // "ID:"; "自动选择" allocates a new ID
    std::string filePath;          // "文件路径:"
    bool folder = false;           // "文件夹"
    std::string shortDescription;  // "简短描述:"
    std::string icon;              // "图标:", the picture's bytes
    std::string description;       // "描述:", RTF
    std::string about;             // "版权:"
};

class PluginEditorModel {
public:
    explicit PluginEditorModel(PluginEditorPorts ports = {});

    // Ansi texts of the window.
    static const std::string& autoIdText();  // "自动选择"
    static const std::string& pathTooltip();

    void startNew();
    // False when the plug-in has no record.
    bool startEdit(int id);
    // 0 for a new plug-in.
    int editedId() const { return editedId_; }

    PluginForm& form() { return form_; }
    const PluginForm& form() const { return form_; }

    // "新建外部插件", or "编辑插件：" + name + "  ID:" + id.
    std::string title() const;
    // The entries of the ID list: the edited plug-in's ID (when editing) and "自动选择".
    std::vector<std::string> idChoices() const;

    // The browse button of "文件路径:": a folder ("选择一个目录") when the
    // folder box is ticked, else a file; a chosen file inside the run
    // directory is stored with "%". An empty short description gets the path.
    bool browsePath();
    // The browse button of "图标:" ("选择一个图标（16x16）", starting in PlugIns/ICO).
    bool browseIcon();

    // "确定": writes the record under the ID of the ID field (a new one for
    // "自动选择"), with its list entry, icon and description. Returns the
    // ID, 0 when nothing could be written.
    int confirm();

private:
    PluginEditorPorts ports_;
    PluginForm form_;
    int editedId_ = 0;
};

}  // namespace qm
