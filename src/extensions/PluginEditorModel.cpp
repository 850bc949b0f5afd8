/*
 * Keeps the plug-in window's fields in a PluginForm and turns them into registry files on confirm.
 * startNew, which the constructor calls, or startEdit fills the form. The browse actions fill the
 * path and icon through the optional PluginEditorPorts. confirm picks an ID, writes the record,
 * icon and description, and then leaves the model editing that ID.
 */
#include "extensions/PluginEditorModel.h"

#include "base/AnsiText.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/PluginLaunch.h"
#include "extensions/PluginRegistry.h"
#include "settings/PathText.h"

namespace qm {

PluginEditorModel::PluginEditorModel(PluginEditorPorts ports) : ports_(std::move(ports)) {
    startNew();
}

const std::string& PluginEditorModel::autoIdText() {
    return ansiLiteral("自动选择");
}

const std::string& PluginEditorModel::pathTooltip() {
    return ansiLiteral("% 替换软件运行所在目录\r\n文件名后加 # 运行时隐藏窗口如：nanme#.bat");
}

void PluginEditorModel::startNew() {
    // A default PluginForm clears every field. The ID field then shows the automatic choice, and
    // editedId_ 0 marks a new plug-in.
    form_ = PluginForm{};
    form_.idText = autoIdText();
    editedId_ = 0;
}

bool PluginEditorModel::startEdit(int id) {
    PluginRegistry registry;
    std::optional<ExternalPlugin> plugin = registry.find(id);
    if (!plugin) return false;
    // The order follows PluginForm's fields: name, idText, filePath, folder, shortDescription,
    // icon, description, about.
    form_ = PluginForm{
        plugin->name,      std::to_string(id),       plugin->filePath, plugin->folder, plugin->shortDescription,
        registry.icon(id), registry.description(id), plugin->about};
    editedId_ = id;
    return true;
}

std::string PluginEditorModel::title() const {
    if (editedId_ == 0) return ansiLiteral("新建外部插件");
    return ansiLiteral("编辑插件：") + form_.name + "  ID:" + std::to_string(editedId_);
}

std::vector<std::string> PluginEditorModel::idChoices() const {
    if (editedId_ == 0) return {autoIdText()};
    return {std::to_string(editedId_), autoIdText()};
}

bool PluginEditorModel::browsePath() {
    std::optional<std::filesystem::path> chosen;
    // An unset port acts as a cancel: the form stays unchanged and false is returned.
    if (form_.folder) {
        if (ports_.chooseFolder) chosen = ports_.chooseFolder(ansiLiteral("选择一个目录"));
        if (!chosen) return false;
        // A folder is stored as plain Ansi text, while a chosen file goes through storedPluginPath
        // relative to the data root.
        form_.filePath = pathToAnsiText(*chosen);
    } else {
        if (ports_.chooseFile) chosen = ports_.chooseFile("", ansiLiteral("所有文件(*.*)|*.*"), {});
        if (!chosen) return false;
        form_.filePath = storedPluginPath(*chosen, DataRoot::root());
    }
    // Only an empty short description is filled: a blank one becomes the chosen path, and a typed
    // one is kept.
    if (form_.shortDescription.empty()) form_.shortDescription = form_.filePath;
    return true;
}

bool PluginEditorModel::browseIcon() {
    if (!ports_.chooseFile) return false;
    std::optional<std::filesystem::path> chosen = ports_.chooseFile(
        ansiLiteral("选择一个图标（16x16）"), ansiLiteral("所有文件(*.*)|*.*"), DataRoot::userPath("PlugIns/ICO"));
    std::string bytes;
    if (!chosen || !readFile(*chosen, bytes)) return false;
    // Without an isPicture port, any file that can be read is accepted.
    if (ports_.isPicture && !ports_.isPicture(bytes)) return false;
    form_.icon = std::move(bytes);
    return true;
}

int PluginEditorModel::confirm() {
    PluginRegistry registry;
    int id = 0;
    // A typed ID is taken from its leading digits. If setListEntry refuses it, id falls back to 0
    // and a new ID is allocated below.
    if (form_.idText != autoIdText()) {
        id = static_cast<int>(ansi::leadingNumber(form_.idText));
        // Only plug-in IDs: a built-in's ID or 0 would give a record that
        // nothing ever shows; such a text allocates like "自动选择".
        if (id <= PluginRegistry::kIdFloor || !registry.setListEntry(id, form_.filePath)) id = 0;
    }
    if (id == 0) id = registry.allocateId(form_.filePath);
    // An allocation of 0 means no ID could be had, and nothing is written.
    if (id == 0) return 0;
    ExternalPlugin plugin{id, form_.name, form_.shortDescription, form_.filePath, form_.folder, form_.about};
    bool ok = registry.writeRecord(plugin);
    // Each write is still attempted after an earlier one fails, because ok is combined after the
    // call. Any failure returns 0 and leaves editedId_ as it was.
    ok = registry.writeIcon(id, form_.icon) && ok;
    ok = registry.writeDescription(id, form_.description) && ok;
    if (!ok) return 0;
    editedId_ = id;
    // After success the model edits the saved plug-in, so a second confirm writes under the same
    // ID.
    form_.idText = std::to_string(id);
    return id;
}

}  // namespace qm
