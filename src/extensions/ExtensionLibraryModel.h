#pragma once
// The window "扩展功能库" without widgets: the tree of built-in extensions
// and of the external plug-ins under "外部插件", the current extension
// with its details, and the window's actions. Questions go through
// userPrompt().

#include <string>
#include <vector>

namespace qm {

class ExtensionLibrary;

struct ExtensionItem {
    int id = 0;        // the tree item's value
    std::string name;  // Ansi
    std::string icon;  // picture bytes
};

struct ExtensionDetails {
    int id = 0;
    std::string name;
    std::string shortDescription;
    std::string detail;  // rich text (RTF), tab "功能"
    std::string about;   // tab "关于"
    std::string icon;
};

class ExtensionLibraryModel {
public:
    explicit ExtensionLibraryModel(ExtensionLibrary& library);

    // Builds the tree again ("&W 刷新", and after a plug-in was saved or deleted).
    void refresh();
    const std::vector<ExtensionItem>& builtins() const { return builtins_; }
    const std::vector<ExtensionItem>& externals() const { return externals_; }
    bool isExternal(int id) const;

    // Selecting an item whose value is above 1000 makes it current.
    bool select(int id);
    int current() const { return details_.id; }
    const ExtensionDetails& details() const { return details_; }

    // "打开": runs the current extension.
    bool openCurrent();
    // Double click: an item whose value is above 100 runs, and the window
    // closes (true).
    bool activate(int id);
    // "&R 删除插件": asks "删除 " + name + "确定？" ("删除确认"); on OK the
    // plug-in's files and list entry go and the tree is built again.
    bool deletePlugin(int id);

private:
    ExtensionLibrary& library_;
    std::vector<ExtensionItem> builtins_;
    std::vector<ExtensionItem> externals_;
    ExtensionDetails details_;
};

}  // namespace qm
